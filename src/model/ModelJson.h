#pragma once

#include "wire/JsonFields.h"
#include "model/ModelError.h"
#include "model/ProductState.h"
#include "wire/WireRecords.h"

#include <QString>

// Helpers for reading the stored models.
namespace vorna::model_json {

using Json = nlohmann::ordered_json;

// Parses stored JSON text; a syntax error or a document nested too deeply becomes a ModelError.
inline Json parse(const QString& text)
{
    try {
        const std::string utf8 = text.toStdString();
        return json::parseBounded(utf8.data(), utf8.data() + utf8.size());
    } catch (const nlohmann::json::exception& e) {
        throw ModelError(std::string("not valid JSON: ") + e.what());
    }
}

// The required "currentState" key.
inline ProductState readState(const Json& map)
{
    const QString text = json::reqText<ModelError>(map, "currentState");
    try {
        return productStateFromText(text);
    } catch (const ModelError& e) {
        throw ModelError(std::string("\"currentState\": ") + e.what());
    }
}

// A wire record kept inside a model; its own errors are reported as the model's.
template <typename T>
T readWire(const Json& map, const std::string& key)
{
    const Json& v = json::reqObject<ModelError>(map, key);
    try {
        return T::fromJson(v);
    } catch (const wire::WireError& e) {
        throw ModelError(key + "." + e.what());
    }
}

// Integers held as int in the models.
inline int toInt(qint64 v, const std::string& key)
{
    if (v < INT_MIN || v > INT_MAX)
        json::fail<ModelError>(key, "integer out of range");
    return int(v);
}

}  // namespace vorna::model_json
