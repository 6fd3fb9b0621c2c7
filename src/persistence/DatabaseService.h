#pragma once

#include "core/Registry.h"
#include "model/AlbumModel.h"
#include "model/ModelTypes.h"

#include <QList>
#include <QStringList>

#include <qcorotask.h>

namespace vorna {

// Settings and history, kept in the local store.
class DatabaseService : public Service {
    Q_OBJECT
public:
    using Service::Service;

    // The cached settings record; null until the first getSettings.
    virtual Settings* settings() = 0;
    // Loads the record from the store (defaults, upgrade, pending token), caches and returns it.
    // Throws when the stored record is unreadable.
    virtual QCoro::Task<Settings*> getSettings() = 0;
    // Writes the cached record to the store and reports it to analytics.
    virtual QCoro::Task<void> saveSettings() = 0;
    virtual Settings getDefaultSettings() = 0;
    virtual QCoro::Task<void> upgradeSettings() = 0;

    // The saved queue; throws when any level of it is unreadable.
    virtual QList<AlbumPtr> getHistory() = 0;
    // Completes when the store has taken the value (the file follows after this turn).
    virtual QCoro::Task<void> saveHistory(const QList<AlbumPtr>& albums) = 0;
    // The same from the albums' stored texts (AlbumModel::toJson, in queue order), for callers
    // that keep those texts between saves. The default reads them back and saves the albums;
    // an implementation that can take the texts as they are should do so.
    virtual QCoro::Task<void> saveHistoryTexts(QStringList albumTexts)
    {
        QList<AlbumPtr> albums;
        albums.reserve(albumTexts.size());
        for (const QString& text : albumTexts)
            albums.append(AlbumModel::fromJson(text));
        co_await saveHistory(albums);
    }
};

}  // namespace vorna
