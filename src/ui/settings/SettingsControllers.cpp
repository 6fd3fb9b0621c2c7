/*
 * Implements the settings page's controllers: a shared base that reads the settings record from
 * the registry's database service, plus section controllers for application, download and network.
 * Each onInit copies stored values into the controller's own fields, substitutes defaults for
 * missing or unusable ones, emits change signals, and ends with the base onInit, which resets the
 * section and loads the language and toggle preferences. User actions write into the record and
 * save it; some also push the change into running code through hooks, the theme, the download
 * service or applyProxySettings. Without a record the fields still change, but nothing is saved.
 */
#include "ui/settings/SettingsControllers.h"

#include "core/FolderPicker.h"
#include "core/Registry.h"
#include "core/Version.h"
#include "download/DownloadService.h"
#include "model/AudioFormat.h"
#include "model/ProxySettings.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "platform/Platform.h"
#include "platform/PlatformQt.h"
#include "ui/theme/ThemeManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

namespace vorna::ui {

namespace {

// The theme names follow a language change after this long, once the new texts are in place.
constexpr int kRetranslateDelayMs = 200;

// Checks registration before calling find, so a controller built while no database service is
// registered gets a null db_, and settings() then returns null.
DatabaseService* lookUpDatabase()
{
    auto& registry = Registry::instance();
    if (!registry.isRegistered(QStringLiteral("DatabaseService")))
        return nullptr;
    return registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
}

}  // namespace

// ---- SettingsController ---------------------------------------------------------------------

SettingsController::SettingsController(QObject* parent, const QString& loggerName)
    : BaseController(loggerName, parent), db_(lookUpDatabase())
{
}

Settings* SettingsController::settings() const
{
    // Null both when there is no database service and when it holds no settings.
    return db_ ? db_->settings() : nullptr;
}

void SettingsController::saveSettings()
{
    // Saves only when a record exists and otherwise just warns, so callers can call this
    // unconditionally after changing a record that may be absent.
    if (db_ && db_->settings())
        db_->saveSettings();
    else
        log_->warn("Settings not saved: they were never loaded");
}

QString SettingsController::selectedLanguageName() const
{
    // Falls back to English when nothing is selected or the selected entry has an empty display
    // name.
    if (!selectedLanguage_ || selectedLanguage_->displayName.isEmpty())
        return QStringLiteral("English");
    return selectedLanguage_->displayName;
}

void SettingsController::setSectionIndex(int index)
{
    // Accepts only sections 1 to 4; for example, 5 or the current index leave the value unchanged
    // and emit nothing.
    if (index < 1 || index > 4 || index == sectionIndex_)
        return;
    sectionIndex_ = index;
    emit sectionIndexChanged();
}

QString SettingsController::versionText()
{
    // An unparseable version string is returned as it is. A parsed one is rebuilt from its parts,
    // with "+build" only when a build exists; for example, 1, 4, 0 and build 12 give "1.4.0+12",
    // and without a build "1.4.0".
    const QString text = QCoreApplication::applicationVersion();
    const auto version = Version::parse(text);
    if (!version)
        return text;
    const QString number = QStringLiteral("%1.%2.%3").arg(version->major).arg(version->minor).arg(version->patch);
    return version->build.isEmpty() ? number : number + QLatin1Char('+') + version->build;
}

void SettingsController::onInit()
{
    // Assigns and emits directly rather than through setSectionIndex, so the signal fires even
    // when the index is already 1.
    sectionIndex_ = 1;
    emit sectionIndexChanged();
    _getUserPref();
}

std::optional<SettingItem> SettingsController::matchLanguage(const QList<SettingItem>& languages,
                                                             const QString& language, const QString& country)
{
    // Exact pass first, ignoring case in both codes; for example, stored "EN" and "us" match an
    // entry with codes en and US.
    for (const SettingItem& item : languages)
        if (item.languageCode.compare(language, Qt::CaseInsensitive) == 0 &&
            item.countryCode.compare(country, Qt::CaseInsensitive) == 0)
            return item;
    // The fallback compares case-sensitively with en/US. A list without that entry yields nullopt,
    // which selectedLanguageName shows as English.
    for (const SettingItem& item : languages)
        if (item.languageCode == QLatin1String("en") && item.countryCode == QLatin1String("US"))
            return item;
    return std::nullopt;
}

QString SettingsController::startAtLoginName()
{
    return QString::fromLatin1(kProductName);
}

QString SettingsController::executablePath()
{
    return QCoreApplication::applicationFilePath();
}

void SettingsController::_getUserPref()
{
    // Each field falls back when the record or the field is missing: language and country to empty
    // strings, start at log-in to false, covers and goodies to true. The setters emit only on
    // change.
    const Settings* s = settings();
    const QString language = s ? s->language.value_or(QString()) : QString();
    const QString country = s ? s->country.value_or(QString()) : QString();
    setSelectedLanguage(matchLanguage(LanguagesLocales::getLanguages(), language, country));
    setOpenWithOS(s ? s->openWithOS.value_or(false) : false);
    setCoverDownload(s ? s->coverDownload.value_or(true) : true);
    setGoodiesDownload(s ? s->goodiesDownload.value_or(true) : true);
    log_->trace("init done");
}

void SettingsController::openUrl(const QString& url)
{
    const QUrl address(url);
    // Only web pages: the address comes from the translation files.
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) {
        log_->warn("Not opened, not a web address: {}", url);
        return;
    }
    // Passing the scheme check does not guarantee a browser opens; a failure is only logged.
    if (!QDesktopServices::openUrl(address))
        log_->warn("The browser did not open {}", url);
}

