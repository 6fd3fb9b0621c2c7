#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace vorna {

// The translation files that show a supported locale's texts, as names below the translations
// folder without ".qm". English ("vorna_en") lies under every language; a regional file holds only
// the texts its region words differently and lies on top of its language's file.
struct LocalizationFiles {
    QString languageFile;  // "vorna_fr"; empty for a language without texts
    QString regional;      // the regional variant matched, "fr_CA"; empty for a bare language
    QString regionalFile;  // "vorna_fr_CA"; empty when the region words nothing differently

    bool isValid() const { return !languageFile.isEmpty(); }
    friend bool operator==(const LocalizationFiles&, const LocalizationFiles&) = default;
};

// Which files a supported locale reads: its language and country together ("fr" + "CA") when that
// pair is a supported regional variant, otherwise the language alone; nothing for a language
// without texts.
LocalizationFiles lookupAppLocalizations(const QLocale& locale);

// The supported locale that a stored language and country stand for: the same pair, else the
// first supported locale of that language, else English (US). Withdrawn codes count as their
// successors ("iw" is Hebrew). `supported` tells whether the language has texts at all.
QLocale resolveAppLocale(const QString& language, const QString& country, bool* supported = nullptr);

// The texts in force for the whole process: Qt translators installed on the application, which
// qsTrId and qtTrId read. English is installed as soon as the application object exists, so every
// text reads in English until a language is chosen.
class AppLocalizations : public QObject {
    Q_OBJECT

public:
    static AppLocalizations& instance();

    // Switches every text to the locale that `language` and `country` resolve to. Anything that
    // does not resolve to a language with texts, or a translation file that cannot be read, leaves
    // English in force (a regional file that cannot be read leaves its language) with one WARNING
    // record; the result is then false.
    bool setLocale(const QString& language, const QString& country);

    // The supported locale in force (English, US until a language is chosen).
    QLocale locale() const;
    LocalizationFiles files() const;

    // Installs the English texts once; later calls do nothing.
    void ensureEnglish();

    // Folder the language and regional files are read from (":/i18n", the built-in copies).
    void setTranslationsDirectory(const QString& directory);
    QString translationsDirectory() const;

signals:
    // Emitted once the translators of a new locale are in place; views retranslate on it.
    void localeChanged();

private:
    AppLocalizations();
    ~AppLocalizations() override;

    std::unique_ptr<QTranslator> load(const QString& directory, const QString& file) const;

    std::unique_ptr<QTranslator> english_;
    std::unique_ptr<QTranslator> language_;
    std::unique_ptr<QTranslator> regional_;
    QLocale locale_;
    LocalizationFiles files_;
    QString directory_;
};

// Makes the settings' language switch the interface texts.
void installLocaleHook();

}  // namespace vorna
