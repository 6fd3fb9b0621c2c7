#pragma once

#include "model/ProductState.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorna {

class AlbumModel;

// The rules that derive an album's state and counters from its parts. Pure: they read the
// models and nothing else, so they can be checked as a table without any service.
namespace albumstate {

// The album's state from its tracks and, when `goodiesOn`, its goodies: a failed part gives
// error; parts all pending give pending; a track not finished gives inprogress; else finished.
// Goodie states other than error and pending never hold an album back.
ProductState compute(const AlbumModel& album, bool goodiesOn);

// The size of a finished album: the sizes of its finished tracks and goodies added up. None when
// one of them is not a number.
std::optional<qint64> finishedSize(const AlbumModel& album);

// An album in one of these states is taken by a walk of the queue.
bool isStartable(ProductState s);

// A track in one of these states still has work under way that reads or writes the album's
// "original" folder: a transfer, a conversion or a tagging.
bool usesOriginalFolder(ProductState s);

// Whether another album of `queue` (copies of one album share their folders) still needs the
// "original" folder of `album`.
bool originalFolderInUse(const AlbumModel& album, const QList<std::shared_ptr<AlbumModel>>& queue);

// What a restart makes of interrupted work: running albums and unfinished tracks become idle
// again. True when anything changed.
bool resetForRestart(AlbumModel& album);

struct Counts {
    int awaiting = 0;  // waiting albums that are idle
    int pending = 0;   // queued albums idle, pending, paused or in error
    int active = 0;    // queued albums in none of idle, paused, finished, error, canceled
    int done = 0;      // queued albums finished or canceled
    bool operator==(const Counts&) const = default;
};
Counts count(const QList<std::shared_ptr<AlbumModel>>& awaiting, const QList<std::shared_ptr<AlbumModel>>& queue);

}  // namespace albumstate
}  // namespace vorna
