#pragma once

#include "core/BaseController.h"
#include "ui/i18n/LanguagesLocales.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <optional>

namespace vorna {
class DatabaseService;
class DownloadService;
class Settings;
}  // namespace vorna

namespace vorna::ui {

// What every settings controller shares: the settings record of the database service, the
// language in force, the start-at-log-in and cover/goodies mirrors and the highlighted section.
// A controller shows the values of the record when it started and changes the record (and saves
// it) only when the user changes something, so stored nonsense is shown sanely and left alone.
class SettingsController : public vorna::BaseController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by SettingsBinding")
    Q_PROPERTY(QString selectedLanguage READ selectedLanguageName NOTIFY selectedLanguageChanged)
    Q_PROPERTY(bool openWithOS READ openWithOS NOTIFY openWithOSChanged)
    Q_PROPERTY(int sectionIndex READ sectionIndex WRITE setSectionIndex NOTIFY sectionIndexChanged)
    Q_PROPERTY(bool goodiesDownload READ goodiesDownload NOTIFY goodiesDownloadChanged)
    Q_PROPERTY(bool coverDownload READ coverDownload NOTIFY coverDownloadChanged)
    Q_PROPERTY(bool themeToggle READ themeToggle NOTIFY themeToggleChanged)
    // "1.4.0+12": the program's version and build number; empty until known.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    explicit SettingsController(QObject* parent = nullptr, const QString& loggerName = QStringLiteral("SettingsController"));

    std::optional<SettingItem> selectedLanguage() const { return selectedLanguage_; }
    QString selectedLanguageName() const;
    bool openWithOS() const { return openWithOS_; }
    int sectionIndex() const { return sectionIndex_; }
    void setSectionIndex(int index);
    bool goodiesDownload() const { return goodiesDownload_; }
    bool coverDownload() const { return coverDownload_; }
    bool themeToggle() const { return themeToggle_; }
    static QString versionText();

    // Starts the controller: section 1, then the user's preferences.
    virtual void onInit();
    void _getUserPref();

    // The entry of `languages` for a stored language and country (either case), or English (US).
    static std::optional<SettingItem> matchLanguage(const QList<SettingItem>& languages, const QString& language,
                                                    const QString& country);

    // The start-at-log-in entry's name and the executable it starts.
    static QString startAtLoginName();
    static QString executablePath();

    // Opens an address in the system browser (the legal notice).
    Q_INVOKABLE void openUrl(const QString& url);

signals:
    void selectedLanguageChanged();
    void openWithOSChanged();
    void sectionIndexChanged();
    void goodiesDownloadChanged();
    void coverDownloadChanged();
    void themeToggleChanged();

protected:
    // The record; null when the settings could not be loaded (then nothing is ever saved).
    Settings* settings() const;
    void saveSettings();
    void setSelectedLanguage(const std::optional<SettingItem>& item);
    void setOpenWithOS(bool value);
    void setCoverDownload(bool value);
    void setGoodiesDownload(bool value);
    void flipThemeToggle();

    DatabaseService* db_ = nullptr;

private:
    std::optional<SettingItem> selectedLanguage_;
    bool openWithOS_ = false;
    int sectionIndex_ = 1;
    bool goodiesDownload_ = true;
    bool coverDownload_ = true;
    bool themeToggle_ = false;
};

// Application and interface: start at log-in, theme, language.
class SettingsApplicationPartController : public vorna::ui::SettingsController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by SettingsBinding")
    Q_PROPERTY(QStringList languageItems READ languageItems CONSTANT)
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY selectedLanguageChanged)
    // [{name, picture}] in the order light, dark, system; names in the interface language.
    Q_PROPERTY(QVariantList themeModes READ themeModes NOTIFY themeModesChanged)
    Q_PROPERTY(int themeIndex READ themeIndex NOTIFY themeIndexChanged)

public:
    explicit SettingsApplicationPartController(QObject* parent = nullptr);

    QStringList languageItems() const;
    int languageIndex() const;
    QVariantList themeModes() const { return themeModes_; }
    int themeIndex() const { return themeIndex_; }

    void onInit() override;
    void initLanguages();
    bool getIslaunchpref();

    // 0 light, 1 dark, 2 system for a stored "thememode"; anything else 0.
    static int themeIndexOf(const QString& stored);

    Q_INVOKABLE void updateLanguage(int index);
    Q_INVOKABLE void updateThemeMode(int index);
    Q_INVOKABLE void setLaunchAtStartup(bool value) { launchAtStatupChanged(value); }
    // Completes once the entry is written and the settings saved; a failed entry changes nothing.
    QCoro::Task<bool> launchAtStatupChanged(bool value);

signals:
    void themeModesChanged();
    void themeIndexChanged();

private:
    QList<SettingItem> languages_;
    QVariantList themeModes_;
    int themeIndex_ = 0;
};

