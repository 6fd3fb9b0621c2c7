#pragma once

#include "model/ModelTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <string>

namespace vorna {

// The persisted download queue. `albums` is the JSON text of an array of strings, each the JSON
// text of one album; the store then keeps the text of {"albums": albums} as a string. Three
// levels of encoding, which stored files rely on.
class History {
public:
    QString albums = QStringLiteral("[]");

    static History fromAlbums(const QList<AlbumPtr>& albums);

    // The same from texts already made with AlbumModel::toJson (kept by the download service).

    static History fromAlbumTexts(const QStringList& albumTexts);

    nlohmann::ordered_json toMap() const;
    QString toJson() const;

    // Reads `albums` back. All or nothing: one bad album fails the whole read (ModelError).
    QList<AlbumPtr> toAlbums() const;

    // Reads the text stored under the store's key, i.e. what toJson() produced. JSON null or a
    // missing or null "albums" member reads as an empty queue; anything malformed throws
    // ModelError.
    static History fromStoredText(const QString& stored);

    // Convenience for the common path: the albums of a stored text.
    static QList<AlbumPtr> albumsFromStoredText(const QString& stored);
    // The same from the stored UTF-8 text, the way the store holds it. A queue of 10,000 tracks
    // is some 20 MB of text at each level; this path parses every level in place instead of
    // converting it to a QString and back.
    static QList<AlbumPtr> albumsFromStoredUtf8(const std::string& stored);
};

}  // namespace vorna