void SettingsController::setSelectedLanguage(const std::optional<SettingItem>& item)
{
    // Comparing the optionals means that choosing the same entry again, or nullopt over nullopt,
    // emits nothing.
    if (selectedLanguage_ == item)
        return;
    selectedLanguage_ = item;
    emit selectedLanguageChanged();
}

void SettingsController::setOpenWithOS(bool value)
{
    if (openWithOS_ == value)
        return;
    openWithOS_ = value;
    emit openWithOSChanged();
}

void SettingsController::setCoverDownload(bool value)
{
    if (coverDownload_ == value)
        return;
    coverDownload_ = value;
    emit coverDownloadChanged();
}

void SettingsController::setGoodiesDownload(bool value)
{
    if (goodiesDownload_ == value)
        return;
    goodiesDownload_ = value;
    emit goodiesDownloadChanged();
}

void SettingsController::flipThemeToggle()
{
    // Every call flips the value and emits, even twice in a row, so bindings reading themeToggle
    // get a fresh signal to reevaluate.
    themeToggle_ = !themeToggle_;
    emit themeToggleChanged();
}

// ---- Application ----------------------------------------------------------------------------

SettingsApplicationPartController::SettingsApplicationPartController(QObject* parent)
    : SettingsController(parent), languages_(LanguagesLocales::getLanguages())
{
}

QStringList SettingsApplicationPartController::languageItems() const
{
    // Keeps the order of languages_, so a row index here is the index updateLanguage and
    // languageIndex use.
    QStringList names;
    for (const SettingItem& item : languages_)
        names << item.displayName;
    return names;
}

int SettingsApplicationPartController::languageIndex() const
{
    const auto selected = selectedLanguage();
    // Returns -1 when nothing is selected or when the selected entry is not found in languages_.
    return selected ? int(languages_.indexOf(*selected)) : -1;
}

int SettingsApplicationPartController::themeIndexOf(const QString& stored)
{
    // Exact comparison with each mode's text; for example, an empty or unknown stored value gives
    // 0.
    if (stored == themeModeText(ThemeMode::dark))
        return 1;
    if (stored == themeModeText(ThemeMode::system))
        return 2;
    return 0;
}

void SettingsApplicationPartController::onInit()
{
    // Theme names are built before themeIndex is set, and themeIndexChanged is emitted even when
    // the index stays 0. The base onInit runs last.
    initLanguages();
    const Settings* s = settings();
    themeIndex_ = themeIndexOf(s ? s->thememode.value_or(QString()) : QString());
    emit themeIndexChanged();
    SettingsController::onInit();
}

void SettingsApplicationPartController::initLanguages()
{
    // Names are fetched with qtTrId at each call, so calling this again after a locale change
    // rebuilds them. The order must match the modes array in updateThemeMode.
    const auto entry = [](const char* key, const char* picture) {
        return QVariantMap{{QStringLiteral("name"), qtTrId(key)}, {QStringLiteral("picture"), QString::fromLatin1(picture)}};
    };
    themeModes_ = {entry("settings_light", "light_mode.png"), entry("settings_dark", "dark_mode.png"),
                   entry("settings_system", "system_mode.png")};
    emit themeModesChanged();
}

bool SettingsApplicationPartController::getIslaunchpref()
{
    // Rereads the stored flag into the mirror, defaulting to false when the record or field is
    // missing, and returns it.
    const Settings* s = settings();
    setOpenWithOS(s ? s->openWithOS.value_or(false) : false);
    return openWithOS();
}

