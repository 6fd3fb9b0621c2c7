#include "model/History.h"

#include "model/AlbumModel.h"
#include "wire/JsonFields.h"
#include "wire/StringJson.h"
#include "model/ModelError.h"
#include "model/ModelJson.h"

namespace vorna {

using Json = nlohmann::ordered_json;

History History::fromAlbums(const QList<AlbumPtr>& list)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const auto& album : list)
        texts << album->toJson();
    return fromAlbumTexts(texts);
}

History History::fromAlbumTexts(const QStringList& albumTexts)
{
    Json array = Json::array();
    for (const QString& text : albumTexts)
        array.push_back(text.toStdString());
    History h;
    h.albums = QString::fromStdString(array.dump(-1, ' ', false, Json::error_handler_t::replace));
    return h;
}

Json History::toMap() const
{
    Json j = Json::object();
    j["albums"] = albums.toStdString();
    return j;
}

QString History::toJson() const
{
    return QString::fromStdString(toMap().dump());
}

QList<AlbumPtr> History::toAlbums() const
{
    const Json array = model_json::parse(albums);
    if (!array.is_array())
        throw ModelError(std::string("history: \"albums\" is not an array but ") + array.type_name());
    return json::readList<ModelError, AlbumPtr>(array, "albums", [](const Json& element) {
        if (!element.is_string())
            throw ModelError(std::string("expected album text, got ") + element.type_name());
        return AlbumModel::fromJson(json::toQString(element));
    });
}

History History::fromStoredText(const QString& stored)
{
    const Json doc = model_json::parse(stored);
    History h;
    if (doc.is_null())
        return h;
    if (!doc.is_object())
        throw ModelError(std::string("history: expected an object, got ") + doc.type_name());
    if (const auto v = json::optText<ModelError>(doc, "albums"))
        h.albums = *v;
    return h;
}

QList<AlbumPtr> History::albumsFromStoredText(const QString& stored)
{
    return albumsFromStoredUtf8(stored.toStdString());
}

namespace {

Json parseUtf8(const std::string& text)
{
    try {
        return json::parseBounded(text.data(), text.data() + text.size());
    } catch (const nlohmann::json::exception& e) {
        throw ModelError(std::string("not valid JSON: ") + e.what());
    }
}

// The outer levels are texts in texts; they take the fast way (see StringJson.h).
Json parseTexts(const std::string& text)
{
    if (auto texts = json::parseStringContainer(text))
        return std::move(*texts);
    return parseUtf8(text);
}

}  // namespace

// The rules of fromStoredText() and toAlbums(), read from the UTF-8 text at every level.
QList<AlbumPtr> History::albumsFromStoredUtf8(const std::string& stored)
{
    const Json doc = parseTexts(stored);
    if (doc.is_null())
        return {};
    if (!doc.is_object())
        throw ModelError(std::string("history: expected an object, got ") + doc.type_name());
    const Json* albums = json::present(doc, "albums");
    if (!albums)
        return {};
    if (!albums->is_string())
        json::optText<ModelError>(doc, "albums");  // throws the usual message
    const Json array = parseTexts(albums->get_ref<const std::string&>());
    if (!array.is_array())
        throw ModelError(std::string("history: \"albums\" is not an array but ") + array.type_name());
    return json::readList<ModelError, AlbumPtr>(array, "albums", [](const Json& element) {
        if (!element.is_string())
            throw ModelError(std::string("expected album text, got ") + element.type_name());
        return AlbumModel::fromMap(parseUtf8(element.get_ref<const std::string&>()));
    });
}

}  // namespace vorna
