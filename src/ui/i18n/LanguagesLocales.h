#pragma once

#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>

#include <optional>
#include <span>
#include <stdexcept>

namespace vorna {

// One entry of the language list offered in the settings.
struct SettingItem {
    Q_GADGET
    Q_PROPERTY(QString languageCode MEMBER languageCode)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString countryCode MEMBER countryCode)

public:
    QString languageCode;  // lower case, "en"
    QString displayName;   // "English (US)"
    QString countryCode;   // "US"

    friend bool operator==(const SettingItem&, const SettingItem&) = default;
};

// A supported locale whose language is missing from the language table.
class LanguageKeyError : public std::runtime_error {
public:
    LanguageKeyError() : std::runtime_error("Language key incorrect") {}
};

// One ISO 639-1 language: its two-letter code, English name and name in the language itself.
struct LanguageName {
    const char* code;
    const char* name;
    const char* nativeName;
};

class LanguagesLocales {
public:
    // The locales the interface has texts for, in the order the settings list them; the first
    // one is where every unsupported locale ends up.
    static QList<QLocale> getSupportedLocales();

    // One entry per supported locale, in the same order: "English (US)", ..., "日本語 (JP)".
    static QList<SettingItem> getLanguages();
    // Same for any list of locales; throws LanguageKeyError for a language the table lacks.
    static QList<SettingItem> getLanguages(const QList<QLocale>& locales);

    // The language table, 182 entries in code order.
    static std::span<const LanguageName> languageTable();
    static std::optional<LanguageName> findLanguage(const QString& code);
};

}  // namespace vorna

Q_DECLARE_METATYPE(vorna::SettingItem)