void SettingsApplicationPartController::updateLanguage(int index)
{
    // Indexes outside languages_, including -1, are ignored before anything changes.
    if (index < 0 || index >= languages_.size())
        return;
    const SettingItem& item = languages_.at(index);
    setSelectedLanguage(item);
    if (Settings* s = settings()) {
        // The language is stored in lowercase and the country as listed; applyLocale, when set,
        // receives the same pair.
        s->language = item.languageCode.toLower();
        s->country = item.countryCode;
    }
    if (const auto& apply = interfaceHooks().applyLocale)
        apply(item.languageCode.toLower(), item.countryCode);
    saveSettings();
    // The timer is tied to this, so the delayed rebuild is dropped if the controller is destroyed
    // first.
    QTimer::singleShot(kRetranslateDelayMs, this, [this] { initLanguages(); });
}

void SettingsApplicationPartController::updateThemeMode(int index)
{
    static const ThemeMode modes[] = {ThemeMode::light, ThemeMode::dark, ThemeMode::system};
    Settings* s = settings();
    // With a record, setThemeMode on it handles the mode; without one, the applyThemeMode hook
    // applies it if set. An out-of-range index returns before anything changes.
    if (index >= 0 && index < 3) {
        if (s)
            s->setThemeMode(modes[index]);
        else if (const auto& apply = interfaceHooks().applyThemeMode)
            apply(modes[index]);
    } else {
        return;
    }
    themeIndex_ = index;
    emit themeIndexChanged();
    // Stores the text of theme().currentTheme() after the change rather than modes[index] itself.
    if (s)
        s->thememode = themeModeText(theme().currentTheme());
    saveSettings();
    QTimer::singleShot(kRetranslateDelayMs, this, [this] { flipThemeToggle(); });
}

QCoro::Task<bool> SettingsApplicationPartController::launchAtStatupChanged(bool value)
{
    // self guards against destruction during the awaited save. The platform call runs before the
    // coroutine first suspends.
    QPointer<SettingsApplicationPartController> self(this);
    std::string error;
    const bool done = platform::current().setStartAtLogin(startAtLoginName().toStdString(),
                                                          executablePath().toStdString(), value, error);
    if (!done) {
        // The switch keeps showing what is true: nothing was written, nothing is claimed.
        log_->error("Start at log-in not {}: {}", value ? "enabled" : "disabled", error);
        emit openWithOSChanged();
        co_return false;
    }
    // The save is awaited, so the mirror changes only after it completes. Without a record,
    // nothing is saved and the mirror changes at once.
    if (Settings* s = settings()) {
        s->openWithOS = value;
        co_await db_->saveSettings();
    }
    // The entry is already written, so true is still reported, but no member is touched on a
    // destroyed controller.
    if (!self)
        co_return true;
    setOpenWithOS(value);
    co_return true;
}

// ---- Download -------------------------------------------------------------------------------

SettingsDownloadController::SettingsDownloadController(QObject* parent)
    : SettingsController(parent, QStringLiteral("SettingsController"))
{
    // Built in the constructor so the CONSTANT formatItems and the lists that
    // selectedFormatChanged checks exist before any QML reads them.
    getAudioFormatsCategory();
}

void SettingsDownloadController::getAudioFormatsCategory()
{
    lossless_.clear();
    lossy_.clear();
    // Formats named neither in the lossless set nor MP3/AAC are left out of both lists, and each
    // list keeps getAudioFormats' order.
    for (const AudioFormat& format : AudioFormat::getAudioFormats()) {
        if (QStringList{"ALAC", "FLAC", "AIFF", "WAV", "DSD"}.contains(format.name))
            lossless_ << format.name;
        else if (format.name == QLatin1String("MP3") || format.name == QLatin1String("AAC"))
            lossy_ << format.name;
    }
    const auto heading = [](const QString& text) {
        return QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("value"), QString()}, {QStringLiteral("heading"), true}};
    };
    const auto entry = [](const QString& name) {
        return QVariantMap{{QStringLiteral("text"), name}, {QStringLiteral("value"), name}, {QStringLiteral("heading"), false}};
    };
    // For example, FLAC, WAV and MP3 give: heading "Lossless", FLAC, WAV, heading "Lossy", MP3.
    // Headings carry an empty value.
    formatItems_.clear();
    formatItems_ << heading(QStringLiteral("Lossless"));
    for (const QString& name : std::as_const(lossless_))
        formatItems_ << entry(name);
    formatItems_ << heading(QStringLiteral("Lossy"));
    for (const QString& name : std::as_const(lossy_))
        formatItems_ << entry(name);
}

