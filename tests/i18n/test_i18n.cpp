// The interface texts: which locale and files a stored language gives, the language list of the
// settings, the completeness of every language, and switching while the program runs.

#include "LogCapture.h"
#include "TestSupport.h"

#include "model/Settings.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/i18n/LanguagesLocales.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

using namespace vorna;

namespace {

// The seven base languages that every check walks through; regional override files such as fr_CA
// are not in this list, and buildCheckRefusesGaps passes the same codes to the script.
const QStringList kLanguages = {"en", "de", "es", "fr", "it", "ja", "pt"};

// Takes a file name without extension, so "vorna_de" becomes <source dir>/i18n/vorna_de.ts.
QString tsPath(const QString& name)
{
    return QDir(test::sourceDir()).filePath(QStringLiteral("i18n/") + name + QStringLiteral(".ts"));
}

// id -> translation of one Linguist file.
QMap<QString, QString> readTs(const QString& path)
{
    QFile file(path);
    // An unreadable file yields an empty map, which makes the key comparisons below fail instead
    // of passing silently.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> texts;
    QXmlStreamReader xml(&file);
    // Holds the id of the most recent <message>, and every <translation> after it is stored under
    // that id; a repeated id keeps the later text.
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("message"))
            id = xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.name() == QLatin1String("translation"))
            texts.insert(id, xml.readElementText());
    }
    return texts;
}

int warnings(const test::LogCapture& logs)
{
    // Counts the captured log lines that carry the AppLocalizations warning prefix; the tests
    // expect exactly one for each refused or partial switch.
    return logs.countContaining(QStringLiteral("WARNING AppLocalizations - "));
}

QString text(const char* id)
{
    // Looks the id up in the installed translators; when none holds it, qtTrId returns the id
    // itself, which is how a missing text shows up here.
    return qtTrId(id);
}

}  // namespace

class TestI18n : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void resolution_data();
    void resolution();
    void lookup_data();
    void lookup();
    void languages();
    void languageTable();
    void everyLanguageHasEveryKey();
    void buildCheckRefusesGaps_data();
    void buildCheckRefusesGaps();
    void missingFiles();
    void switchWhileRunning();
};

