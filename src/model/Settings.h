#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>

namespace vorna {

// A stored settings record that cannot be read back: not JSON, or a field of the wrong type.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ThemeMode { system, light, dark };

// "ThemeMode.system", "ThemeMode.light", "ThemeMode.dark": the stored form.
QString themeModeText(ThemeMode mode);

// What the running interface does when the theme or the language changes. The UI installs these;
// until then they do nothing.
struct InterfaceHooks {
    std::function<void(ThemeMode)> applyThemeMode;
    std::function<void(const QString& language, const QString& country)> applyLocale;
};
InterfaceHooks& interfaceHooks();

// Locale codes as the device reports them, with withdrawn codes replaced by their successors
// ("iw" -> "he", "BU" -> "MM"). The country is empty when the locale names none.
QString currentLanguageCode(const QString& code);
QString currentCountryCode(const QString& code);
QString deviceLanguageCode(const QLocale& locale = QLocale::system());
QString deviceCountryCode(const QLocale& locale = QLocale::system());

// The user's settings, persisted as one JSON object under the store key "settings". Every field
// may be empty; keys and their order are those of the stored object.
class Settings {
public:
    using Json = nlohmann::ordered_json;

    std::optional<int> settingsVersion;
    std::optional<bool> openWithOS;
    std::optional<QString> thememode;
    std::optional<QString> language;
    std::optional<QString> country;
    std::optional<QString> defaultAudioFormat;
    std::optional<QString> storageLocation;
    std::optional<QString> directoryStructure;
    std::optional<QString> fileStructure;
    std::optional<int> simultaneousDownload;
    std::optional<QString> bandwidthLimit;
    std::optional<bool> useProxy;
    std::optional<QString> proxyAddress;
    std::optional<QString> proxyPort;
    std::optional<QString> proxyType;
    std::optional<QString> proxyUsername;
    std::optional<QString> proxyPassword;
    std::optional<bool> coverDownload;
    std::optional<bool> goodiesDownload;
    std::optional<bool> isFirstLaunch;
    std::optional<QString> lastToken;

    static const QString defaultDirectoryStructure;
    static const QString defaultFileStructure;

    // All keys in order, empty fields as null.
    Json toMap() const;
    QString toJson() const;
    // Each key is optional; a present value of the wrong JSON type throws SettingsError. With
    // `ignored`, such a field reads as empty instead and its complaint (key and types, never the
    // value) is appended there; a text that is not a JSON object still throws.
    static Settings fromMap(const Json& map, QStringList* ignored = nullptr);
    static Settings fromJson(const QString& json, QStringList* ignored = nullptr);

    // Empty gives light. A text that names no theme (say, one written by a newer version) gives
    // system, the choice of a new installation, rather than forcing a look on the user.
    // Empty or unknown: light.
    ThemeMode getThemeMode() const;
    // Whether "thememode" is empty or one of the texts we write.
    bool isKnownThemeMode() const;
    // Switches the running interface and stores the choice (the caller saves).
    void setThemeMode(ThemeMode mode);

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace vorna
