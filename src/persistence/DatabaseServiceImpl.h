#pragma once

#include "core/Logger.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "persistence/SecretStore.h"

#include <QSet>

#include <memory>

namespace vorna {

class AnalitycsService;
class KeyValueStore;

class DatabaseServiceImpl : public DatabaseService {
    Q_OBJECT
public:
    // Looks up "AnalitycsService" and opens the store "downloader" in the support directory.
    explicit DatabaseServiceImpl(QObject* parent = nullptr);
    ~DatabaseServiceImpl() override;

    // Where the proxy password is kept instead of the store file.
    static QString credentialService() { return QStringLiteral("Vorna Downloader"); }
    static QString credentialKey() { return QStringLiteral("proxyPassword"); }

    void onInit() override;
    // Loads the settings and applies their theme and language to the interface.
    QCoro::Task<void> init();

    Settings* settings() override { return settings_.get(); }
    QCoro::Task<Settings*> getSettings() override;
    QCoro::Task<void> saveSettings() override;
    Settings getDefaultSettings() override;
    QCoro::Task<void> upgradeSettings() override;

    QList<AlbumPtr> getHistory() override;
    QCoro::Task<void> saveHistory(const QList<AlbumPtr>& albums) override;
    QCoro::Task<void> saveHistoryTexts(QStringList albumTexts) override;

    KeyValueStore& store() { return *store_; }

    // The two records as the store keeps them (each a JSON text under its key). Nothing stored
    // gives nullopt (the defaults apply) or an empty queue; anything else that is not a readable
    // record throws SettingsError or ModelError. A settings field of the wrong type reads as
    // empty, its complaint appended to `ignored`: the rest of the user's settings survive it.
    static std::optional<Settings> settingsFromStored(const std::optional<nlohmann::ordered_json>& stored,
                                                      QStringList* ignored = nullptr);
    static QList<AlbumPtr> historyFromStored(const std::optional<nlohmann::ordered_json>& stored);

    // Starts reading the store of `directory` on a thread of its own (see
    // KeyValueStore::readAhead), the stored queue's albums included: getHistory() then hands them
    // out, or throws what reading them threw, unless the queue was saved since.
    static void readAhead(const QString& directory);

private:
    QCoro::Task<void> _syncProxyPassword();
    void _writeSettings();
    void _keepPasswordForThisRun(const QString& reason);

    std::unique_ptr<Settings> settings_;
    AnalitycsService* analytics_ = nullptr;
    std::shared_ptr<KeyValueStore> store_;
    SecretStore secrets_;
    Logger log_;
    // What the credential storage holds, when known; a save only talks to it on a change.
    std::optional<QString> storedPassword_;
    // The storage was not asked at the last load, as no proxy user was set: whatever it may
    // still hold from an earlier user is unknown, not absent.
    bool storageNotAsked_ = false;
    bool passwordSyncRunning_ = false;
    bool warnedNoCredentialStorage_ = false;
    // Complaints about stored settings already logged in this run.
    QSet<QString> warnedSettings_;
};

}  // namespace vorna