// Runs before any other test function, so it sees the state the program starts with.
void TestI18n::initTestCase()
{
    // Nothing chose a language yet: English is in force from the start, not the bare ids.
    QCOMPARE(text("settings_title"), QStringLiteral("Settings"));
    QCOMPARE(text("notenoughdiskspace"), QStringLiteral("Disk space is insufficient for this download."));
    QCOMPARE(AppLocalizations::instance().locale(), QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestI18n::cleanup()
{
    // Runs after each test function and puts the built-in resource folder back, so the empty
    // temporary folder used by missingFiles does not carry over to later tests.
    AppLocalizations::instance().setTranslationsDirectory(QStringLiteral(":/i18n"));
}

void TestI18n::resolution_data()
{
    // Columns are the stored language and country, the expected locale name, whether setLocale
    // reports full success, and two probe texts.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("copyrightTitle");
    QTest::addColumn<QString>("settingsTitle");

    const QString en = QStringLiteral("Copyright");
    const QString fr = QStringLiteral("Droits d'auteur");
    QTest::newRow("en-US") << "en" << "US" << "en_US" << true << en << "Settings";
    QTest::newRow("en-GB reads the English texts") << "en" << "GB" << "en_GB" << true << en << "Settings";
    // No English locale matches AU, so resolution takes the first English locale, en_US.
    QTest::newRow("en-AU: first English locale") << "en" << "AU" << "en_US" << true << en << "Settings";
    QTest::newRow("fr-CA overrides") << "fr" << "CA" << "fr_CA" << true << "Droit de l'entreprise" << "Paramètres";
    QTest::newRow("fr-FR") << "fr" << "FR" << "fr_FR" << true << fr << "Paramètres";
    QTest::newRow("bare fr") << "fr" << "" << "fr_FR" << true << fr << "Paramètres";
    // Belgium has no French locale of its own, so resolution lands on fr_FR.
    QTest::newRow("fr-BE") << "fr" << "BE" << "fr_FR" << true << fr << "Paramètres";
    // The language is trimmed and both codes are matched without regard to case: " FR " with "ca"
    // gives fr_CA.
    QTest::newRow("case and spaces") << " FR " << "ca" << "fr_CA" << true << "Droit de l'entreprise" << "Paramètres";
    QTest::newRow("de-DE") << "de" << "DE" << "de_DE" << true << "Urheberrecht" << "Einstellungen";
    QTest::newRow("withdrawn country DD") << "de" << "DD" << "de_DE" << true << "Urheberrecht" << "Einstellungen";
    QTest::newRow("es-MX") << "es" << "MX" << "es_ES" << true << "Derechos de autor" << "Ajustes";
    QTest::newRow("it-IT") << "it" << "IT" << "it_IT" << true << "Copyright" << "Impostazioni";
    QTest::newRow("pt-PT: Brazilian texts") << "pt" << "PT" << "pt_BR" << true << "Direitos autorais" << "Configurações";
    QTest::newRow("pt-BR") << "pt" << "BR" << "pt_BR" << true << "Direitos autorais" << "Configurações";
    QTest::newRow("ja-JP") << "ja" << "JP" << "ja_JP" << true << "著作権" << "設定";
    // iw is refused like any language without texts: en_US, a false result and one warning.
    QTest::newRow("iw is Hebrew: no texts") << "iw" << "IL" << "en_US" << false << en << "Settings";
    QTest::newRow("he") << "he" << "IL" << "en_US" << false << en << "Settings";
    QTest::newRow("unknown code") << "xx" << "YY" << "en_US" << false << en << "Settings";
    QTest::newRow("empty") << "" << "" << "en_US" << false << en << "Settings";
    // A full tag in the language field is not split into language and country, so it is refused.
    QTest::newRow("a whole tag in the language") << "de-DE" << "" << "en_US" << false << en << "Settings";
    QTest::newRow("anything") << "💥\n\"; rm" << "\x01" << "en_US" << false << en << "Settings";
    QTest::newRow("very long") << QString(100000, QLatin1Char('d')) << "DE" << "en_US" << false << en << "Settings";
}

void TestI18n::resolution()
{
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, locale);
    QFETCH(bool, complete);
    QFETCH(QString, copyrightTitle);
    QFETCH(QString, settingsTitle);

    AppLocalizations& texts = AppLocalizations::instance();
    // Every row starts from Japanese, so that both a change and a fall back to English can be seen
    // in the texts and the signal.
    QVERIFY(texts.setLocale(QStringLiteral("ja"), QStringLiteral("JP")));
    QCOMPARE(text("settings_title"), QStringLiteral("設定"));

    // The spy and the log capture are created after the Japanese switch, so they count only the
    // switch under test.
    QSignalSpy changed(&texts, &AppLocalizations::localeChanged);
    test::LogCapture logs;
    QCOMPARE(texts.setLocale(language, country), complete);
    QCOMPARE(texts.locale().name(), locale);
    QCOMPARE(text("copyright_title"), copyrightTitle);
    QCOMPARE(text("settings_title"), settingsTitle);
    // A refused row logs exactly one warning, and an accepted one logs none.
    QCOMPARE(warnings(logs), complete ? 0 : 1);
    // The signal fires only when the resulting locale differs from the one in force; the ja-JP row
    // switches to the same locale and emits nothing.
    QCOMPARE(changed.count(), locale == QLatin1String("ja_JP") ? 0 : 1);
}

void TestI18n::lookup_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QString>("regional");
    QTest::addColumn<QString>("regionalFile");

    // Columns are the locale, the base file name, the regional name, and the override file for
    // that region, if one exists.
    QTest::newRow("fr-CA") << QLocale("fr_CA") << "vorna_fr" << "fr_CA" << "vorna_fr_CA";
    // fr_FR is a known region but has no override file, so regionalFile stays empty.
    QTest::newRow("fr-FR: no overrides") << QLocale("fr_FR") << "vorna_fr" << "fr_FR" << "";
    // fr_CH is not a supported region, so only the language file is found.
    QTest::newRow("fr-CH: language alone") << QLocale("fr_CH") << "vorna_fr" << "" << "";
    QTest::newRow("en-GB") << QLocale("en_GB") << "vorna_en" << "en_GB" << "";
    QTest::newRow("en-US") << QLocale("en_US") << "vorna_en" << "en_US" << "";
    QTest::newRow("pt-BR") << QLocale("pt_BR") << "vorna_pt" << "pt_BR" << "";
    QTest::newRow("pt-PT") << QLocale("pt_PT") << "vorna_pt" << "" << "";
    QTest::newRow("de-AT") << QLocale("de_AT") << "vorna_de" << "" << "";
    QTest::newRow("ja-JP") << QLocale("ja_JP") << "vorna_ja" << "ja_JP" << "";
    QTest::newRow("iw is Hebrew") << QLocale("iw_IL") << "" << "" << "";
    // Neither iw_IL nor the C locale has a language file, so isValid() must be false.
    QTest::newRow("C") << QLocale::c() << "" << "" << "";
}

