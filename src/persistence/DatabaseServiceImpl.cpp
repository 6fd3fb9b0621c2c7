#include "persistence/DatabaseServiceImpl.h"

#include "analytics/AnalitycsService.h"
#include "core/Globals.h"
#include "model/AlbumModel.h"
#include "model/History.h"
#include "model/ProxySettings.h"
#include "model/ModelError.h"
#include "persistence/KeyValueStore.h"
#include "platform/PlatformQt.h"

#include <QPointer>

#include <exception>

namespace vorna {

namespace {

using Json = nlohmann::ordered_json;

const QString kSettingsKey = QStringLiteral("settings");
const QString kHistoryKey = QStringLiteral("history");
const QString kStoreName = QStringLiteral("downloader");

QList<AlbumPtr> albumsOf(const Json& stored)
{
    if (stored.is_null())
        return {};
    if (!stored.is_string())
        throw ModelError(std::string("history: expected text, got ") + stored.type_name());
    return History::albumsFromStoredUtf8(stored.get_ref<const std::string&>());
}

// The queue's albums as the store's reading thread read them, or what reading them threw.
struct AlbumsReadAhead {
    QList<AlbumPtr> albums;
    std::exception_ptr error;
};

}  // namespace

DatabaseServiceImpl::DatabaseServiceImpl(QObject* parent)
    : DatabaseService(parent)
    , analytics_(Registry::instance().find<AnalitycsService>(QStringLiteral("AnalitycsService")))
    , store_(KeyValueStore::open(supportDirectoryPath, kStoreName))
    , secrets_(credentialService(), credentialKey())
    , log_(getLogger(QStringLiteral("DatabaseService")))
{
}

DatabaseServiceImpl::~DatabaseServiceImpl() = default;

void DatabaseServiceImpl::onInit()
{
    init();
}

QCoro::Task<void> DatabaseServiceImpl::init()
{
    QPointer<DatabaseServiceImpl> self(this);
    try {
        co_await getSettings();
    } catch (const std::exception& e) {
        if (self)
            log_->error(withError(QStringLiteral("Settings not loaded"), e));
        co_return;
    }
    if (!self || !settings_)
        co_return;
    const InterfaceHooks& hooks = interfaceHooks();
    if (!settings_->isKnownThemeMode())
        log_->warn("Unknown theme \"{}\" in the settings; using the light theme", settings_->thememode.value_or(QString()));
    if (hooks.applyThemeMode)
        hooks.applyThemeMode(settings_->getThemeMode());
    if (hooks.applyLocale)
        hooks.applyLocale(settings_->language.value_or(QString()).toLower(), settings_->country.value_or(QString()));
}

Settings DatabaseServiceImpl::getDefaultSettings()
{
    Settings s;
    s.openWithOS = false;
    s.thememode = themeModeText(ThemeMode::system);
    s.language = deviceLanguageCode();
    const QString country = deviceCountryCode();
    s.country = country.isEmpty() ? QStringLiteral("US") : country;
    s.defaultAudioFormat = QStringLiteral("FLAC");
    s.storageLocation = documentsDirectory();
    s.directoryStructure = Settings::defaultDirectoryStructure;
    s.fileStructure = Settings::defaultFileStructure;
    s.simultaneousDownload = 2;
    s.useProxy = false;
    s.proxyAddress = QString();
    s.proxyPort = QString();
    s.proxyType = QStringLiteral("http");
    s.proxyUsername = QString();
    s.proxyPassword = QString();
    s.coverDownload = true;
    s.goodiesDownload = true;
    s.isFirstLaunch = true;
    return s;
}

QCoro::Task<Settings*> DatabaseServiceImpl::getSettings()
{
    QPointer<DatabaseServiceImpl> self(this);
    Settings loaded;
    // A store edited by hand may hold a value of the wrong kind ("three" downloads at once): that
    // field reads as empty, so its default applies, and the file keeps it until the next save.
    QStringList ignored;
    if (auto stored = settingsFromStored(store_->read(kSettingsKey), &ignored))
        loaded = std::move(*stored);
    else
        loaded = getDefaultSettings();
    // Once a run: the start may load the record twice while the first load waits for the
    // credential storage.
    for (const QString& complaint : std::as_const(ignored))
        if (!warnedSettings_.contains(complaint)) {
            warnedSettings_.insert(complaint);
            log_->warn("Stored setting ignored, its default applies: {}", complaint);
        }

    // The password lives in the credential storage; a value still in the file (written before
    // that) wins for now and moves there at the next save. Neither a proxy nor its SOCKS5 login
    // takes a password without a user name, so without one the storage is not asked: its
    // session (a key exchange on this thread, a library loaded, D-Bus round trips) would
    // otherwise cost every start, and a locked keyring would prompt for nothing.
    storageNotAsked_ = loaded.proxyUsername.value_or(QString()).trimmed().isEmpty();
    if (storageNotAsked_) {
        storedPassword_.reset();
    } else {
        const SecretStore::Result secret = co_await secrets_.read();
        if (!self)
            co_return nullptr;
        if (secret.status == SecretStore::Status::Unavailable) {
            storedPassword_.reset();
            log_->debug("Credential storage not read: {}", secret.error);
        } else {
            storedPassword_ = secret.value;
        }
        if (loaded.proxyPassword.value_or(QString()).isEmpty() && secret.status == SecretStore::Status::Ok)
            loaded.proxyPassword = secret.value;
    }

    // One record for the whole run: callers keep the pointer, so a reload changes it in place.
    if (settings_)
        *settings_ = std::move(loaded);
    else
        settings_ = std::make_unique<Settings>(std::move(loaded));

    // The naming templates are not user choices (yet): every load uses the defaults.
    settings_->directoryStructure = Settings::defaultDirectoryStructure;
    settings_->fileStructure = Settings::defaultFileStructure;
    settings_->lastToken = pendingToken;
    if (!settings_->defaultAudioFormat)
        settings_->defaultAudioFormat = QStringLiteral("FLAC");
    if (!settings_->isFirstLaunch)
        settings_->isFirstLaunch = true;

    // Every load, before anything the start does talks to the network on the user's behalf.
    applyProxySettings(*settings_);

    co_await upgradeSettings();
    co_return self ? settings_.get() : nullptr;
}

QCoro::Task<void> DatabaseServiceImpl::upgradeSettings()
{
    if (!settings_)
        co_return;
    if (!settings_->settingsVersion || *settings_->settingsVersion == 0) {
        settings_->language = deviceLanguageCode();
        const QString country = deviceCountryCode();
        settings_->country = country.isEmpty() ? QStringLiteral("US") : country;
        settings_->settingsVersion = 1;
        co_await saveSettings();
    }
}

QCoro::Task<void> DatabaseServiceImpl::saveSettings()
{
    if (!settings_)
        co_return;
    QPointer<DatabaseServiceImpl> self(this);
    // The password reaches its storage before the file loses it, so no moment exists where
    // neither holds it.
    co_await _syncProxyPassword();
    if (!self || !settings_)
        co_return;
    // The record as it is now: a save that waited above must not write an older state over a
    // newer one.
    _writeSettings();

    const Settings& s = *settings_;
    if (analytics_) {
        analytics_->trackSettings(s.openWithOS.value_or(false), s.thememode.value_or(QString()),
                                  s.language.value_or(QString()), s.defaultAudioFormat.value_or(QString()),
                                  s.storageLocation.value_or(QString()), s.simultaneousDownload.value_or(2),
                                  s.coverDownload.value_or(true), s.goodiesDownload.value_or(true));
    }
}

void DatabaseServiceImpl::_writeSettings()
{
    Settings copy = *settings_;
    if (copy.proxyPassword && !copy.proxyPassword->isEmpty())
        copy.proxyPassword = QString();
    store_->write(kSettingsKey, copy.toJson().toStdString());
}

QCoro::Task<void> DatabaseServiceImpl::_syncProxyPassword()
{
    // One conversation with the storage at a time; the running one picks up later changes.
    if (passwordSyncRunning_)
        co_return;
    QPointer<DatabaseServiceImpl> self(this);
    passwordSyncRunning_ = true;
    while (self && settings_) {
        const QString wanted = settings_->proxyPassword.value_or(QString());
        // A user name set in this run without a password: a password the storage may still hold
        // from an earlier user must not come back with it at the next start.
        const bool staleUnknown = storageNotAsked_ && !storedPassword_
                                  && !settings_->proxyUsername.value_or(QString()).trimmed().isEmpty();
        if (storedPassword_ ? *storedPassword_ == wanted : wanted.isEmpty() && !staleUnknown)
            break;  // unchanged, or nothing to keep and nothing known to remove
        // Two awaits in one conditional expression miscompile with g++ 12: keep them apart.
        SecretStore::Result result;
        if (wanted.isEmpty())
            result = co_await secrets_.remove();
        else
            result = co_await secrets_.write(wanted);
        if (!self)
            co_return;
        if (result.status != SecretStore::Status::Ok) {
            storedPassword_.reset();
            if (!wanted.isEmpty())
                _keepPasswordForThisRun(result.error);
            break;
        }
        storedPassword_ = wanted;
    }
    if (self)
        passwordSyncRunning_ = false;
}

void DatabaseServiceImpl::_keepPasswordForThisRun(const QString& reason)
{
    if (warnedNoCredentialStorage_)
        return;
    warnedNoCredentialStorage_ = true;
    log_->warn(withError(QStringLiteral("Proxy password kept for this run only: no credential storage"),
                         QStringLiteral("CredentialStorageError"), reason));
}

std::optional<Settings> DatabaseServiceImpl::settingsFromStored(const std::optional<Json>& stored,
                                                                QStringList* ignored)
{
    if (!stored || stored->is_null())
        return std::nullopt;
    if (!stored->is_string())
        throw SettingsError(std::string("settings: expected text, got ") + stored->type_name());
    QStringList complaints;
    Settings read = Settings::fromJson(QString::fromStdString(stored->get<std::string>()), &complaints);
    if (ignored)
        *ignored += complaints;
    return read;
}

QList<AlbumPtr> DatabaseServiceImpl::historyFromStored(const std::optional<Json>& stored)
{
    if (!stored || stored->is_null())
        return {};
    if (!stored->is_string())
        throw ModelError(std::string("history: expected text, got ") + stored->type_name());
    return History::albumsFromStoredUtf8(stored->get_ref<const std::string&>());
}

void DatabaseServiceImpl::readAhead(const QString& directory)
{
    KeyValueStore::readAhead(directory, kStoreName, kHistoryKey, [](const Json& stored) {
        auto read = std::make_shared<AlbumsReadAhead>();
        try {
            read->albums = albumsOf(stored);
        } catch (...) {
            read->error = std::current_exception();
        }
        return std::shared_ptr<void>(std::move(read));
    });
}

QList<AlbumPtr> DatabaseServiceImpl::getHistory()
{
    if (const auto ahead = std::static_pointer_cast<AlbumsReadAhead>(store_->takeDerived(kHistoryKey))) {
        if (ahead->error)
            std::rethrow_exception(ahead->error);
        return ahead->albums;
    }
    // Read in place: the stored queue can be tens of megabytes of text.
    const Json* stored = store_->peek(kHistoryKey);
    return stored ? albumsOf(*stored) : QList<AlbumPtr>();
}

QCoro::Task<void> DatabaseServiceImpl::saveHistory(const QList<AlbumPtr>& albums)
{
    store_->write(kHistoryKey, History::fromAlbums(albums).toJson().toStdString());
    co_return;
}

QCoro::Task<void> DatabaseServiceImpl::saveHistoryTexts(QStringList albumTexts)
{
    store_->write(kHistoryKey, History::fromAlbumTexts(albumTexts).toJson().toStdString());
    co_return;
}

}  // namespace vorna
