#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

// Strict readers shared by the wire records and the stored models. A value is either absent
// (key missing or null), or present with exactly the expected JSON type; anything else throws.
namespace vorna::json {

using Json = nlohmann::ordered_json;

// Thrown for the first bad field; the message names the key. `E` is the error type the caller
// wants to see (wire and stored records report their own).
template <typename E>
[[noreturn]] void fail(const std::string& key, const std::string& what)
{
    throw E("\"" + key + "\": " + what);
}

// The deepest nesting of objects and arrays we read. What the program writes stays within a few
// levels; a document nested thousands deep (a store file damaged or edited by hand) parses
// without trouble, since the parser keeps its own stack, but every later write or copy of it
// recurses once per level until the thread's stack runs out.
inline constexpr int kMaxNesting = 64;

// Json::parse over [first, last) that refuses a document nested deeper than kMaxNesting. The
// refusal is a parse error, the exception a syntax error throws, so callers report it as such.
inline Json parseBounded(const char* first, const char* last)
{
    const Json::parser_callback_t bound = [](int depth, Json::parse_event_t event, Json&) {
        // `depth` counts the containers around the one that starts here.
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxNesting)
            throw Json::parse_error::create(101, 0, "nested deeper than " + std::to_string(kMaxNesting) + " levels",
                                            nullptr);
        return true;
    };
    return Json::parse(first, last, bound);
}

inline const char* typeName(const Json& v)
{
    return v.type_name();
}

template <typename E>
const Json& requireObject(const Json& v, const std::string& context)
{
    if (!v.is_object())
        throw E(context + ": expected an object, got " + typeName(v));
    return v;
}

// The value under `key`, or nullptr when missing or null.
inline const Json* present(const Json& obj, const std::string& key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

inline bool isInteger(const Json& v)
{
    if (v.is_number_integer() && !v.is_number_unsigned())
        return true;
    // Unsigned values only fit when they stay within the signed 64-bit range.
    return v.is_number_unsigned() && v.get<std::uint64_t>() <= std::uint64_t(INT64_MAX);
}

inline QString toQString(const Json& v)
{
    return QString::fromStdString(v.get_ref<const std::string&>());
}

inline std::string toStd(const QString& s)
{
    return s.toStdString();
}

template <typename E>
std::optional<QString> optText(const Json& obj, const std::string& key)
{
    const Json* v = present(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        fail<E>(key, std::string("expected text, got ") + typeName(*v));
    return toQString(*v);
}

template <typename E>
QString reqText(const Json& obj, const std::string& key)
{
    auto v = optText<E>(obj, key);
    if (!v)
        fail<E>(key, "required text missing");
    return *v;
}

template <typename E>
qint64 asInteger(const Json& v, const std::string& key)
{
    if (!isInteger(v))
        fail<E>(key, std::string("expected an integer, got ") + (v.is_number_float() ? "a number with a fraction or exponent" : typeName(v)));
    return v.get<qint64>();
}

template <typename E>
std::optional<qint64> optInt(const Json& obj, const std::string& key)
{
    const Json* v = present(obj, key);
    if (!v)
        return std::nullopt;
    return asInteger<E>(*v, key);
}

template <typename E>
qint64 reqInt(const Json& obj, const std::string& key)
{
    auto v = optInt<E>(obj, key);
    if (!v)
        fail<E>(key, "required integer missing");
    return *v;
}

template <typename E>
std::optional<bool> optBool(const Json& obj, const std::string& key)
{
    const Json* v = present(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        fail<E>(key, std::string("expected a boolean, got ") + typeName(*v));
    return v->get<bool>();
}

template <typename E>
const Json& reqObject(const Json& obj, const std::string& key)
{
    const Json* v = present(obj, key);
    if (!v)
        fail<E>(key, "required object missing");
    if (!v->is_object())
        fail<E>(key, std::string("expected an object, got ") + typeName(*v));
    return *v;
}

template <typename E>
const Json& reqArray(const Json& obj, const std::string& key)
{
    const Json* v = present(obj, key);
    if (!v)
        fail<E>(key, "required array missing");
    if (!v->is_array())
        fail<E>(key, std::string("expected an array, got ") + typeName(*v));
    return *v;
}

// Reads every element of an array with `read`, prefixing errors with the key and the index so a
// failure deep in a document still says where it happened.
template <typename E, typename T, typename F>
QList<T> readList(const Json& array, const std::string& key, F&& read)
{
    QList<T> out;
    out.reserve(qsizetype(array.size()));
    std::size_t i = 0;
    for (const auto& element : array) {
        try {
            out.append(read(element));
        } catch (const E& e) {
            throw E(key + "[" + std::to_string(i) + "]." + e.what());
        }
        ++i;
    }
    return out;
}

// Runs `read` on a nested value, prefixing errors with the key.
template <typename E, typename F>
auto nested(const std::string& key, F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const E& e) {
        throw E(key + "." + e.what());
    }
}

inline Json textOrNull(const std::optional<QString>& v)
{
    return v ? Json(toStd(*v)) : Json(nullptr);
}

inline Json intOrNull(const std::optional<qint64>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace vorna::json