void TestI18n::lookup()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, languageFile);
    QFETCH(QString, regional);
    QFETCH(QString, regionalFile);

    const LocalizationFiles files = lookupAppLocalizations(locale);
    QCOMPARE(files.languageFile, languageFile);
    QCOMPARE(files.regional, regional);
    QCOMPARE(files.regionalFile, regionalFile);
    // The files count as valid exactly when a language file was found, whatever the regional
    // fields hold.
    QCOMPARE(files.isValid(), !languageFile.isEmpty());
}

void TestI18n::languages()
{
    const QList<SettingItem> items = LanguagesLocales::getLanguages();
    QStringList shown;
    QStringList codes;
    for (const SettingItem& item : items) {
        shown << item.displayName;
        codes << item.languageCode + QLatin1Char('-') + item.countryCode;
    }
    // The order of the list is checked as well, not only its contents.
    QCOMPARE(shown, QStringList({"English (US)", "English (GB)", "Français (FR)", "Français (CA)", "Deutsch (DE)",
                                 "Español (ES)", "Italiano (IT)", "Português (BR)", "日本語 (JP)"}));
    QCOMPARE(codes, QStringList({"en-US", "en-GB", "fr-FR", "fr-CA", "de-DE", "es-ES", "it-IT", "pt-BR", "ja-JP"}));

    // Every supported locale resolves to itself: the list and the resolution agree.
    for (const SettingItem& item : items)
        QCOMPARE(resolveAppLocale(item.languageCode, item.countryCode).name(),
                 item.languageCode + QLatin1Char('_') + item.countryCode);

    // A locale without a country shows the bare native name; one the table lacks is refused.
    QCOMPARE(LanguagesLocales::getLanguages({QLocale(QLocale::Italian, QLocale::AnyTerritory)}).size(), 1);
    // Dzongkha is missing from the language table, so building its entry throws LanguageKeyError
    // instead of returning a nameless item.
    QVERIFY_THROWS_EXCEPTION(LanguageKeyError, LanguagesLocales::getLanguages({QLocale(QLocale::Dzongkha)}));
}

void TestI18n::languageTable()
{
    const auto table = LanguagesLocales::languageTable();
    // The table holds exactly 182 entries.
    QCOMPARE(qsizetype(table.size()), qsizetype(182));
    // Sorted and unique, since look-ups search it by halves.
    for (size_t i = 1; i < table.size(); ++i)
        QVERIFY2(qstrcmp(table[i - 1].code, table[i].code) < 0, table[i].code);
    for (const auto& entry : table) {
        // Each code is two letters long, both of its names are non-empty, and a look-up of that
        // same code finds it.
        QCOMPARE(qstrlen(entry.code), size_t(2));
        QVERIFY2(qstrlen(entry.name) > 0 && qstrlen(entry.nativeName) > 0, entry.code);
        QVERIFY(LanguagesLocales::findLanguage(QString::fromLatin1(entry.code)).has_value());
    }
    // Unknown and empty codes both give an empty optional.
    QVERIFY(!LanguagesLocales::findLanguage(QStringLiteral("xx")));
    QVERIFY(!LanguagesLocales::findLanguage(QStringLiteral("")));
    const QMap<QString, QString> natives = {{"en", "English"}, {"fr", "Français"},  {"de", "Deutsch"},
                                            {"es", "Español"}, {"it", "Italiano"}, {"pt", "Português"},
                                            {"ja", "日本語"}};
    // Native names are stored as UTF-8 bytes and are compared after decoding.
    for (auto it = natives.begin(); it != natives.end(); ++it)
        QCOMPARE(QString::fromUtf8(LanguagesLocales::findLanguage(it.key())->nativeName), it.value());
}

