/*
 * Builds album models from the store's purchase reply: a model for each album of each token, then
 * each audio entry matched to its track and that track's album; albums left without tracks are
 * dropped.
 */
#include "store/PurchaseImport.h"

#include "model/AlbumModel.h"
#include "model/Settings.h"
#include "model/TrackModel.h"

#include <stdexcept>

namespace vorna::purchase_import {

namespace {

// The purchase whose id equals the album id, otherwise the token's first one, none when it has
// none: purchases [A, B] with album "B" give B, with album "C" give A.
std::optional<wire::Purchase> purchaseFor(const wire::Token& token, const std::optional<QString>& albumId)
{
    for (const auto& p : token.purchase)
        if (albumId && p.id == *albumId)
            return p;
    if (!token.purchase.isEmpty())
        return token.purchase.first();
    return std::nullopt;
}

}  // namespace

QString extensionForMimeType(const std::optional<QString>& mime)
{
    // Exact comparisons only: "audio/mpeg", or no type at all, gives ".flac".
    if (mime == QStringLiteral("audio/flac"))
        return QStringLiteral(".flac");
    if (mime == QStringLiteral("audio/mp3"))
        return QStringLiteral(".mp3");
    if (mime == QStringLiteral("audio/wav"))
        return QStringLiteral(".wav");
    if (mime == QStringLiteral("audio/alac"))
        return QStringLiteral(".m4a");
    return QStringLiteral(".flac");
}

std::optional<QList<AlbumPtr>> albumsFromPurchase(const QList<wire::Token>& reply, const Settings& settings,
                                                  const Logger& log)
{
    // Fails before anything is read when the format or the storage location is missing.
    if (!settings.defaultAudioFormat || !settings.storageLocation)
        throw std::runtime_error("settings not loaded");
    const QString fmt = *settings.defaultAudioFormat;
    const QString base = *settings.storageLocation;

    // Shared by all tokens: a track finds its album among every album read so far.
    QList<AlbumPtr> found;
    for (const auto& token : reply) {
        if (token.metadata.tracks.isEmpty()) {
            log->error("No track detected in token");
            return std::nullopt;
        }
        if (token.metadata.albums.isEmpty()) {
            log->error("No audio detected in token");
            return std::nullopt;
        }
        for (const auto& album : token.metadata.albums) {
            // The disc count is the highest trackDisc among the album's tracks, with missing discs
            // counted as 1: discs 1, 2, 2 give 2.
            qint64 cdCount = 1;
            for (const auto& t : token.metadata.tracks)
                if (t.album.id == album.id)
                    cdCount = std::max(cdCount, t.trackDisc.value_or(1));
            found.append(AlbumModel::create(album, int(cdCount), fmt, base, album.goodies, purchaseFor(token, album.id)));
        }
        for (const auto& audio : token.audios) {
            const wire::Track* track = nullptr;
            for (const auto& t : token.metadata.tracks)
                if (t.id && audio.trackId && *t.id == *audio.trackId) {
                    track = &t;
                    break;
                }
            // An audio entry whose track id matches no track is skipped without a record.
            if (!track)
                continue;
            AlbumPtr model;
            for (const auto& a : std::as_const(found))
                if (track->album.id && a->vornaId == *track->album.id) {
                    model = a;
                    break;
                }
            if (!model)
                throw std::runtime_error("track " + QString::number(track->id.value_or(0)).toStdString()
                                         + " belongs to no album of the reply");
            QStringList names;
            for (const auto& artist : model->albumData.artists) {
                // Missing artist names become "null" and repeats are dropped, joined without
                // spaces: A, B, A give "A,B".
                const QString name = artist.name.value_or(QStringLiteral("null"));
                if (!names.contains(name))
                    names.append(name);
            }
            model->tracks.append(TrackModel::create(*track, names.join(QLatin1Char(',')), audio.url, audio.trackToken,
                                                    extensionForMimeType(audio.mimeType), fmt, model->genre,
                                                    model->releaseDate, purchaseFor(token, model->vornaId)));
        }
    }
    // Reply order is kept; albums that received no track are left out.
    QList<AlbumPtr> result;
    for (const auto& a : std::as_const(found))
        if (!a->tracks.isEmpty())
            result.append(a);
    return result;
}

}  // namespace vorna::purchase_import