void SettingsDownloadController::onInit()
{
    const Settings* s = settings();
    storageLocation_ = s ? s->storageLocation.value_or(QString()) : QString();
    // With a record lacking the field the flag defaults to true, but with no record at all it is
    // false.
    isFirstLaunch_ = s ? s->isFirstLaunch.value_or(true) : false;
    const QString stored = s ? s->defaultAudioFormat.value_or(QString()) : QString();
    // A stored format this picker does not offer (a CD variant, WMA, a stray text) is shown as
    // it is named when it is a format at all, else as the default.
    selectedFormat_ = AudioFormat::byName(stored) ? stored : QStringLiteral("FLAC");
    // All three signals are emitted unconditionally, and the base onInit runs last.
    emit storageLocationChanged();
    emit isFirstLaunchChanged();
    emit selectedFormatChanged_();
    SettingsController::onInit();
}

void SettingsDownloadController::selectedFormatChanged(const QString& name)
{
    // Names outside both lists are refused, so a format shown from storage but not offered is
    // never saved back through here.
    if (!lossless_.contains(name) && !lossy_.contains(name))
        return;
    Settings* s = settings();
    // Only the first accepted choice clears the first-launch flag, in the mirror and in the
    // record.
    if (isFirstLaunch_) {
        isFirstLaunch_ = false;
        if (s)
            s->isFirstLaunch = false;
        emit isFirstLaunchChanged();
    }
    selectedFormat_ = name;
    if (s)
        s->defaultAudioFormat = name;
    emit selectedFormatChanged_();
    saveSettings();
}

QCoro::Task<void> SettingsDownloadController::selectDownloadFolder()
{
    QPointer<SettingsDownloadController> self(this);
    const QString start = storageLocation_;
    QCoro::Task<std::optional<QString>> picking = folderPicker().pickFolder(start);
    // The start folder is copied before the await; the picker's result arrives later.
    const std::optional<QString> picked = co_await picking;
    if (!self)
        co_return;
    QString folder;
    // On cancel or an empty result, an existing directory is kept unchanged. Otherwise the
    // downloads directory is used; for example, cancelling with an empty or deleted location
    // stores it.
    if (picked && !picked->isEmpty()) {
        folder = *picked;
    } else {
        if (!storageLocation_.isEmpty() && QFileInfo(storageLocation_).isDir())
            co_return;
        folder = downloadsDirectory();
    }
    storageLocation_ = folder;
    if (Settings* s = settings())
        s->storageLocation = folder;
    emit storageLocationChanged();
    saveSettings();
}

QCoro::Task<void> SettingsDownloadController::dlCoverChanged(bool value)
{
    QPointer<SettingsDownloadController> self(this);
    // The mirror follows the awaited save, and only if the controller still exists.
    if (Settings* s = settings()) {
        s->coverDownload = value;
        co_await db_->saveSettings();
    }
    if (self)
        setCoverDownload(value);
}

QCoro::Task<void> SettingsDownloadController::dlGoodiesChanged(bool value)
{
    QPointer<SettingsDownloadController> self(this);
    // Same order as dlCoverChanged: record, awaited save, then the mirror.
    if (Settings* s = settings()) {
        s->goodiesDownload = value;
        co_await db_->saveSettings();
    }
    if (self)
        setGoodiesDownload(value);
}

// ---- Network --------------------------------------------------------------------------------

SettingsNetworkController::SettingsNetworkController(QObject* parent)
    : SettingsController(parent, QStringLiteral("SettingsController"))
{
    // Looked up once; the QPointer becomes null if that service is destroyed, and
    // updateSimultaneousDownloads then skips it.
    auto& registry = Registry::instance();
    if (registry.isRegistered(QStringLiteral("DownloadService")))
        downloads_ = registry.find<DownloadService>(QStringLiteral("DownloadService"));
}

void SettingsNetworkController::onInit()
{
    const Settings* s = settings();
    // Outside 1..5 no button could show it: the default is shown, and stored only on a click.
    simultaneousDownloads_ = s ? s->simultaneousDownloads() : Settings::defaultSimultaneousDownloads;
    emit simultaneousDownloadsChanged();
    // Without a record the proxy fields keep their member defaults: off, "http" and empty strings.
    if (s) {
        useProxy_ = s->useProxy.value_or(false);
        proxyType_ = normalizedProxyType(s->proxyType);
        proxyHost_ = s->proxyAddress.value_or(QString());
        proxyPort_ = s->proxyPort.value_or(QString());
        proxyUsername_ = s->proxyUsername.value_or(QString());
        proxyPassword_ = s->proxyPassword.value_or(QString());
    }
    emit proxyChanged();
    // A stored value that cannot be used is pointed out at once; nothing is changed for it.
    setHints(proxyHost_.isEmpty() || isValidProxyHost(proxyHost_.trimmed()) ? QString() : qtTrId("settings_proxy_invalid_host"),
             proxyPort_.isEmpty() || parseProxyPort(proxyPort_) ? QString() : qtTrId("settings_proxy_invalid_port"));
    SettingsController::onInit();
}