void TestI18n::everyLanguageHasEveryKey()
{
    // The English source file is the reference set of ids for every other language.
    const QMap<QString, QString> english = readTs(tsPath(QStringLiteral("vorna_en")));
    // A lower bound of 107 ids catches an empty or cut-short read, since readTs returns an empty
    // map when it fails.
    QVERIFY(english.size() >= 107);
    for (const QString& language : kLanguages) {
        // The compiled file that ships, read on its own, answers every id with a text of its own.
        QTranslator translator;
        QVERIFY2(translator.load(QStringLiteral(":/i18n/vorna_") + language + QStringLiteral(".qm")),
                 qPrintable(language));
        const QMap<QString, QString> source = readTs(tsPath(QStringLiteral("vorna_") + language));
        // QMap keys come out sorted, so this compares the two id sets one for one.
        QCOMPARE(source.keys(), english.keys());
        for (auto it = english.begin(); it != english.end(); ++it) {
            // Ids are looked up with an empty context, which is where qtTrId ids are stored.
            const QString translated = translator.translate(nullptr, it.key().toUtf8().constData());
            QVERIFY2(!translated.isEmpty(), qPrintable(language + QLatin1Char(' ') + it.key()));
            // The compiled text must equal the text in the source file, so a stale .qm file is
            // caught.
            QCOMPARE(translated, source.value(it.key()));
        }
    }
    // Regional files hold overrides only: fr-CA rewords exactly two texts.
    const QMap<QString, QString> canada = readTs(tsPath(QStringLiteral("vorna_fr_CA")));
    QCOMPARE(canada.keys(), QStringList({"copyright_title", "settings_open_automatically_subtitle"}));
    QCOMPARE(canada.value("settings_open_automatically_subtitle"),
             QStringLiteral("Ouvrir Vorna Téléchargeur automatiquement au démarrage de l'ordinateur"));
}

void TestI18n::buildCheckRefusesGaps_data()
{
    // The from text is replaced by the to text in the German file only; fault is the message
    // expected on standard error, and an empty fault means the check must pass.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("fault");

    QTest::newRow("intact") << "" << "" << "";
    // Renaming the message makes the check report the original id as missing.
    QTest::newRow("missing key") << "<message id=\"state_paused\">" << "<message id=\"state_paused_gone\">"
                                 << "vorna_de.ts: state_paused: missing";
    QTest::newRow("unfinished") << "<translation>Pausiert</translation>"
                                << "<translation type=\"unfinished\">Pausiert</translation>"
                                << "state_paused: translation is unfinished";
    QTest::newRow("empty") << "<translation>Pausiert</translation>" << "<translation></translation>"
                           << "state_paused: translation is empty";
    // Changing the German <source> makes it differ from the English text, which the check reports
    // as a stale translation.
    QTest::newRow("stale English") << "<source>Paused</source>" << "<source>Pause</source>"
                                   << "state_paused: translates an old English text";
}

void TestI18n::buildCheckRefusesGaps()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, fault);

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 the script cannot run, so the test is skipped instead of failed.
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& language : kLanguages) {
        const QString name = QStringLiteral("vorna_") + language + QStringLiteral(".ts");
        QByteArray content = test::readFile(tsPath(QStringLiteral("vorna_") + language));
        if (language == QLatin1String("de") && !from.isEmpty()) {
            // The replaced text must be present, so a row cannot pass because nothing was changed.
            QVERIFY(content.contains(from.toUtf8()));
            content.replace(from.toUtf8(), to.toUtf8());
        }
        test::writeFile(dir.filePath(name), content);
    }
    QProcess check;
    check.start(python, {QDir(test::sourceDir()).filePath(QStringLiteral("scripts/check_translations.py")), "--ts-dir",
                         dir.path(), "--languages", "en", "de", "es", "fr", "it", "ja", "pt"});
    // Allows the script 30 seconds.
    QVERIFY(check.waitForFinished(30000));
    const QString errors = QString::fromUtf8(check.readAllStandardError());
    if (fault.isEmpty()) {
        QCOMPARE(check.exitCode(), 0);
    } else {
        // A fault must end the script with exit code 1 and name the expected problem in its error
        // output.
        QCOMPARE(check.exitCode(), 1);
        QVERIFY2(errors.contains(fault), qPrintable(errors));
    }
}

