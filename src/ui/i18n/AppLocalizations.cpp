/*
 * Turns a stored language and country into one of the supported locales, works out which
 * translation files show it, and installs them as Qt translators on the application. The singleton
 * keeps three layers: an English translator installed once by ensureEnglish and never removed,
 * then a language translator and an optional regional one that setLocale replaces on each call. A
 * failure drops back one layer, from regional to language or from language to English, and makes
 * setLocale return false. localeChanged fires only when the locale or the chosen files differ from
 * before.
 */
#include "ui/i18n/AppLocalizations.h"

#include "core/Logger.h"
#include "model/Settings.h"
#include "ui/i18n/LanguagesLocales.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

namespace vorna {

namespace {

// Resource folder of the built-in files; lookupAppLocalizations always tests for regional files
// here, whatever folder setTranslationsDirectory later points loading at.
const QString kBuiltIn = QStringLiteral(":/i18n");
const QString kEnglishFile = QStringLiteral("vorna_en");

QLocale englishUs()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Empty for the C and any-language locales, so they match no supported locale; other codes pass
// through currentLanguageCode, as resolveAppLocale's input does, so both sides compare alike.
QString languageCodeOf(const QLocale& locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    return currentLanguageCode(QLocale::languageToCode(locale.language()));
}

QString countryCodeOf(const QLocale& locale)
{
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    return currentCountryCode(QLocale::territoryToCode(locale.territory()));
}

// Stored values are shown in the log, but a store file may hold anything: keep the record short.
QString shown(const QString& value)
{
    // A 50-character value is logged as its first 40 characters followed by "...".
    return value.size() > 40 ? value.left(40) + QStringLiteral("...") : value;
}

Logger log()
{
    return getLogger(QStringLiteral("AppLocalizations"));
}

}  // namespace

LocalizationFiles lookupAppLocalizations(const QLocale& locale)
{
    const QString language = languageCodeOf(locale);
    const QString country = countryCodeOf(locale);
    LocalizationFiles files;
    // The first supported locale of the same language sets languageFile, and the scan stops only
    // on a same-country match. For fr_BE neither fr_FR nor fr_CA matches, so the result is
    // vorna_fr with no regional part; for fr_CA the scan stops there and adds vorna_fr_CA when
    // that file exists.
    for (const QLocale& supported : LanguagesLocales::getSupportedLocales()) {
        if (languageCodeOf(supported) != language)
            continue;
        files.languageFile = QStringLiteral("vorna_") + language;
        if (countryCodeOf(supported) == country) {
            files.regional = language + QLatin1Char('_') + country;
            // Only regions that word something differently ship a file of their own.
            const QString regionalFile = QStringLiteral("vorna_") + files.regional;
            if (QFile::exists(kBuiltIn + QLatin1Char('/') + regionalFile + QStringLiteral(".qm")))
                files.regionalFile = regionalFile;
            break;
        }
    }
    return files;
}

QLocale resolveAppLocale(const QString& language, const QString& country, bool* supported)
{
    const QString lang = currentLanguageCode(language.trimmed().toLower());
    const QString ctry = currentCountryCode(country.trimmed().toUpper());
    const QList<QLocale> locales = LanguagesLocales::getSupportedLocales();
    const QLocale* sameLanguage = nullptr;
    // An exact pair wins at once, otherwise the first locale of the same language is kept. " FR"
    // with "ca" is trimmed and recased to fr and CA and resolves to fr_CA; "fr" with "BE" resolves
    // to fr_FR; a language that no supported locale has gives English (US).
    for (const QLocale& candidate : locales) {
        if (languageCodeOf(candidate) != lang)
            continue;
        if (countryCodeOf(candidate) == ctry) {
            sameLanguage = &candidate;
            break;
        }
        if (!sameLanguage)
            sameLanguage = &candidate;
    }
    if (supported)
        *supported = sameLanguage != nullptr;
    return sameLanguage ? *sameLanguage : englishUs();
}

AppLocalizations::AppLocalizations()
    : locale_(englishUs()), files_(lookupAppLocalizations(englishUs())), directory_(kBuiltIn)
{
}

AppLocalizations::~AppLocalizations() = default;

AppLocalizations& AppLocalizations::instance()
{
    // Never destroyed: translators stay installed until the application object goes away.
    static AppLocalizations* localizations = new AppLocalizations;
    return *localizations;
}

std::unique_ptr<QTranslator> AppLocalizations::load(const QString& directory, const QString& file) const
{
    // QTranslator would fall back from "vorna_fr_CA" to "vorna_fr" on its own; a regional file
    // must be that file or nothing.
    const QString path = directory + QLatin1Char('/') + file + QStringLiteral(".qm");
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // A file that loads but holds no messages counts as unreadable, so the caller falls back
    // instead of installing an empty layer.
    if (!translator->load(path) || translator->isEmpty())
        return nullptr;
    return translator;
}

void AppLocalizations::ensureEnglish()
{
    // Without an application object nothing is loaded and english_ stays null, as it does after a
    // failed load, so a later call tries again.
    if (english_ || !QCoreApplication::instance())
        return;
    english_ = load(kBuiltIn, kEnglishFile);
    if (!english_) {
        log()->error("The English texts are missing from this build; the interface shows text ids");
        return;
    }
    QCoreApplication::installTranslator(english_.get());
}

bool AppLocalizations::setLocale(const QString& language, const QString& country)
{
    ensureEnglish();

    bool supported = false;
    QLocale target = resolveAppLocale(language, country, &supported);
    LocalizationFiles files = lookupAppLocalizations(target);
    bool complete = supported;
    if (!supported) {
        log()->warn("No texts for the language \"{}\" (country \"{}\"); the interface stays in English",
                    shown(language), shown(country));
    }

    // English lies under every language, so the English file itself needs nothing on top.
    std::unique_ptr<QTranslator> languageTranslator;
    std::unique_ptr<QTranslator> regionalTranslator;
    if (files.languageFile != kEnglishFile) {
        languageTranslator = load(directory_, files.languageFile);
        // An unreadable language file drops the whole choice to English, regional part included,
        // because the files are looked up again for en_US.
        if (!languageTranslator) {
            log()->warn("The texts file {}.qm cannot be read from {}; the interface falls back to English",
                        files.languageFile, directory_);
            target = englishUs();
            files = lookupAppLocalizations(target);
            complete = false;
        }
    }
    // A regional layer is only tried on top of a loaded language translator; on failure
    // regionalFile is cleared so files_ records what is really installed.
    if (languageTranslator && !files.regionalFile.isEmpty()) {
        regionalTranslator = load(directory_, files.regionalFile);
        if (!regionalTranslator) {
            log()->warn("The texts file {}.qm cannot be read from {}; the texts of {} stay in force",
                        files.regionalFile, directory_, files.languageFile);
            files.regionalFile.clear();
            complete = false;
        }
    }

    // The most recently installed translator answers first: language, then region on top.
    if (regional_)
        QCoreApplication::removeTranslator(regional_.get());
    // Both old layers come out before the new ones go in, so the language file sits above English
    // and the regional file above that; english_ is never touched here.
    if (language_)
        QCoreApplication::removeTranslator(language_.get());
    language_ = std::move(languageTranslator);
    regional_ = std::move(regionalTranslator);
    if (language_)
        QCoreApplication::installTranslator(language_.get());
    if (regional_)
        QCoreApplication::installTranslator(regional_.get());

    // Choosing the same locale again reinstalls the translators but emits nothing.
    const bool changed = target != locale_ || files != files_;
    locale_ = target;
    files_ = files;
    log()->info("Interface texts: {}", target.name());
    if (changed)
        emit localeChanged();
    return complete;
}

QLocale AppLocalizations::locale() const
{
    return locale_;
}

LocalizationFiles AppLocalizations::files() const
{
    return files_;
}

void AppLocalizations::setTranslationsDirectory(const QString& directory)
{
    directory_ = directory;
}

QString AppLocalizations::translationsDirectory() const
{
    return directory_;
}

void installLocaleHook()
{
    // The hook discards setLocale's result; failures show only in the log.
    interfaceHooks().applyLocale = [](const QString& language, const QString& country) {
        AppLocalizations::instance().setLocale(language, country);
    };
}

}  // namespace vorna