// Download: default format, storage location, covers, goodies.
class SettingsDownloadController : public vorna::ui::SettingsController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by SettingsBinding")
    Q_PROPERTY(bool isFirstLaunch READ isFirstLaunch NOTIFY isFirstLaunchChanged)
    Q_PROPERTY(QString selectedFormat READ selectedFormat NOTIFY selectedFormatChanged_)
    Q_PROPERTY(QString storageLocation READ storageLocation NOTIFY storageLocationChanged)
    // [{text, value, heading}]: "Lossless", its formats, "Lossy", its formats.
    Q_PROPERTY(QVariantList formatItems READ formatItems CONSTANT)

public:
    explicit SettingsDownloadController(QObject* parent = nullptr);

    bool isFirstLaunch() const { return isFirstLaunch_; }
    QString selectedFormat() const { return selectedFormat_; }
    QString storageLocation() const { return storageLocation_; }
    QVariantList formatItems() const { return formatItems_; }
    QStringList losslessFormats() const { return lossless_; }
    QStringList lossyFormats() const { return lossy_; }

    void onInit() override;
    void getAudioFormatsCategory();

    Q_INVOKABLE void selectedFormatChanged(const QString& name);
    Q_INVOKABLE void browse() { selectDownloadFolder(); }
    Q_INVOKABLE void setCover(bool value) { dlCoverChanged(value); }
    Q_INVOKABLE void setGoodies(bool value) { dlGoodiesChanged(value); }
    QCoro::Task<void> selectDownloadFolder();
    QCoro::Task<void> dlCoverChanged(bool value);
    QCoro::Task<void> dlGoodiesChanged(bool value);

signals:
    void isFirstLaunchChanged();
    void selectedFormatChanged_();
    void storageLocationChanged();

private:
    bool isFirstLaunch_ = false;
    QString selectedFormat_ = QStringLiteral("FLAC");
    QString storageLocation_;
    QStringList lossless_;
    QStringList lossy_;
    QVariantList formatItems_;
};

// Network: simultaneous downloads and the proxy.
class SettingsNetworkController : public vorna::ui::SettingsController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by SettingsBinding")
    Q_PROPERTY(int simultaneousDownloads READ simultaneousDownloads NOTIFY simultaneousDownloadsChanged)
    Q_PROPERTY(bool useProxy READ useProxy NOTIFY proxyChanged)
    Q_PROPERTY(int proxyTypeIndex READ proxyTypeIndex NOTIFY proxyChanged)
    Q_PROPERTY(QString proxyHost READ proxyHost NOTIFY proxyChanged)
    Q_PROPERTY(QString proxyPort READ proxyPort NOTIFY proxyChanged)
    Q_PROPERTY(QString proxyUsername READ proxyUsername NOTIFY proxyChanged)
    Q_PROPERTY(QString proxyPassword READ proxyPassword NOTIFY proxyChanged)
    // The hint under a refused host or port; empty while the value is fine.
    Q_PROPERTY(QString hostHint READ hostHint NOTIFY hintsChanged)
    Q_PROPERTY(QString portHint READ portHint NOTIFY hintsChanged)

public:
    explicit SettingsNetworkController(QObject* parent = nullptr);

    int simultaneousDownloads() const { return simultaneousDownloads_; }
    bool useProxy() const { return useProxy_; }
    int proxyTypeIndex() const { return proxyType_ == QLatin1String("socks5") ? 1 : 0; }
    QString proxyHost() const { return proxyHost_; }
    QString proxyPort() const { return proxyPort_; }
    QString proxyUsername() const { return proxyUsername_; }
    QString proxyPassword() const { return proxyPassword_; }
    QString hostHint() const { return hostHint_; }
    QString portHint() const { return portHint_; }

    void onInit() override;

    Q_INVOKABLE void updateSimultaneousDownloads(int k);
    // Each returns whether the value was taken (saved and put in force); a refused one leaves
    // the record and the proxy as they were and shows its hint.
    Q_INVOKABLE bool setUseProxy(bool value);
    Q_INVOKABLE bool setProxyType(int index);
    Q_INVOKABLE bool setProxyHost(const QString& host);
    Q_INVOKABLE bool setProxyPort(const QString& port);
    Q_INVOKABLE bool setProxyUsername(const QString& user);
    Q_INVOKABLE bool setProxyPassword(const QString& password);

signals:
    void simultaneousDownloadsChanged();
    void proxyChanged();
    void hintsChanged();

private:
    void applyProxy();
    void setHints(const QString& host, const QString& port);

    QPointer<DownloadService> downloads_;
    int simultaneousDownloads_ = 0;
    bool useProxy_ = false;
    QString proxyType_ = QStringLiteral("http");
    QString proxyHost_;
    QString proxyPort_;
    QString proxyUsername_;
    QString proxyPassword_;
    QString hostHint_;
    QString portHint_;
};

}  // namespace vorna::ui
