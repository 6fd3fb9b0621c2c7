/*
 * Exercises the Settings record's JSON form and its helpers. toJson writes every field in a fixed
 * key order, with null for unset ones, and fromJson reads that text back. A strict parse throws a
 * SettingsError that names the offending key. A lenient parse, given a list, drops the bad field,
 * records it and keeps the rest. Further tests check that the stored theme text maps to a
 * ThemeMode, that setThemeMode goes through the interface hook, and that language and country
 * codes are normalized from strings and locales. Each data-driven test pairs a _data function that
 * fills columns with a body that fetches them row by row.
 */
#include "model/Settings.h"

#include <QtTest>

using vorna::Settings;
using vorna::SettingsError;
using vorna::ThemeMode;
using Json = Settings::Json;

// Registers these types with the meta-type system so they can serve as QTest data columns read
// back by QFETCH.
Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void emptyRecordHasAllKeysInOrderAsNull()
    {
        // A default record writes every key as null, in declaration order, so a renamed, missing
        // or reordered key shows up as a text mismatch.
        const QString expected = QStringLiteral(
            "{\"settingsVersion\":null,\"openWithOS\":null,\"thememode\":null,\"language\":null,\"country\":null,"
            "\"defaultAudioFormat\":null,\"storageLocation\":null,\"directoryStructure\":null,\"fileStructure\":null,"
            "\"simultaneousDownload\":null,\"bandwidthLimit\":null,\"useProxy\":null,\"proxyAddress\":null,"
            "\"proxyPort\":null,\"proxyType\":null,\"proxyUsername\":null,\"proxyPassword\":null,\"coverDownload\":null,"
            "\"goodiesDownload\":null,\"isFirstLaunch\":null,\"lastToken\":null}");
        QCOMPARE(Settings().toJson(), expected);
        // Both the all-null text and an empty object parse to a default record, so an absent key
        // and a null key read the same.
        QCOMPARE(Settings::fromJson(expected), Settings());
        QCOMPARE(Settings::fromJson("{}"), Settings());
    }

    void roundTripKeepsEveryField()
    {
        Settings s;
        s.settingsVersion = 1;
        s.openWithOS = true;
        s.thememode = "ThemeMode.dark";
        s.language = "de";
        s.country = "AT";
        s.defaultAudioFormat = "FLAC CD";
        s.storageLocation = QString::fromUtf8("C:/Users/J\xc3\xb6rg/Music");
        s.directoryStructure = Settings::defaultDirectoryStructure;
        s.fileStructure = Settings::defaultFileStructure;
        s.simultaneousDownload = 5;
        s.bandwidthLimit = "100";
        s.useProxy = true;
        s.proxyAddress = "proxy.local";
        s.proxyPort = "3128";
        s.proxyType = "socks5";
        s.proxyUsername = "me";
        // Set to an empty string rather than left unset: the round trip must keep "" as text and
        // not turn it into null.
        s.proxyPassword = "";
        s.coverDownload = false;
        s.goodiesDownload = false;
        s.isFirstLaunch = false;
        s.lastToken = "abc";
        // Both the records and their re-serialized texts must match, so the output must also be
        // stable across a second pass.
        const Settings back = Settings::fromJson(s.toJson());
        QCOMPARE(back, s);
        QCOMPARE(back.toJson(), s.toJson());
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        // Each row gives a text and the key the error must name. Rows where the whole text is
        // unusable (not an object, broken JSON) name "settings" instead of a field.
        QTest::newRow("integer as text") << "{\"settingsVersion\":\"1\"}" << "settingsVersion";
        QTest::newRow("integer with fraction") << "{\"simultaneousDownload\":2.0}" << "simultaneousDownload";
        QTest::newRow("integer too large") << "{\"simultaneousDownload\":4294967296}" << "simultaneousDownload";
        QTest::newRow("boolean as integer") << "{\"openWithOS\":1}" << "openWithOS";
        QTest::newRow("boolean as text") << "{\"coverDownload\":\"true\"}" << "coverDownload";
        QTest::newRow("text as number") << "{\"proxyPort\":8080}" << "proxyPort";
        QTest::newRow("text as object") << "{\"language\":{}}" << "language";
        // A valid field comes before the bad one, so the lenient read below can check that it is
        // kept.
        QTest::newRow("late bad field") << "{\"settingsVersion\":1,\"lastToken\":false}" << "lastToken";
        QTest::newRow("not an object") << "[]" << "settings";
        QTest::newRow("not JSON") << "{\"settingsVersion\":1" << "settings";
    }
    void wrongTypesFail()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        try {
            Settings::fromJson(json);
            QFAIL("accepted");
        } catch (const SettingsError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(key), e.what());
        }

        // Read leniently, the bad field alone is dropped and named; a text that is no record
        // at all still fails.
        QStringList ignored;
        try {
            const Settings s = Settings::fromJson(json, &ignored);
            // For the "settings" rows, returning here at all fails the test: such texts must still
            // throw, even when read leniently.
            QVERIFY(key != "settings");
            QCOMPARE(ignored.size(), 1);
            QVERIFY2(ignored.first().startsWith("\"" + key + "\": "), qPrintable(ignored.first()));
            // The dropped field is left null in the result, and ignored holds exactly one entry,
            // in the form "\"key\": ...".
            QVERIFY(s.toMap()[key.toStdString()].is_null());
            // Only the "late bad field" row gets this far with the substring present. In "integer
            // as text" the 1 is quoted, and "not JSON" throws first.
            if (json.contains("\"settingsVersion\":1"))
                QCOMPARE(s.settingsVersion, std::optional<int>(1));
        } catch (const SettingsError&) {
            QCOMPARE(key, QStringLiteral("settings"));
        }
    }

    void themeMode_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<ThemeMode>("mode");
        // Absent, empty, unknown or unprefixed text all fall back to light. Only the three known
        // names with the "ThemeMode." prefix map to their modes.
        QTest::newRow("empty") << std::optional<QString>() << ThemeMode::light;
        QTest::newRow("empty text") << std::optional<QString>("") << ThemeMode::light;
        QTest::newRow("system") << std::optional<QString>("ThemeMode.system") << ThemeMode::system;
        QTest::newRow("light") << std::optional<QString>("ThemeMode.light") << ThemeMode::light;
        QTest::newRow("dark") << std::optional<QString>("ThemeMode.dark") << ThemeMode::dark;
        QTest::newRow("unknown") << std::optional<QString>("ThemeMode.sepia") << ThemeMode::light;
        QTest::newRow("no prefix") << std::optional<QString>("dark") << ThemeMode::light;
    }
    void themeMode()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(ThemeMode, mode);
        Settings s;
        s.thememode = stored;
        QCOMPARE(s.getThemeMode(), mode);
    }

    void setThemeModeAppliesAndStores()
    {
        QList<ThemeMode> applied;
        // The lambda captures applied by reference. It is cleared before the comparisons, because
        // a failing QCOMPARE returns early and would otherwise leave the hook pointing into this
        // finished frame.
        vorna::interfaceHooks().applyThemeMode = [&](ThemeMode m) { applied << m; };
        Settings s;
        s.setThemeMode(ThemeMode::dark);
        vorna::interfaceHooks().applyThemeMode = nullptr;
        QCOMPARE(s.thememode, std::optional<QString>("ThemeMode.dark"));
        QCOMPARE(applied, QList<ThemeMode>{ThemeMode::dark});
    }

    void deviceCodes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("expectedLanguage");
        QTest::addColumn<QString>("expectedCountry");
        // The first row passes current codes through unchanged. The rest feed withdrawn codes that
        // must become their current replacements, and an empty country stays empty.
        QTest::newRow("current") << "de" << "AT" << "de" << "AT";
        QTest::newRow("hebrew") << "iw" << "IL" << "he" << "IL";
        QTest::newRow("indonesian") << "in" << "ID" << "id" << "ID";
        QTest::newRow("yiddish") << "ji" << "" << "yi" << "";
        QTest::newRow("burma") << "my" << "BU" << "my" << "MM";
        QTest::newRow("east germany") << "de" << "DD" << "de" << "DE";
        QTest::newRow("zaire") << "fr" << "ZR" << "fr" << "CD";
        QTest::newRow("east timor") << "pt" << "TP" << "pt" << "TL";
    }
    void deviceCodes()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, expectedLanguage);
        QFETCH(QString, expectedCountry);
        QCOMPARE(vorna::currentLanguageCode(language), expectedLanguage);
        QCOMPARE(vorna::currentCountryCode(country), expectedCountry);
    }

    void deviceLocale()
    {
        QCOMPARE(vorna::deviceLanguageCode(QLocale("he_IL")), QStringLiteral("he"));
        QCOMPARE(vorna::deviceCountryCode(QLocale("he_IL")), QStringLiteral("IL"));
        // The C locale yields no country, and its language code is expected as "en".
        QCOMPARE(vorna::deviceCountryCode(QLocale::c()), QString());
        QCOMPARE(vorna::deviceLanguageCode(QLocale::c()), QStringLiteral("en"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