void SettingsNetworkController::updateSimultaneousDownloads(int k)
{
    // Only 1 to 5 are accepted. The record is written and saved, then k is passed to the download
    // service if it is still alive.
    if (k < 1 || k > 5)
        return;
    simultaneousDownloads_ = k;
    emit simultaneousDownloadsChanged();
    if (Settings* s = settings())
        s->simultaneousDownload = k;
    saveSettings();
    if (downloads_)
        downloads_->updateConcurrentDl(k);
}

void SettingsNetworkController::setHints(const QString& host, const QString& port)
{
    // One signal covers both hints, and it is emitted only if either changed.
    if (hostHint_ == host && portHint_ == port)
        return;
    hostHint_ = host;
    portHint_ = port;
    emit hintsChanged();
}

void SettingsNetworkController::applyProxy()
{
    // proxyChanged fires even without a record so QML rereads the fields. With a record, all six
    // values are written, saved, then applied together.
    emit proxyChanged();
    Settings* s = settings();
    if (!s)
        return;
    s->useProxy = useProxy_;
    s->proxyType = proxyType_;
    s->proxyAddress = proxyHost_;
    s->proxyPort = proxyPort_;
    s->proxyUsername = proxyUsername_;
    s->proxyPassword = proxyPassword_;
    saveSettings();
    applyProxySettings(*s);
}

bool SettingsNetworkController::setUseProxy(bool value)
{
    // Setting the current value succeeds without saving.
    if (value == useProxy_)
        return true;
    if (value) {
        // Turning on needs a valid trimmed host and a parsable port, and both hints are set
        // together; for example, a bad host with a good port shows only the host hint. Turning off
        // is never checked.
        const bool hostOk = isValidProxyHost(proxyHost_.trimmed());
        const bool portOk = parseProxyPort(proxyPort_).has_value();
        setHints(hostOk ? QString() : qtTrId("settings_proxy_invalid_host"),
                 portOk ? QString() : qtTrId("settings_proxy_invalid_port"));
        if (!hostOk || !portOk) {
            emit proxyChanged();  // the switch goes back to off
            return false;
        }
    }
    useProxy_ = value;
    applyProxy();
    return true;
}

bool SettingsNetworkController::setProxyType(int index)
{
    // Index 0 maps to http and 1 to socks5, as proxyTypeIndex reads it back; other indexes are
    // refused before the type is used.
    const QString type = index == 1 ? kProxyTypeSocks5 : kProxyTypeHttp;
    if (index < 0 || index > 1)
        return false;
    if (type == proxyType_)
        return true;
    proxyType_ = type;
    applyProxy();
    return true;
}

bool SettingsNetworkController::setProxyHost(const QString& host)
{
    // Trimmed before checking and storing, so " proxy.lan " and "proxy.lan" count as the same. A
    // valid host clears only the host hint.
    const QString trimmed = host.trimmed();
    if (!isValidProxyHost(trimmed)) {
        setHints(qtTrId("settings_proxy_invalid_host"), portHint_);
        return false;
    }
    setHints(QString(), portHint_);
    if (trimmed == proxyHost_)
        return true;
    proxyHost_ = trimmed;
    applyProxy();
    return true;
}

bool SettingsNetworkController::setProxyPort(const QString& port)
{
    const auto parsed = parseProxyPort(port);
    if (!parsed) {
        setHints(hostHint_, qtTrId("settings_proxy_invalid_port"));
        return false;
    }
    setHints(hostHint_, QString());
    // Stores the parsed number as text, so any two inputs parsing to the same port compare equal
    // and do not reapply.
    const QString text = QString::number(*parsed);
    if (text == proxyPort_)
        return true;
    proxyPort_ = text;
    applyProxy();
    return true;
}

bool SettingsNetworkController::setProxyUsername(const QString& user)
{
    // No validation: any text is taken, and only an unchanged value skips applyProxy.
    if (user == proxyUsername_)
        return true;
    proxyUsername_ = user;
    applyProxy();
    return true;
}

bool SettingsNetworkController::setProxyPassword(const QString& password)
{
    // Same rule as setProxyUsername: any text is taken, and only an unchanged value skips
    // applyProxy.
    if (password == proxyPassword_)
        return true;
    proxyPassword_ = password;
    applyProxy();
    return true;
}

}  // namespace vorna::ui
