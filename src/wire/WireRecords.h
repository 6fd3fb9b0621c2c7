#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

// The records of the store's purchase-info reply. They are also stored inside the album and
// track models, so their written form is part of the local store file: keys are written in the
// store's order, empty fields as null.
namespace vorna::wire {

// Any violation of the reply's shape. Reading is all or nothing: there are no defaults.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Purchase {
    std::optional<qint64> channelCount;
    std::optional<QString> type;
    std::optional<QString> offer;
    std::optional<qint64> samplingRate;
    std::optional<qint64> bitDepth;
    // The store sends it as a string or a number; kept as text ("null" when absent).
    QString id = QStringLiteral("null");

    static Purchase fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Purchase&) const = default;
};

struct Composer {
    std::optional<QString> name;

    static Composer fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Composer&) const = default;
};

struct Image {
    std::optional<QString> large;
    std::optional<QString> small;
    std::optional<QString> thumbnail;

    static Image fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Image&) const = default;
};

struct Genre {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> slug;
    QList<qint64> path;

    static Genre fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Genre&) const = default;
};

struct Goodie {
    std::optional<qint64> id;
    std::optional<qint64> fileFormatId;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> url;
    std::optional<QString> originalUrl;

    static Goodie fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Goodie&) const = default;
};

struct Album {
    std::optional<QString> id;
    std::optional<QString> upc;
    std::optional<QString> title;
    std::optional<QString> version;
    std::optional<qint64> releasedAt;
    std::optional<qint64> tracksCount;
    std::optional<qint64> vornaId;
    Image image;
    QList<Composer> artists;
    Genre genre;
    QList<Goodie> goodies;

    static Album fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Album&) const = default;
};

struct TrackAlbum {
    std::optional<QString> id;
    std::optional<qint64> vornaId;

    static TrackAlbum fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const TrackAlbum&) const = default;
};

struct Track {
    std::optional<qint64> id;
    std::optional<QString> isrc;
    std::optional<QString> title;
    std::optional<QString> version;
    std::optional<QString> work;
    std::optional<qint64> trackDisc;
    std::optional<qint64> trackPosition;
    TrackAlbum album;
    Composer composer;
    Composer performer;
    std::optional<QString> copyright;
    // Absent key: no genre. A null value is an error, not an absent genre.
    std::optional<Genre> genre;
    std::optional<QString> uits;

    static Track fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Track&) const = default;
};

struct Audio {
    std::optional<qint64> trackId;
    std::optional<QString> purchaseOffer;
    std::optional<QString> mimeType;
    std::optional<QString> url;
    std::optional<QString> trackToken;

    static Audio fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Audio&) const = default;
};

struct Metadata {
    QList<Album> albums;
    QList<Track> tracks;

    static Metadata fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Metadata&) const = default;
};

struct Token {
    std::optional<QString> purchaseToken;
    std::optional<QString> status;
    QList<Purchase> purchase;
    Metadata metadata;
    QList<Audio> audios;

    static Token fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const Token&) const = default;
};

// The whole reply: an array with one token object per requested token, in document order.
QList<Token> readPurchaseDocument(const nlohmann::ordered_json& document);

}  // namespace vorna::wire