void TestI18n::missingFiles()
{
    AppLocalizations& texts = AppLocalizations::instance();
    // Starts from English read from the resources, before the folder is switched.
    QVERIFY(texts.setLocale(QStringLiteral("en"), QStringLiteral("US")));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The empty temporary folder becomes the translations folder; cleanup puts the resource folder
    // back afterwards.
    texts.setTranslationsDirectory(dir.path());
    {
        // No German file: English, with one warning.
        test::LogCapture logs;
        // Without vorna_de.qm the switch is refused and the English locale and texts stay in
        // force.
        QVERIFY(!texts.setLocale(QStringLiteral("de"), QStringLiteral("DE")));
        QCOMPARE(warnings(logs), 1);
        QCOMPARE(texts.locale().name(), QStringLiteral("en_US"));
        QCOMPARE(text("settings_title"), QStringLiteral("Settings"));
    }
    {
        // A French file without its Canadian overrides: French, with one warning.
        QVERIFY(QFile::copy(QStringLiteral(":/i18n/vorna_fr.qm"), dir.filePath(QStringLiteral("vorna_fr.qm"))));
        test::LogCapture logs;
        // The French base file loads but the Canadian override file is missing, so the call
        // reports false while still keeping fr_CA with the plain French texts.
        QVERIFY(!texts.setLocale(QStringLiteral("fr"), QStringLiteral("CA")));
        QCOMPARE(warnings(logs), 1);
        QCOMPARE(texts.locale().name(), QStringLiteral("fr_CA"));
        QCOMPARE(texts.files().regionalFile, QString());
        QCOMPARE(text("settings_title"), QStringLiteral("Paramètres"));
        QCOMPARE(text("copyright_title"), QStringLiteral("Droits d'auteur"));
    }
    {
        // A damaged file counts as missing.
        test::writeFile(dir.filePath(QStringLiteral("vorna_it.qm")), QByteArray("not a translation file"));
        test::LogCapture logs;
        // A file that does not load as a translation is treated like a missing one, which means
        // English and one warning.
        QVERIFY(!texts.setLocale(QStringLiteral("it"), QStringLiteral("IT")));
        QCOMPARE(warnings(logs), 1);
        QCOMPARE(text("settings_title"), QStringLiteral("Settings"));
    }
}

void TestI18n::switchWhileRunning()
{
    // The settings switch the language through the interface hook, as the settings screen does.
    installLocaleHook();
    // installLocaleHook must have set the hook, or the calls below would have nothing to call.
    QVERIFY(interfaceHooks().applyLocale);
    QSignalSpy changed(&AppLocalizations::instance(), &AppLocalizations::localeChanged);

    interfaceHooks().applyLocale(QStringLiteral("de"), QStringLiteral("DE"));
    QCOMPARE(text("btn_start_download"), QStringLiteral("Download starten"));
    QCOMPARE(text("state_error"), QStringLiteral("Fehler"));

    interfaceHooks().applyLocale(QStringLiteral("fr"), QStringLiteral("CA"));
    QCOMPARE(text("copyright_title"), QStringLiteral("Droit de l'entreprise"));
    QCOMPARE(text("btn_start_download"), QStringLiteral("Lancer le téléchargement"));

    // Back to English: nothing of French or of its Canadian overrides is left over.
    interfaceHooks().applyLocale(QStringLiteral("en"), QStringLiteral("GB"));
    QCOMPARE(text("copyright_title"), QStringLiteral("Copyright"));
    QCOMPARE(text("btn_start_download"), QStringLiteral("Start download"));
    // Three switches (de_DE, fr_CA, en_GB) give three signals; the Japanese switch below comes
    // after the count.
    QCOMPARE(changed.count(), 3);

    interfaceHooks().applyLocale(QStringLiteral("ja"), QStringLiteral("JP"));
    QCOMPARE(text("state_ready"), QStringLiteral("完了"));
    // Clears the hook so that nothing that runs later calls into it.
    interfaceHooks().applyLocale = nullptr;
}

// The guiless main creates a QCoreApplication, which is enough for the translators and the signal
// spies.
QTEST_GUILESS_MAIN(TestI18n)
#include "test_i18n.moc"
