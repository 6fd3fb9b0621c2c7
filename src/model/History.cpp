#include "model/History.h"

#include "model/AlbumModel.h"
#include "wire/JsonFields.h"
#include "wire/StringJson.h"
#include "model/ModelError.h"
#include "model/ModelJson.h"
#include "model/StoredAlbumReader.h"
#include "platform/Platform.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <exception>
#include <thread>
#include <vector>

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

Json parseUtf8(std::string_view text)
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

// The albums as the program writes them take the quick reader; whatever it leaves, nlohmann
// reads, and AlbumModel::fromMap words its errors.
AlbumPtr albumFromText(std::string_view text)
{
    if (AlbumPtr album = readStoredAlbum(text))
        return album;
    return AlbumModel::fromMap(parseUtf8(text));
}

AlbumPtr albumFromElement(const Json& element)
{
    if (!element.is_string())
        throw ModelError(std::string("expected album text, got ") + element.type_name());
    return albumFromText(element.get_ref<const std::string&>());
}

// Below this many albums a thread costs more than it saves.
constexpr std::size_t kAlbumsPerThread = 32;

// Every album is a text of its own, and with a long history reading them is most of the start:
// they are read side by side, a contiguous share each, `read(i)` giving album i. Errors are what
// reading them in order gives: the first bad album by position, named as readList names it.
template <typename Read>
QList<AlbumPtr> readAlbums(std::size_t count, const Read& read)
{
    const std::size_t threads =
        std::min<std::size_t>(std::max(1, QThread::idealThreadCount()), count / kAlbumsPerThread);
    if (threads < 2) {
        QList<AlbumPtr> out;
        out.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i) {
            try {
                out.append(read(i));
            } catch (const ModelError& e) {
                throw ModelError("albums[" + std::to_string(i) + "]." + e.what());
            }
        }
        return out;
    }

    std::vector<AlbumPtr> albums(count);
    struct Share {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t failedAt = 0;
        std::exception_ptr error;
    };
    std::vector<Share> shares(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        shares[t].begin = count * t / threads;
        shares[t].end = count * (t + 1) / threads;
    }
    const auto readShare = [&read, &albums](Share& share) {
        for (std::size_t i = share.begin; i < share.end; ++i) {
            try {
                albums[i] = read(i);
            } catch (...) {
                share.failedAt = i;
                share.error = std::current_exception();
                return;
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(readShare, std::ref(shares[t]));
    readShare(shares[0]);
    for (std::thread& helper : helpers)
        helper.join();

    for (const Share& share : shares) {
        if (!share.error)
            continue;
        try {
            std::rethrow_exception(share.error);
        } catch (const ModelError& e) {
            throw ModelError("albums[" + std::to_string(share.failedAt) + "]." + e.what());
        }
    }
    QList<AlbumPtr> out;
    out.reserve(qsizetype(count));
    for (AlbumPtr& album : albums)
        out.append(std::move(album));
    return out;
}

void skipSpace(const char*& p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
}

bool skipToken(const char*& p, const char* end, std::string_view token)
{
    skipSpace(p, end);
    if (std::size_t(end - p) < token.size() || std::memcmp(p, token.data(), token.size()) != 0)
        return false;
    p += token.size();
    return true;
}

// The albums of a history text as the program writes it, {"albums":"[\"{...}\",...]"}, read
// without writing out the list's text: the album texts are decoded from the history text
// straight into one buffer, and read from there. Nullopt for any other text (null, no albums,
// other members, anything malformed), which the usual path reads or reports.
std::optional<QList<AlbumPtr>> albumsFromWrittenForm(const std::string& stored)
{
    const char* p = stored.data();
    const char* end = p + stored.size();
    if (!skipToken(p, end, "{") || !skipToken(p, end, "\"albums\"") || !skipToken(p, end, ":"))
        return std::nullopt;
    skipSpace(p, end);
    const auto room = std::size_t(end - p);
    const auto buffer = std::make_unique_for_overwrite<char[]>(room);
    platform::current().adviseLargePages(buffer.get(), room);
    std::vector<std::string_view> texts;
    if (!json::readListInString(p, end, buffer.get(), texts) || !skipToken(p, end, "}"))
        return std::nullopt;
    skipSpace(p, end);
    if (p != end)
        return std::nullopt;
    return readAlbums(texts.size(), [&texts](std::size_t i) { return albumFromText(texts[i]); });
}

}  // namespace

// The rules of fromStoredText() and toAlbums(), read from the UTF-8 text at every level.
QList<AlbumPtr> History::albumsFromStoredUtf8(const std::string& stored)
{
    if (auto albums = albumsFromWrittenForm(stored))
        return std::move(*albums);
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
    return readAlbums(array.size(), [&array](std::size_t i) { return albumFromElement(array[i]); });
}

}  // namespace vorna
