#pragma once

#include "model/AlbumModel.h"
#include "model/TrackModel.h"

#include <QString>

// Folder and file names of an album's files. Pure functions: nothing here touches the disk.
// Every path produced uses "/" as separator.
namespace vorna::naming {

// Fills a naming template ("#artist_name#|/|#album_title#|/|...") for an album and, when given,
// one of its tracks; then cleans the text of characters that file systems refuse.
QString replaceTags(const QString& tmpl, const AlbumModel& album, const TrackModel* track);

// Cleans a goodie's file name. The result is always a single name, never "." or "..".
QString getValidFilename(const QString& name);

// The file name of the goodie at `position` (from 1) of its album, cleaned: its description
// followed by the extension of its address's last segment, or that last segment when it has no
// description. A name with nothing before its extension (no description and an address ending
// in "/", or an empty description) becomes "goodie" and the position, with that extension.
QString goodieFileName(const std::optional<QString>& description, const QString& url, int position);

// Joins two paths with the Windows rules (either slash separates; an absolute second part
// replaces the first, a root-relative one keeps the first one's drive), then turns every
// backslash into "/".
QString joinPath(const QString& a, const QString& b);

// The album's output folder (no track) or a track's output folder under `baseFolder`.
// Folders are not created here.
QString destinationFolderPath(const QString& baseFolder, const QString& directoryTemplate,
                              const AlbumModel& album, const TrackModel* track);

// The album's "original" folder, where raw downloads wait for conversion.
QString downloadFolderPath(const QString& albumOutputFolder);

// The file name of a track inside `downloadFolder`, shortened so that folder and name stay
// within the Windows path limit. `name` is the filled file template plus the extension.
QString trackFileName(const QString& name, const QString& downloadFolder);

}  // namespace vorna::naming
