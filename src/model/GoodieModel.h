/*
 * Declares the goodie model, a shared record of one album extra that is changed in place and
 * converts from wire records and to and from stored JSON.
 */
#pragma once

#include "model/ModelTypes.h"
#include "model/ProductState.h"
#include "wire/WireRecords.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace vorna {

// One extra file of an album (a booklet and the like).
class GoodieModel {
public:
    std::optional<qint64> id;
    std::optional<qint64> fileFormatId;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> url;
    std::optional<QString> originalUrl;
    // Kept as text; albumstate::finishedSize parses it as an integer and gives no album size when
    // it is not one.
    std::optional<QString> size;
    // fromGoodie starts it idle; fromMap takes it from the required "currentState" key.
    ProductState currentState = ProductState::idle;

    static GoodiePtr fromGoodie(const wire::Goodie& goodie);

    nlohmann::ordered_json toMap() const;
    // Throws ModelError.
    static GoodiePtr fromMap(const nlohmann::ordered_json& map);
    QString toJson() const;
    static GoodiePtr fromJson(const QString& json);
};

}  // namespace vorna
