/*
 * Holds a static table of two-letter language codes with their English and native names, the fixed
 * list of locales the interface supports, and the conversions between them. getLanguages turns
 * each supported locale into a settings entry by finding its language code in the table through
 * findLanguage's binary search and adding the country code. The table is a constexpr array sorted
 * by code, so every LanguageName handed out points into string literals that live as long as the
 * program.
 */
#include "ui/i18n/LanguagesLocales.h"

#include <algorithm>
#include <array>

namespace vorna {

namespace {

// The two-letter language codes with their English and native names. The settings only show
// the native names of the interface languages, but the whole table is kept so that a locale
// added to the supported list finds its name here.
constexpr std::array<LanguageName, 182> kLanguages{{
    {"aa", "Afar", "Afaraf"},
    {"ab", "Abkhaz", "аҧсуа бызшәа"},
    {"ae", "Avestan", "avesta"},
    {"af", "Afrikaans", "Afrikaans"},
    {"ak", "Akan", "Akan"},
    {"am", "Amharic", "አማርኛ"},
    {"an", "Aragonese", "aragonés"},
    {"ar", "Arabic", "العربية"},
    {"as", "Assamese", "অসমীয়া"},
    {"av", "Avaric", "авар мацӀ"},
    {"ay", "Aymara", "aymar aru"},
    {"az", "Azerbaijani", "azərbaycan dili"},
    {"ba", "Bashkir", "башҡорт теле"},
    {"be", "Belarusian", "беларуская мова"},
    {"bg", "Bulgarian", "български език"},
    {"bh", "Bihari", "भोजपुरी"},
    {"bi", "Bislama", "Bislama"},
    {"bm", "Bambara", "bamanankan"},
    {"bn", "Bengali", "বাংলা"},
    {"bo", "Tibetan", "བོད་ཡིག"},
    {"br", "Breton", "brezhoneg"},
    {"bs", "Bosnian", "bosanski jezik"},
    {"ca", "Catalan", "català"},
    {"ce", "Chechen", "нохчийн мотт"},
    {"ch", "Chamorro", "Chamoru"},
    {"co", "Corsican", "corsu"},
    {"cr", "Cree", "ᓀᐦᐃᔭᐍᐏᐣ"},
    {"cs", "Czech", "čeština"},
    {"cu", "Old Church Slavonic", "ѩзыкъ словѣньскъ"},
    {"cv", "Chuvash", "чӑваш чӗлхи"},
    {"cy", "Welsh", "Cymraeg"},
    {"da", "Danish", "dansk"},
    {"de", "German", "Deutsch"},
    {"dv", "Divehi", "ދިވެހި"},
    {"ee", "Ewe", "Eʋegbe"},
    {"el", "Greek", "Ελληνικά"},
    {"en", "English", "English"},
    {"eo", "Esperanto", "Esperanto"},
    {"es", "Spanish", "Español"},
    {"et", "Estonian", "eesti"},
    {"eu", "Basque", "euskara"},
    {"fa", "Persian", "فارسی"},
    {"ff", "Fula", "Fulfulde"},
    {"fi", "Finnish", "suomi"},
    {"fj", "Fijian", "vosa Vakaviti"},
    {"fo", "Faroese", "føroyskt"},
    {"fr", "French", "Français"},
    {"fy", "Western Frisian", "Frysk"},
    {"ga", "Irish", "Gaeilge"},
    {"gd", "Scottish Gaelic", "Gàidhlig"},
    {"gl", "Galician", "galego"},
    {"gn", "Guaraní", "Avañe'ẽ"},
    {"gu", "Gujarati", "ગુજરાતી"},
    {"gv", "Manx", "Gaelg"},
    {"ha", "Hausa", "Hausa"},
    {"he", "Hebrew", "עברית"},
    {"hi", "Hindi", "हिन्दी"},
    {"ho", "Hiri Motu", "Hiri Motu"},
    {"hr", "Croatian", "hrvatski"},
    {"ht", "Haitian", "Kreyòl ayisyen"},
    {"hu", "Hungarian", "magyar"},
    {"hy", "Armenian", "Հայերեն"},
    {"hz", "Herero", "Otjiherero"},
    {"ia", "Interlingua", "Interlingua"},
    {"id", "Indonesian", "Bahasa Indonesia"},
    {"ie", "Interlingue", "Interlingue"},
    {"ig", "Igbo", "Asụsụ Igbo"},
    {"ii", "Nuosu", "ꆈꌠ꒿ Nuosuhxop"},
    {"ik", "Inupiaq", "Iñupiaq"},
    {"io", "Ido", "Ido"},
    {"is", "Icelandic", "íslenska"},
    {"it", "Italian", "Italiano"},
    {"iu", "Inuktitut", "ᐃᓄᒃᑎᑐᑦ"},
    {"ja", "Japanese", "日本語"},
    {"jv", "Javanese", "basa Jawa"},
    {"ka", "Georgian", "ქართული"},
    {"kg", "Kongo", "Kikongo"},
    {"ki", "Kikuyu", "Gĩkũyũ"},
    {"kj", "Kwanyama", "Kuanyama"},
    {"kk", "Kazakh", "қазақ тілі"},
    {"kl", "Kalaallisut", "kalaallisut"},
    {"km", "Khmer", "ភាសាខ្មែរ"},
    {"kn", "Kannada", "ಕನ್ನಡ"},
    {"ko", "Korean", "한국어"},
    {"kr", "Kanuri", "Kanuri"},
    {"ks", "Kashmiri", "कॉशुर"},
    {"ku", "Kurdish", "Kurdî"},
    {"kv", "Komi", "коми кыв"},
    {"kw", "Cornish", "Kernewek"},
    {"ky", "Kyrgyz", "кыргызча"},
    {"la", "Latin", "latine"},
    {"lb", "Luxembourgish", "Lëtzebuergesch"},
    {"lg", "Ganda", "Luganda"},
    {"li", "Limburgish", "Limburgs"},
    {"ln", "Lingala", "lingála"},
    {"lo", "Lao", "ພາສາລາວ"},
    {"lt", "Lithuanian", "lietuvių kalba"},
    {"lu", "Luba-Katanga", "Kiluba"},
    {"lv", "Latvian", "latviešu valoda"},
    {"mg", "Malagasy", "fiteny malagasy"},
    {"mh", "Marshallese", "Kajin M̧ajeļ"},
    {"mi", "Māori", "te reo Māori"},
    {"mk", "Macedonian", "македонски јазик"},
    {"ml", "Malayalam", "മലയാളം"},
    {"mn", "Mongolian", "монгол хэл"},
    {"mr", "Marathi", "मराठी"},
    {"ms", "Malay", "bahasa Melayu"},
    {"mt", "Maltese", "Malti"},
    {"my", "Burmese", "ဗမာစာ"},
    {"na", "Nauruan", "Dorerin Naoero"},
    {"nb", "Norwegian Bokmål", "norsk bokmål"},
    {"nd", "Northern Ndebele", "isiNdebele"},
    {"ne", "Nepali", "नेपाली"},
    {"ng", "Ndonga", "Owambo"},
    {"nl", "Dutch", "Nederlands"},
    {"nn", "Norwegian Nynorsk", "norsk nynorsk"},
    {"no", "Norwegian", "norsk"},
    {"nr", "Southern Ndebele", "isiNdebele"},
    {"nv", "Navajo", "Diné bizaad"},
    {"ny", "Chichewa", "chiCheŵa"},
    {"oc", "Occitan", "occitan"},
    {"oj", "Ojibwe", "ᐊᓂᔑᓈᐯᒧᐎᓐ"},
    {"om", "Oromo", "Afaan Oromoo"},
    {"or", "Oriya", "ଓଡ଼ିଆ"},
    {"os", "Ossetian", "ирон æвзаг"},
    {"pa", "Panjabi", "ਪੰਜਾਬੀ"},
    {"pi", "Pāli", "पाऴि"},
    {"pl", "Polish", "polski"},
    {"ps", "Pashto", "پښتو"},
    {"pt", "Portuguese", "Português"},
    {"qu", "Quechua", "Runa Simi"},
    {"rm", "Romansh", "rumantsch grischun"},
    {"rn", "Kirundi", "Ikirundi"},
    {"ro", "Romanian", "română"},
    {"ru", "Russian", "русский"},
    {"rw", "Kinyarwanda", "Ikinyarwanda"},
    {"sa", "Sanskrit", "संस्कृतम्"},
    {"sc", "Sardinian", "sardu"},
    {"sd", "Sindhi", "सिन्धी"},
    {"se", "Northern Sami", "davvisámegiella"},
    {"sg", "Sango", "yângâ tî sängö"},
    {"si", "Sinhala", "සිංහල"},
    {"sk", "Slovak", "slovenčina"},
    {"sl", "Slovenian", "slovenščina"},
    {"sm", "Samoan", "gagana fa'a Samoa"},
    {"sn", "Shona", "chiShona"},
    {"so", "Somali", "Soomaaliga"},
    {"sq", "Albanian", "Shqip"},
    {"sr", "Serbian", "српски језик"},
    {"ss", "Swati", "SiSwati"},
    {"st", "Southern Sotho", "Sesotho"},
    {"su", "Sundanese", "Basa Sunda"},
    {"sv", "Swedish", "svenska"},
    {"sw", "Swahili", "Kiswahili"},
    {"ta", "Tamil", "தமிழ்"},
    {"te", "Telugu", "తెలుగు"},
    {"tg", "Tajik", "тоҷикӣ"},
    {"th", "Thai", "ไทย"},
    {"ti", "Tigrinya", "ትግርኛ"},
    {"tk", "Turkmen", "Türkmençe"},
    {"tl", "Tagalog", "Wikang Tagalog"},
    {"tn", "Tswana", "Setswana"},
    {"to", "Tonga", "faka Tonga"},
    {"tr", "Turkish", "Türkçe"},
    {"ts", "Tsonga", "Xitsonga"},
    {"tt", "Tatar", "татар теле"},
    {"tw", "Twi", "Twi"},
    {"ty", "Tahitian", "Reo Tahiti"},
    {"ug", "Uyghur", "ئۇيغۇرچە"},
    {"uk", "Ukrainian", "українська"},
    {"ur", "Urdu", "اردو"},
    {"uz", "Uzbek", "Oʻzbek"},
    {"ve", "Venda", "Tshivenḓa"},
    {"vi", "Vietnamese", "Tiếng Việt"},
    {"vo", "Volapük", "Volapük"},
    {"wa", "Walloon", "walon"},
    {"wo", "Wolof", "Wollof"},
    {"xh", "Xhosa", "isiXhosa"},
    {"yi", "Yiddish", "ייִדיש"},
    {"yo", "Yoruba", "Yorùbá"},
    {"za", "Zhuang", "Saɯ cueŋƅ"},
    {"zh", "Chinese", "中文"},
}};

// Qt's own code for the language, with no special case for the C locale and no currentLanguageCode
// mapping, unlike the helper of the same name in AppLocalizations.cpp; each lives in its own
// anonymous namespace.
QString languageCodeOf(const QLocale& locale)
{
    return QLocale::languageToCode(locale.language());
}

QString countryCodeOf(const QLocale& locale)
{
    // A locale built without a territory yields an empty code, so getLanguages adds no bracketed
    // country.
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToCode(locale.territory());
}

}  // namespace

QList<QLocale> LanguagesLocales::getSupportedLocales()
{
    // A new list on every call: nine locales in the order the settings show them. The two English
    // and the two French entries differ only by country, which is what lets resolveAppLocale and
    // lookupAppLocalizations pick a regional variant.
    return {
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::French, QLocale::France),        QLocale(QLocale::French, QLocale::Canada),
        QLocale(QLocale::German, QLocale::Germany),       QLocale(QLocale::Spanish, QLocale::Spain),
        QLocale(QLocale::Italian, QLocale::Italy),        QLocale(QLocale::Portuguese, QLocale::Brazil),
        QLocale(QLocale::Japanese, QLocale::Japan),
    };
}

