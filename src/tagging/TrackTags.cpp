/*
 * Maps one album's and one track's model fields onto TagValues. A missing optional field becomes
 * empty text, and numbers are written in decimal.
 */
#include "tagging/TrackTags.h"

#include "model/AlbumModel.h"
#include "model/TrackModel.h"

namespace vorna {

TagValues tagValuesFor(const AlbumModel& album, const TrackModel& track, const QString& convertedPath)
{
    TagValues values;
    values.path = convertedPath;
    values.albumTitle = album.title;
    values.albumArtist = album.artist.value_or(QString());
    values.artist = track.trackArtist.value_or(QString());
    values.composer = track.trackComposer.value_or(QString());
    values.copyright = track.copyright.value_or(QString());
    values.year = track.releaseDate.value_or(QString());
    // An unset disc number, a cdCount of 0 and an unset track count all become empty text, which
    // the tool receives as "".
    values.discNumber = track.trackDisc ? QString::number(*track.trackDisc) : QString();
    values.discTotal = album.cdCount != 0 ? QString::number(album.cdCount) : QString();
    values.genre = track.trackGenre.value_or(QString());
    values.isrc = track.isrc.value_or(QString());
    // An empty cover path leaves coverFile unset, so writeTags copies no folder.jpg.
    const QString cover = album.coverTmpPath();
    if (!cover.isEmpty())
        values.coverFile = cover;
    values.title = track.trackTitle;
    values.trackId = track.trackId;
    values.trackNumber = QString::number(track.trackNumber);
    values.trackTotal = album.trackCount ? QString::number(*album.trackCount) : QString();
    values.work = track.trackWork.value_or(QString());
    return values;
}

}  // namespace vorna
