/*
 * Reads and writes the user's settings record as an ordered JSON object, together with the helpers
 * around it: theme mode texts, the UI hooks, and locale codes with withdrawn codes replaced. toMap
 * and fromMap mirror each other key by key in the same order, and toJson and fromJson wrap them
 * with the text conversion. setThemeMode calls the hook from interfaceHooks before storing the new
 * text, so the running interface switches first.
 */
#include "model/Settings.h"

#include "wire/JsonFields.h"
#include "platform/PlatformQt.h"

#include <QHash>

#include <climits>

namespace vorna {

namespace {

using Json = Settings::Json;
using json::optBool;
using json::optText;
using json::textOrNull;

const QString kThemePrefix = QStringLiteral("ThemeMode.");

// The shared reader yields a 64-bit value; this narrows it to the int the fields hold, so a stored
// 3000000000 for simultaneousDownload is refused rather than wrapped.
std::optional<int> optInt(const Json& map, const std::string& key)
{
    const auto value = json::optInt<SettingsError>(map, key);
    if (!value)
        return std::nullopt;
    if (*value < INT_MIN || *value > INT_MAX)
        json::fail<SettingsError>(key, "integer out of range");
    return int(*value);
}

// An empty field becomes JSON null rather than a missing key, so toMap writes every key, just as
// textOrNull does for texts.
Json intOrNull(const std::optional<int>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

Json boolOrNull(const std::optional<bool>& v)
{
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace

// Default folder and file templates in the "|"-separated form that naming::replaceTags fills.
const QString Settings::defaultDirectoryStructure = QStringLiteral("#artist_name#|/|#album_title#|/|#track_disc#|/|");
const QString Settings::defaultFileStructure =
    QStringLiteral("#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|");

QString themeModeText(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::system:
        return kThemePrefix + QStringLiteral("system");
    case ThemeMode::light:
        return kThemePrefix + QStringLiteral("light");
    case ThemeMode::dark:
        return kThemePrefix + QStringLiteral("dark");
    }
    // Reached only for a value outside the three enumerators, which is then stored as system.
    return kThemePrefix + QStringLiteral("system");
}

InterfaceHooks& interfaceHooks()
{
    // A function-local static, so there is one instance for the program, built on first use; both
    // hooks stay empty until the UI assigns them.
    static InterfaceHooks hooks;
    return hooks;
}

QString currentLanguageCode(const QString& code)
{
    // Language subtags withdrawn from the registry, with their replacements.
    static const QHash<QString, QString> replaced = {
        {QStringLiteral("in"), QStringLiteral("id")},   {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},   {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
        {QStringLiteral("aam"), QStringLiteral("aas")}, {QStringLiteral("adp"), QStringLiteral("dz")},
        {QStringLiteral("aue"), QStringLiteral("ktz")}, {QStringLiteral("ayx"), QStringLiteral("nun")},
        {QStringLiteral("bjd"), QStringLiteral("drl")}, {QStringLiteral("ccq"), QStringLiteral("rki")},
        {QStringLiteral("cjr"), QStringLiteral("mom")}, {QStringLiteral("cka"), QStringLiteral("cmr")},
        {QStringLiteral("cmk"), QStringLiteral("xch")}, {QStringLiteral("drh"), QStringLiteral("khk")},
        {QStringLiteral("drw"), QStringLiteral("prs")}, {QStringLiteral("gav"), QStringLiteral("dev")},
        {QStringLiteral("mst"), QStringLiteral("mry")}, {QStringLiteral("myt"), QStringLiteral("mry")},
        {QStringLiteral("tie"), QStringLiteral("ras")}, {QStringLiteral("tkk"), QStringLiteral("twm")},
        {QStringLiteral("tnf"), QStringLiteral("prs")}, {QStringLiteral("ybd"), QStringLiteral("rki")},
        {QStringLiteral("yma"), QStringLiteral("lrr")},
    };
    // value(code, code) returns the code itself when it is not listed, so "de" stays "de" while
    // "iw" becomes "he".
    return replaced.value(code, code);
}

QString currentCountryCode(const QString& code)
{
    static const QHash<QString, QString> replaced = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    // The same lookup for territories: "ZR" becomes "CD", and any code not listed passes through
    // unchanged.
    return replaced.value(code, code);
}

QString deviceLanguageCode(const QLocale& locale)
{
    // The POSIX "C" locale names no language; its messages are English.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    // The code Qt gives for the language goes through the same replacement table as any other
    // code.
    return currentLanguageCode(QLocale::languageToCode(locale.language()));
}

QString deviceCountryCode(const QLocale& locale)
{
    // A locale naming no territory gives an empty text rather than a code.
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    return currentCountryCode(QLocale::territoryToCode(locale.territory()));
}

Json Settings::toMap() const
{
    // Json is nlohmann::ordered_json, which keeps insertion order, so the stored keys appear
    // exactly in the order of these assignments.
    Json m = Json::object();
    m["settingsVersion"] = intOrNull(settingsVersion);
    m["openWithOS"] = boolOrNull(openWithOS);
    m["thememode"] = textOrNull(thememode);
    m["language"] = textOrNull(language);
    m["country"] = textOrNull(country);
    m["defaultAudioFormat"] = textOrNull(defaultAudioFormat);
    m["storageLocation"] = textOrNull(storageLocation);
    m["directoryStructure"] = textOrNull(directoryStructure);
    m["fileStructure"] = textOrNull(fileStructure);
    m["simultaneousDownload"] = intOrNull(simultaneousDownload);
    m["bandwidthLimit"] = textOrNull(bandwidthLimit);
    m["useProxy"] = boolOrNull(useProxy);
    m["proxyAddress"] = textOrNull(proxyAddress);
    m["proxyPort"] = textOrNull(proxyPort);
    m["proxyType"] = textOrNull(proxyType);
    m["proxyUsername"] = textOrNull(proxyUsername);
    m["proxyPassword"] = textOrNull(proxyPassword);
    m["coverDownload"] = boolOrNull(coverDownload);
    m["goodiesDownload"] = boolOrNull(goodiesDownload);
    m["isFirstLaunch"] = boolOrNull(isFirstLaunch);
    m["lastToken"] = textOrNull(lastToken);
    return m;
}

QString Settings::toJson() const
{
    // Produces compact output with no indent and leaves non-ASCII unescaped. Invalid UTF-8 in a
    // text is replaced with U+FFFD instead of making dump throw.
    return QString::fromStdString(toMap().dump(-1, ' ', false, Json::error_handler_t::replace));
}

Settings Settings::fromMap(const Json& map, QStringList* ignored)
{
    // Checked outside the `read` helper, so a value that is not an object throws even when
    // `ignored` is given.
    json::requireObject<SettingsError>(map, "settings");
    Settings s;
    // Strict by default: the first bad field throws. With `ignored`, a bad field stays empty and
    // its complaint is collected, so that one value edited by hand costs only itself.
    const auto read = [&](auto& field, auto reader, const char* key) {
        if (!ignored) {
            field = reader(map, key);
            return;
        }
        try {
            field = reader(map, key);
        } catch (const SettingsError& e) {
            field.reset();
            ignored->append(QString::fromUtf8(e.what()));
        }
    };
    // The typed readers are templates. Wrapping each in a lambda gives `read` a plain callable for
    // its `reader` parameter, with the error type fixed to SettingsError.
    const auto text = [](const Json& m, const char* key) { return optText<SettingsError>(m, key); };
    const auto flag = [](const Json& m, const char* key) { return optBool<SettingsError>(m, key); };
    const auto integer = [](const Json& m, const char* key) { return optInt(m, key); };
    // Each call reads only its own key, so a bad value in one field never touches another field.
    read(s.settingsVersion, integer, "settingsVersion");
    read(s.openWithOS, flag, "openWithOS");
    read(s.thememode, text, "thememode");
    read(s.language, text, "language");
    read(s.country, text, "country");
    read(s.defaultAudioFormat, text, "defaultAudioFormat");
    read(s.storageLocation, text, "storageLocation");
    read(s.directoryStructure, text, "directoryStructure");
    read(s.fileStructure, text, "fileStructure");
    read(s.simultaneousDownload, integer, "simultaneousDownload");
    read(s.bandwidthLimit, text, "bandwidthLimit");
    read(s.useProxy, flag, "useProxy");
    read(s.proxyAddress, text, "proxyAddress");
    read(s.proxyPort, text, "proxyPort");
    read(s.proxyType, text, "proxyType");
    read(s.proxyUsername, text, "proxyUsername");
    read(s.proxyPassword, text, "proxyPassword");
    read(s.coverDownload, flag, "coverDownload");
    read(s.goodiesDownload, flag, "goodiesDownload");
    read(s.isFirstLaunch, flag, "isFirstLaunch");
    read(s.lastToken, text, "lastToken");
    return s;
}

Settings Settings::fromJson(const QString& text, QStringList* ignored)
{
    const QByteArray utf8 = text.toUtf8();
    Json parsed;
    try {
        parsed = json::parseBounded(utf8.constBegin(), utf8.constEnd());
    } catch (const Json::exception& e) {
        throw SettingsError(std::string("settings: not JSON: ") + e.what());
    }
    return fromMap(parsed, ignored);
}

bool Settings::isKnownThemeMode() const
{
    // A missing or empty text counts as known, since getThemeMode gives it a defined result.
    if (!thememode || thememode->isEmpty())
        return true;
    // Only the three exact stored texts match; "ThemeMode.Dark" or a bare "dark" do not.
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (*thememode == themeModeText(mode))
            return true;
    }
    return false;
}

ThemeMode Settings::getThemeMode() const
{
    // No stored choice gives the light theme.
    if (!thememode || thememode->isEmpty())
        return ThemeMode::light;
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (*thememode == themeModeText(mode))
            return mode;
    }
    // A text we never wrote: the same light theme as no choice at all, not whatever the desktop
    // happens to prefer.
    return ThemeMode::light;
}

void Settings::setThemeMode(ThemeMode mode)
{
    // When the UI has installed no hook, only the stored text changes.
    if (const auto& apply = interfaceHooks().applyThemeMode)
        apply(mode);
    // Stored after the hook has run, in the stored form (dark becomes "ThemeMode.dark"); writing
    // the record to disk is left to the caller.
    thememode = themeModeText(mode);
}

}  // namespace vorna