// Shorthand for the supported list; it throws just as the overload below does if a supported
// language is absent from the table.
QList<SettingItem> LanguagesLocales::getLanguages()
{
    return getLanguages(getSupportedLocales());
}

QList<SettingItem> LanguagesLocales::getLanguages(const QList<QLocale>& locales)
{
    QList<SettingItem> items;
    // One entry per input locale in the same order; nothing is filtered or merged, so two locales
    // of one language both appear.
    items.reserve(locales.size());
    for (const QLocale& locale : locales) {
        const QString language = languageCodeOf(locale);
        const auto entry = findLanguage(language);
        // One unknown language aborts the whole list; no partial result is returned.
        if (!entry)
            throw LanguageKeyError();
        const QString country = countryCodeOf(locale);
        QString displayName = QString::fromUtf8(entry->nativeName);
        // fr_CA becomes language "fr", display "Français (CA)", country "CA"; without a country
        // the display is the native name alone.
        if (!country.isEmpty())
            displayName += QStringLiteral(" (") + country + QLatin1Char(')');
        items.append(SettingItem{language, displayName, country});
    }
    return items;
}

std::span<const LanguageName> LanguagesLocales::languageTable()
{
    // A view of the whole static array, valid for the program's lifetime.
    return kLanguages;
}

std::optional<LanguageName> LanguagesLocales::findLanguage(const QString& code)
{
    // The match is bytewise and case-sensitive against the lower-case table codes, so "FR" finds
    // nothing.
    const QByteArray key = code.toLatin1();
    // The comparator is true while an entry's code sorts before the key, so the iterator stops at
    // the first code not below it. This needs kLanguages in strict byte order of codes. For "fr"
    // it stops on the fr entry; for "fz" it stops on "ga", which fails the check below.
    const auto it = std::lower_bound(kLanguages.begin(), kLanguages.end(), key,
                                     [](const LanguageName& entry, const QByteArray& k) { return k > entry.code; });
    // The end test covers keys past the last code, such as "zu"; the equality test covers keys
    // that fall between two codes.
    if (it == kLanguages.end() || key != it->code)
        return std::nullopt;
    // Returns a copy of the three pointers; the strings they point to are the table's static
    // literals.
    return *it;
}

}  // namespace vorna
