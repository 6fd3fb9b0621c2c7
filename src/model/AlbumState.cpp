/*
 * Derives an album's overall state, its finished size and the queue counters from the states held
 * in its track and goodie models. The functions read the shared models only, except
 * resetForRestart, which writes states back in place. compute and finishedSize summarise one
 * album, isStartable and usesOriginalFolder classify a single state, and originalFolderInUse and
 * count walk lists of albums.
 */
#include "model/AlbumState.h"

#include "model/AlbumModel.h"

#include <algorithm>

namespace vorna::albumstate {

ProductState compute(const AlbumModel& album, bool goodiesOn)
{
    // Error is checked before anything else, so one failed track, or one failed goodie when
    // goodies are on, makes the whole album error whatever the other parts are.
    if (goodiesOn)
        for (const auto& g : album.goodies)
            if (g->currentState == ProductState::error)
                return ProductState::error;
    for (const auto& t : album.tracks)
        if (t->currentState == ProductState::error)
            return ProductState::error;
    // all_of over an empty range is true, so an album with no tracks and no counted goodies comes
    // out pending rather than finished.
    const bool tracksPending = std::all_of(album.tracks.cbegin(), album.tracks.cend(),
                                           [](const TrackPtr& t) { return t->currentState == ProductState::pending; });
    // With goodies off, their states are ignored here and this test always passes.
    const bool goodiesPending = !goodiesOn
        || std::all_of(album.goodies.cbegin(), album.goodies.cend(),
                       [](const GoodiePtr& g) { return g->currentState == ProductState::pending; });
    if (tracksPending && goodiesPending)
        return ProductState::pending;
    // Goodies are not consulted at this point, so a finished album needs finished tracks only; for
    // example, two finished tracks and one idle track give inprogress.
    for (const auto& t : album.tracks)
        if (t->currentState != ProductState::finished)
            return ProductState::inprogress;
    return ProductState::finished;
}

std::optional<qint64> finishedSize(const AlbumModel& album)
{
    qint64 total = 0;
    // A missing or non-numeric size makes toLongLong fail and add 0; the false result then turns
    // the whole total into none. Only finished parts are parsed, so a bad size on an unfinished
    // part does no harm.
    auto add = [&total](const std::optional<QString>& size) {
        bool ok = false;
        const qint64 v = size.value_or(QString()).toLongLong(&ok);
        total += v;
        return ok;
    };
    for (const auto& t : album.tracks)
        if (t->currentState == ProductState::finished && !add(t->size))
            return std::nullopt;
    for (const auto& g : album.goodies)
        if (g->currentState == ProductState::finished && !add(g->size))
            return std::nullopt;
    return total;
}

bool isStartable(ProductState s)
{
    return s == ProductState::idle || s == ProductState::paused || s == ProductState::error
        || s == ProductState::canceled;
}

bool usesOriginalFolder(ProductState s)
{
    return s == ProductState::pending || s == ProductState::downloading || s == ProductState::paused
        || s == ProductState::downloaded || s == ProductState::converting || s == ProductState::converted;
}

bool originalFolderInUse(const AlbumModel& album, const QList<AlbumPtr>& queue)
{
    for (const auto& other : queue) {
        // The album itself is skipped by pointer identity, and so are albums with a different
        // download folder; two albums with no folder set compare equal and are both checked.
        if (other.get() == &album || other->downloadFolder != album.downloadFolder)
            continue;
        for (const auto& t : std::as_const(other->tracks))
            if (usesOriginalFolder(t->currentState))
                return true;
    }
    return false;
}

bool resetForRestart(AlbumModel& album)
{
    bool changed = false;
    if (album.currentState == ProductState::inprogress || album.currentState == ProductState::pending) {
        album.currentState = ProductState::idle;
        changed = true;
    }
    // Tracks that are finished, error, canceled or idle keep their state; every other state,
    // paused included, goes back to idle.
    for (const auto& t : std::as_const(album.tracks))
        if (t->currentState != ProductState::finished && t->currentState != ProductState::error
            && t->currentState != ProductState::canceled && t->currentState != ProductState::idle) {
            t->currentState = ProductState::idle;
            changed = true;
        }
    return changed;
}

Counts count(const QList<AlbumPtr>& awaiting, const QList<AlbumPtr>& queue)
{
    Counts c;
    for (const auto& a : awaiting)
        if (a->currentState == ProductState::idle)
            ++c.awaiting;
    // The counters overlap: an album in the pending state adds to both pending and active, and one
    // in error adds to pending only, so they need not sum to the queue size.
    for (const auto& a : queue) {
        const ProductState s = a->currentState;
        if (s == ProductState::idle || s == ProductState::pending || s == ProductState::paused || s == ProductState::error)
            ++c.pending;
        if (s != ProductState::idle && s != ProductState::paused && s != ProductState::finished
            && s != ProductState::error && s != ProductState::canceled)
            ++c.active;
        if (s == ProductState::finished || s == ProductState::canceled)
            ++c.done;
    }
    return c;
}

}  // namespace vorna::albumstate
