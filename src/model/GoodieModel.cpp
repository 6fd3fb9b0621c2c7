/*
 * Builds goodie models from wire records and converts them to and from JSON objects and text.
 * toMap writes every field under a fixed key, and fromMap reads the same keys back, with only
 * "currentState" required. The text forms wrap these two in dump and in model_json::parse.
 */
#include "model/GoodieModel.h"

#include "wire/JsonFields.h"
#include "model/ModelError.h"
#include "model/ModelJson.h"

namespace vorna {

using Json = nlohmann::ordered_json;
using namespace vorna::json;

GoodiePtr GoodieModel::fromGoodie(const wire::Goodie& goodie)
{
    auto g = std::make_shared<GoodieModel>();
    g->id = goodie.id;
    g->fileFormatId = goodie.fileFormatId;
    g->name = goodie.name;
    g->description = goodie.description;
    g->url = goodie.url;
    g->originalUrl = goodie.originalUrl;
    // A fresh goodie gets a present but empty size, which finishedSize treats as not a number once
    // the goodie is finished.
    g->size = QString();
    g->currentState = ProductState::idle;
    return g;
}

Json GoodieModel::toMap() const
{
    Json j = Json::object();
    j["id"] = intOrNull(id);
    j["fileFormatId"] = intOrNull(fileFormatId);
    j["name"] = textOrNull(name);
    j["description"] = textOrNull(description);
    j["url"] = textOrNull(url);
    j["originalUrl"] = textOrNull(originalUrl);
    j["size"] = textOrNull(size);
    // The state is always written as text, because fromMap's readState requires the key.
    j["currentState"] = toStd(productStateText(currentState));
    return j;
}

GoodiePtr GoodieModel::fromMap(const Json& map)
{
    // Anything but an object is rejected before a field is read, with its JSON type named in the
    // message.
    if (!map.is_object())
        throw ModelError(std::string("goodie: expected an object, got ") + map.type_name());
    auto g = std::make_shared<GoodieModel>();
    g->id = optInt<ModelError>(map, "id");
    g->fileFormatId = optInt<ModelError>(map, "fileFormatId");
    g->name = optText<ModelError>(map, "name");
    g->description = optText<ModelError>(map, "description");
    g->url = optText<ModelError>(map, "url");
    g->originalUrl = optText<ModelError>(map, "originalUrl");
    g->size = optText<ModelError>(map, "size");
    g->currentState = model_json::readState(map);
    return g;
}

QString GoodieModel::toJson() const
{
    return QString::fromStdString(toMap().dump());
}

GoodiePtr GoodieModel::fromJson(const QString& json)
{
    // Both JSON syntax errors and bad fields come out as ModelError.
    return fromMap(model_json::parse(json));
}

}  // namespace vorna
