// The settings screen's controllers with the real database, download and analytics services in
// a data folder of the test's own: what they show for a stored record, what a change saves, and
// the analytics event each save sends to the loopback server.

#include "core/Deployment.h"
#include "core/FolderPicker.h"
#include "core/Globals.h"
#include "core/NetworkAccess.h"
#include "core/Registry.h"
#include "download/DownloadService.h"
#include "model/ProxySettings.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "platform/PlatformQt.h"
#include "analytics/AnalitycsServiceImpl.h"
#include "ui/settings/SettingsControllers.h"
#include "ui/theme/ThemeManager.h"

#include "ServiceFixture.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QtTest>

#include <nlohmann/json.hpp>

#include <memory>

using namespace vorna;
using namespace vorna::ui;
using vorna::test::HttpRequest;
using vorna::test::HttpResponse;
using Json = nlohmann::ordered_json;

namespace {

// Answers the folder picker as the test says: a folder, or nothing (cancelled).
class ScriptedPicker : public FolderPicker {
public:
    // Stays empty unless a test sets it, so the picker reports a cancel by default;
    // storageLocation sets it before each call to selectDownloadFolder.
    std::optional<QString> answer;
    // Ignores the string it is passed and hands back whatever answer holds at the moment of the
    // call.
    QCoro::Task<std::optional<QString>> pickFolder(const QString&) override { co_return answer; }
};

// init deletes this file before every test, so each start-at-login check begins with no entry from
// an earlier test.
QString autostartEntry()
{
    return vorna::test::testHome() + "/.config/autostart/vorna-downloader.desktop";
}

}  // namespace

// Per test, init makes a new loopback server and points analytics at it, the test body calls start
// and then builds controllers, and cleanup resets the services and the process-wide proxy; a test
// that skips start has no db_ and no store file.
class TestSettingsControllers : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestHttpServer> server_;
    // Shared with setFolderPicker in init, so a test can change answer after the controller exists
    // and the controller sees the new value.
    std::shared_ptr<ScriptedPicker> picker_;
    // Not owned; it points into the registry and is valid only from start until cleanup calls
    // resetServices.
    DatabaseServiceImpl* db_ = nullptr;

    // Holds one JSON object whose "settings" member is the settings record as a JSON string, not
    // as a nested object; stored() undoes both layers.
    QString storeFile() const { return supportDirectoryPath + "/downloader.gs"; }

    // The services afresh, with `record` (a settings object) stored, and the settings loaded.
    void start(const Json& record)
    {
        // Rows of one data-driven test share this folder name, so each row writes the store file
        // again after registration; getSettings below is what loads it.
        test::registerServices(test::testHome() + "/data-" + QTest::currentTestFunction());
        Json file = Json::object();
        // dump() turns the record into a string, matching the string-inside-object layout of the
        // store file.
        file["settings"] = record.dump();
        test::writeFile(storeFile(), QByteArray::fromStdString(file.dump()));
        auto* analytics = Registry::instance().find<AnalitycsServiceImpl>("AnalitycsService");
        // Waits up to 5000 ms so the events of later saves reach the loopback server; on a timeout
        // QVERIFY records the failure and returns from start only, not from the calling test.
        QVERIFY(QTest::qWaitFor([&] { return analytics->isReady(); }, 5000));
        db_ = Registry::instance().find<DatabaseServiceImpl>("DatabaseService");
        // waitFor drives the coroutine to its end through the event loop; a false result fails the
        // test before any controller reads the settings.
        QVERIFY(QCoro::waitFor(db_->getSettings()));
    }

    // A sound record that tests patch key by key: two simultaneous downloads, FLAC, storage at the
    // test home, light theme, first launch over, start at login off.
    static Json record()
    {
        return Json{{"settingsVersion", 1}, {"openWithOS", false}, {"thememode", "ThemeMode.light"},
                    {"language", "en"}, {"country", "US"}, {"defaultAudioFormat", "FLAC"},
                    {"storageLocation", test::testHome().toStdString()}, {"simultaneousDownload", 2},
                    {"coverDownload", true}, {"goodiesDownload", true}, {"isFirstLaunch", false}};
    }

    // The settings as the store file holds them once the pending write is done.
    Json stored()
    {
        // Forces any pending write to the file first; without it the file could still hold the
        // bytes from before the last change.
        db_->store().flushNow();
        const Json file = Json::parse(test::readFile(storeFile()).toStdString());
        // Parses twice: once for the file object, then for the settings string inside it.
        return Json::parse(file["settings"].get<std::string>());
    }

    // The analytics events sent so far, their properties.
    QList<Json> events() const
    {
        // Counts only requests to /track, and from each body only the first array element's
        // properties; a request carrying several events counts once.
        QList<Json> out;
        for (const HttpRequest& r : server_->requests())
            if (r.path == "/track")
                out << Json::parse(r.body.toStdString())[0]["properties"];
        return out;
    }

    // Runs the start of a controller as the binding does.
    template <class T>
    std::unique_ptr<T> controller()
    {
        // Tests read getters only after onInit has run, the same order the binding uses.
        auto c = std::make_unique<T>();
        c->onInit();
        return c;
    }

private slots:
    void initTestCase()
    {
        // Creates the process-wide theme manager once for the whole run, before the hook is
        // installed.
        theme();  // the process-wide theme manager, as the window has it
        installThemeHook();
    }

    void init()
    {
        // A new server for each test, so requests() holds only this test's events.
        server_ = std::make_unique<test::TestHttpServer>();
        server_->serve("/track", HttpResponse::json("{\"status\":1,\"error\":null}"));
        Deployment d = Deployment::defaults();
        // Set in init, before start registers the services, so analytics sends to the loopback
        // server with a token.
        d.analyticsToken = "test-token";
        d.analyticsEndpoint = server_->url("/track");
        Deployment::setCurrent(d);
        picker_ = std::make_shared<ScriptedPicker>();
        setFolderPicker(picker_);
        // No stale entry from an earlier test can be mistaken for one written now.
        QFile::remove(autostartEntry());
    }

    void cleanup()
    {
        // Services go first; the proxy is then set back to the defaults of an empty Settings, so
        // later tests that expect DefaultProxy are not affected by a proxy switched on here.
        test::resetServices();
        applyProxySettings(Settings{});
        server_.reset();
    }

    // The drop-down shows the entry of the stored pair, English (US) for anything else; the
    // store is not touched for it.
    void languageMatching_data()
    {
        // index is the row of the drop-down; shown must also be languageItems() at that index.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("index");
        QTest::newRow("French, Canada") << "fr" << "CA" << QString::fromUtf8("Fran\xC3\xA7" "ais (CA)") << 3;
        QTest::newRow("English, UK") << "en" << "GB" << "English (GB)" << 1;
        QTest::newRow("Japanese") << "ja" << "JP" << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E (JP)") << 8;
        // Stored "DE"/"de" still selects the "Deutsch (DE)" entry at index 4, so the match ignores
        // case in both parts.
        QTest::newRow("either case") << "DE" << "de" << "Deutsch (DE)" << 4;
        QTest::newRow("Portuguese, Portugal: no entry") << "pt" << "PT" << "English (US)" << 0;
        QTest::newRow("language without its country") << "it" << "" << "English (US)" << 0;
        // An overlong code matches nothing and falls to English (US) at index 0, the same as an
        // unknown pair.
        QTest::newRow("300 characters") << QString(300, QLatin1Char('x')) << "US" << "English (US)" << 0;
    }
    void languageMatching()
    {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, shown);
        QFETCH(int, index);
        Json r = record();
        r["language"] = language.toStdString();
        r["country"] = country.toStdString();
        start(r);
        // Bytes taken before the controller opens, so the comparison below catches any rewrite
        // caused by opening the page.
        const QByteArray before = test::readFile(storeFile());
        auto c = controller<SettingsApplicationPartController>();
        QCOMPARE(c->selectedLanguageName(), shown);
        QCOMPARE(c->languageIndex(), index);
        // value() yields an empty string for an index out of range, so a bad index fails the
        // compare instead of crashing.
        QCOMPARE(c->languageItems().value(index), shown);
        // Lets any queued save or analytics send run before the file and the events are checked.
        QCoreApplication::processEvents();
        QCOMPARE(test::readFile(storeFile()), before);
        QVERIFY(events().isEmpty());
    }

    void languageChoiceIsSavedInLowerCase()
    {
        start(record());
        auto c = controller<SettingsApplicationPartController>();
        // Index 8 is the entry of the "Japanese" row of languageMatching; the pair is expected in
        // the store as "ja" and "JP".
        c->updateLanguage(8);
        QCOMPARE(c->selectedLanguageName(), QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E (JP)"));
        const Json s = stored();
        QCOMPARE(s["language"], Json("ja"));
        QCOMPARE(s["country"], Json("JP"));
        // The event is sent asynchronously, so the count is polled for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), 1, 10000);
        QCOMPARE(events().first()["language"], Json("ja"));
    }

    // Only the exact text counts: "thememode.dark" differs just in case and still maps to 0,
    // unlike the language match.
    void themeIndex_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("light") << "ThemeMode.light" << 0;
        QTest::newRow("dark") << "ThemeMode.dark" << 1;
        QTest::newRow("system") << "ThemeMode.system" << 2;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("unknown") << "ThemeMode.sepia" << 0;
        QTest::newRow("another case") << "thememode.dark" << 0;
    }
    void themeIndex()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        Json r = record();
        r["thememode"] = stored.toStdString();
        start(r);
        auto c = controller<SettingsApplicationPartController>();
        QCOMPARE(c->themeIndex(), index);
        // Always three cards; the third card's picture is system_mode.png.
        QCOMPARE(c->themeModes().size(), 3);
        QCOMPARE(c->themeModes().at(2).toMap().value("picture").toString(), QStringLiteral("system_mode.png"));
    }

    // Picking a card stores its mode, puts it in force and reports it.
    void themeCardsStoreTheirMode_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("stored");
        QTest::newRow("light") << 0 << "ThemeMode.light";
        QTest::newRow("dark") << 1 << "ThemeMode.dark";
        QTest::newRow("system") << 2 << "ThemeMode.system";
    }
    void themeCardsStoreTheirMode()
    {
        QFETCH(int, card);
        QFETCH(QString, stored);
        Json r = record();
        // Starts from a mode other than the card's (dark for card 0, light otherwise) so the pick
        // is a real change and gets saved and reported.
        r["thememode"] = card == 0 ? "ThemeMode.dark" : "ThemeMode.light";
        start(r);
        auto c = controller<SettingsApplicationPartController>();
        c->updateThemeMode(card);
        QCOMPARE(c->themeIndex(), card);
        // Checks that the mode is in force in the theme manager, not only stored.
        QCOMPARE(themeModeText(theme().currentTheme()), stored);
        // this-> is needed because the QString named stored hides the member function of that
        // name.
        QCOMPARE(this->stored()["thememode"], Json(stored.toStdString()));
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), 1, 10000);
        QCOMPARE(events().first()["displayMode"], Json(stored.toStdString()));

        // Only cards 0 to 2 exist; index 3 is ignored.
        c->updateThemeMode(3);  // no such card: nothing changes
        QCOMPARE(c->themeIndex(), card);
    }

    // On writes an autostart entry for this executable, off removes it; an entry that starts
    // another program stays. The switch follows the settings, saved before it shows.
    void startAtLogin()
    {
        start(record());
        auto c = controller<SettingsApplicationPartController>();
        // false because the record stores openWithOS as false.
        QVERIFY(!c->getIslaunchpref());
        // The task yields true when the entry was written and the setting saved.
        QVERIFY(QCoro::waitFor(c->launchAtStatupChanged(true)));
        QVERIFY(c->openWithOS());
        // The Exec line must quote this executable's own path; that is also how an entry of
        // another program is told apart.
        QVERIFY(QString::fromUtf8(test::readFile(autostartEntry()))
                    .contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\""));
        QCOMPARE(stored()["openWithOS"], Json(true));

        QVERIFY(QCoro::waitFor(c->launchAtStatupChanged(false)));
        QVERIFY(!QFileInfo::exists(autostartEntry()));
        QCOMPARE(stored()["openWithOS"], Json(false));

        // An entry whose Exec points to a different program; switching off must leave it byte for
        // byte.
        const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=/opt/other/vorna-downloader\n";
        test::writeFile(autostartEntry(), foreign);
        QVERIFY(QCoro::waitFor(c->launchAtStatupChanged(false)));
        QCOMPARE(test::readFile(autostartEntry()), foreign);
        QVERIFY(!c->openWithOS());
        // Three events: on, off, and off again with the other program's entry left in place; each
        // call saves and reports.
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), 3, 10000);
        QCOMPARE(events().at(0)["openWithOS"], Json(true));
    }

    // A start-at-log-in entry that cannot be written leaves the switch and the settings off.
    void startAtLoginFailureClaimsNothing()
    {
        start(record());
        // A file where the autostart folder should be.
        const QString folder = vorna::test::testHome() + "/.config/autostart";
        // Clears a real folder that an earlier test may have left, so the plain file can take its
        // place.
        QDir(folder).removeRecursively();
        test::writeFile(folder, "not a folder");
        // Removes the blocking file when the test ends, so later tests can create the autostart
        // folder.
        const auto restore = qScopeGuard([&] { QFile::remove(folder); });
        auto c = controller<SettingsApplicationPartController>();
        // A single openWithOSChanged emission is expected, telling the switch to fall back to off
        // after the failed write.
        QSignalSpy shown(c.get(), &SettingsController::openWithOSChanged);
        QVERIFY(!QCoro::waitFor(c->launchAtStatupChanged(true)));
        QVERIFY(!c->openWithOS());
        QCOMPARE(shown.count(), 1);  // the switch is told to show "off" again
        QCOMPARE(stored()["openWithOS"], Json(false));
        // Nothing was saved, so nothing is reported.
        QVERIFY(events().isEmpty());
    }

    void formatPicker()
    {
        start(record());
        auto c = controller<SettingsDownloadController>();
        QStringList shown;
        for (const QVariant& item : c->formatItems()) {
            const QVariantMap m = item.toMap();
            // Headings are shown in brackets and formats by their value, giving one flat list to
            // compare.
            shown << (m.value("heading").toBool() ? "[" + m.value("text").toString() + "]" : m.value("value").toString());
        }
        // Two headings, each followed by its formats: four lossless, then two lossy.
        QCOMPARE(shown, QStringList({"[Lossless]", "FLAC", "ALAC", "AIFF", "WAV", "[Lossy]", "MP3", "AAC"}));
    }

    // During the first launch the picker asks for a format; a choice ends the first launch. A
    // format the picker does not offer is not taken.
    void formatChoiceEndsTheFirstLaunch_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("taken");
        QTest::newRow("ALAC") << "ALAC" << true;
        QTest::newRow("MP3") << "MP3" << true;
        QTest::newRow("WMA is not offered") << "WMA" << false;
        QTest::newRow("CD variant is not offered") << "FLAC CD" << false;
        QTest::newRow("heading") << "Lossless" << false;
    }
    void formatChoiceEndsTheFirstLaunch()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, taken);
        Json r = record();
        r["isFirstLaunch"] = true;
        start(r);
        auto c = controller<SettingsDownloadController>();
        // The patched record starts in first launch with FLAC selected.
        QVERIFY(c->isFirstLaunch());
        QCOMPARE(c->selectedFormat(), QStringLiteral("FLAC"));
        // Only a value the picker offers counts: "FLAC CD" is not offered and "Lossless" is a
        // heading's text, so format and first-launch flag both stay as loaded.
        c->selectedFormatChanged(chosen);
        QCOMPARE(c->isFirstLaunch(), !taken);
        QCOMPARE(c->selectedFormat(), taken ? chosen : QStringLiteral("FLAC"));
        const Json s = stored();
        QCOMPARE(s["defaultAudioFormat"], Json(taken ? chosen.toStdString() : "FLAC"));
        QCOMPARE(s["isFirstLaunch"], Json(!taken));
        if (taken) {
            QTRY_COMPARE_WITH_TIMEOUT(events().size(), 1, 10000);
            QCOMPARE(events().first()["defaultFormat"], Json(chosen.toStdString()));
        } else {
            // Gives a wrongly sent event a chance to arrive before checking that none came.
            QCoreApplication::processEvents();
            QVERIFY(events().isEmpty());
        }
    }

    // The folder picker: a chosen folder is stored; a cancel keeps a folder that exists and
    // falls back to the Downloads folder for one that is gone.
    void storageLocation_data()
    {
        QTest::addColumn<QString>("storedFolder");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("expected");  // "DOWNLOADS": the user's Downloads folder
        const QString home = test::testHome();
        // The picker answers with home/Music/Chosen, which becomes the stored folder.
        QTest::newRow("chosen") << home << false << home + "/Music/Chosen";
        QTest::newRow("cancelled, folder exists") << home << true << home;
        QTest::newRow("cancelled, folder gone") << home + "/no/such/folder" << true << "DOWNLOADS";
        // An empty stored folder is handled like one that is gone: a cancel leads to Downloads.
        QTest::newRow("cancelled, nothing stored") << "" << true << "DOWNLOADS";
    }
    void storageLocation()
    {
        QFETCH(QString, storedFolder);
        QFETCH(bool, cancel);
        QFETCH(QString, expected);
        // Data rows are built before the services exist, so the sentinel is swapped for the real
        // Downloads path here.
        if (expected == "DOWNLOADS")
            expected = downloadsDirectory();
        Json r = record();
        r["storageLocation"] = storedFolder.toStdString();
        start(r);
        auto c = controller<SettingsDownloadController>();
        // A folder that is gone is still shown as stored until the picker replaces it.
        QCOMPARE(c->storageLocation(), storedFolder);
        // nullopt stands for a cancel; otherwise the picker returns the folder this row expects.
        picker_->answer = cancel ? std::nullopt : std::optional<QString>(expected);
        QCoro::waitFor(c->selectDownloadFolder());
        QCOMPARE(c->storageLocation(), expected);
        QCOMPARE(stored()["storageLocation"], Json(expected.toStdString()));
        // A save and an event happen only when the folder changed; a cancel over an existing
        // folder keeps it, so zero events are expected.
        const bool saved = expected != storedFolder;
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), saved ? 1 : 0, 10000);
        if (saved)
            QCOMPARE(events().first()["storageLocation"], Json(expected.toStdString()));
    }

    // Cover and goodies switches: the record holds the new value before the switch shows it.
    void coverAndGoodies_data()
    {
        QTest::addColumn<bool>("goodies");
        QTest::newRow("cover") << false;
        QTest::newRow("goodies") << true;
    }
    void coverAndGoodies()
    {
        QFETCH(bool, goodies);
        start(record());
        auto c = controller<SettingsDownloadController>();
        const char* key = goodies ? "goodiesDownload" : "coverDownload";
        // Set only if the change signal fired; it then holds what the store had for the key at
        // that moment.
        std::optional<Json> storedWhenShown;
        const auto onShown = [&] {
            // Reads the in-memory store, not the file, since the file write may still be pending
            // when the signal fires.
            const auto value = db_->store().read("settings");
            storedWhenShown = Json::parse(value->get<std::string>())[key];
        };
        if (goodies)
            connect(c.get(), &SettingsController::goodiesDownloadChanged, this, onShown);
        else
            connect(c.get(), &SettingsController::coverDownloadChanged, this, onShown);
        // Switching from true to false makes a real change, so a save and an event must follow.
        QCoro::waitFor(goodies ? c->dlGoodiesChanged(false) : c->dlCoverChanged(false));
        QCOMPARE(goodies ? c->goodiesDownload() : c->coverDownload(), false);
        QVERIFY(storedWhenShown);
        QCOMPARE(*storedWhenShown, Json(false));
        QCOMPARE(stored()[key], Json(false));
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), 1, 10000);
        QCOMPARE(events().first()[key], Json(false));
        // Each event carries both switches; the one left alone is still true.
        QCOMPARE(events().first()[goodies ? "coverDownload" : "goodiesDownload"], Json(true));
    }

    // A click on 3 shows, saves and hands 3 to the download service.
    void simultaneousDownloads()
    {
        start(record());
        // The count handed to the download service is read back from the registry's instance.
        auto* downloads = Registry::instance().find<DownloadService>("DownloadService");
        auto c = controller<SettingsNetworkController>();
        QCOMPARE(c->simultaneousDownloads(), 2);
        // One click must show 3, save 3 and give 3 to the download service.
        c->updateSimultaneousDownloads(3);
        QCOMPARE(c->simultaneousDownloads(), 3);
        QCOMPARE(downloads->concurrentDownloads(), 3);
        QCOMPARE(stored()["simultaneousDownload"], Json(3));
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), 1, 10000);
        QCOMPARE(events().first()["simultaneousDownload"], Json(3));

        // A value with no button changes nothing in the controller or in the download service.
        c->updateSimultaneousDownloads(6);  // no such button
        QCOMPARE(c->simultaneousDownloads(), 3);
        QCOMPARE(downloads->concurrentDownloads(), 3);
    }

    // The proxy fields: a port that is not 1..65535 or an empty host is refused with a hint and
    // not saved; the switch goes on only with both usable.
    void proxyValidation_data()
    {
        // field picks the setter; taken says whether the value is accepted.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("port 8080") << "port" << "8080" << true;
        QTest::newRow("port http") << "port" << "http" << false;
        QTest::newRow("port 0") << "port" << "0" << false;
        QTest::newRow("port 65536") << "port" << "65536" << false;
        QTest::newRow("port empty") << "port" << "" << false;
        QTest::newRow("host") << "host" << "proxy.lan" << true;
        QTest::newRow("host empty") << "host" << "" << false;
        QTest::newRow("host blank") << "host" << "   " << false;
        // A host with a scheme is refused like an empty one.
        QTest::newRow("host with scheme") << "host" << "http://proxy.lan" << false;
    }
    void proxyValidation()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, taken);
        Json r = record();
        // Both stored as strings; a refused value must leave these exact strings in the store and
        // in the field.
        r["proxyAddress"] = "old.lan";
        r["proxyPort"] = "3128";
        start(r);
        auto c = controller<SettingsNetworkController>();
        const bool port = field == "port";
        // The setters return whether the value was accepted.
        QCOMPARE(port ? c->setProxyPort(value) : c->setProxyHost(value), taken);
        // The hint is empty exactly when the value is accepted; the other field's hint must stay
        // empty too.
        QCOMPARE((port ? c->portHint() : c->hostHint()).isEmpty(), taken);
        QVERIFY((port ? c->hostHint() : c->portHint()).isEmpty());
        const Json s = stored();
        QCOMPARE(s[port ? "proxyPort" : "proxyAddress"], Json((taken ? value : QString(port ? "3128" : "old.lan")).toStdString()));
        QCOMPARE(port ? c->proxyPort() : c->proxyHost(), taken ? value : QString(port ? "3128" : "old.lan"));
    }

    void proxySwitchNeedsHostAndPort()
    {
        start(record());
        auto c = controller<SettingsNetworkController>();
        // With no host and no port the switch is refused, both hints are set and the proxy stays
        // at the default.
        QVERIFY(!c->setUseProxy(true));
        QVERIFY(!c->useProxy());
        QVERIFY(!c->hostHint().isEmpty());
        QVERIFY(!c->portHint().isEmpty());
        QCOMPARE(NetworkAccess::proxy().type(), QNetworkProxy::DefaultProxy);

        QVERIFY(c->setProxyHost("proxy.lan"));
        QVERIFY(c->setProxyPort("3128"));
        // Type 1 is expected to give a SOCKS5 proxy, stored as "socks5".
        QVERIFY(c->setProxyType(1));
        QVERIFY(c->setProxyUsername("me"));
        QVERIFY(c->setProxyPassword("s3cret-pw"));
        // Usable fields alone change nothing while the switch is off.
        QCOMPARE(NetworkAccess::proxy().type(), QNetworkProxy::DefaultProxy);  // still off
        QVERIFY(c->setUseProxy(true));
        QVERIFY(c->hostHint().isEmpty() && c->portHint().isEmpty());
        const QNetworkProxy proxy = NetworkAccess::proxy();
        QCOMPARE(proxy.type(), QNetworkProxy::Socks5Proxy);
        QCOMPARE(proxy.hostName(), QStringLiteral("proxy.lan"));
        QCOMPARE(proxy.port(), quint16(3128));
        QCOMPARE(proxy.user(), QStringLiteral("me"));
        QCOMPARE(proxy.password(), QStringLiteral("s3cret-pw"));
        const Json s = stored();
        QCOMPARE(s["useProxy"], Json(true));
        QCOMPARE(s["proxyType"], Json("socks5"));
        // The password is in force but must appear neither in the store file nor in the backup
        // file, checked as raw bytes.
        QVERIFY(!test::readFile(storeFile()).contains("s3cret-pw"));
        QVERIFY(!test::readFile(supportDirectoryPath + "/downloader.bak").contains("s3cret-pw"));

        // Turning off restores the default proxy and saves the switch as false.
        QVERIFY(c->setUseProxy(false));
        QCOMPARE(NetworkAccess::proxy().type(), QNetworkProxy::DefaultProxy);
        QCOMPARE(stored()["useProxy"], Json(false));
    }

    // Stored nonsense, one value at a time and all together: the page opens with sane values,
    // the store file keeps its bytes and nothing is reported until the user changes something.
    void badStoredValues_data()
    {
        // Each patch is a run of members wrapped in braces and laid over a base of four downloads
        // and French (CA), so any fallback to 2 or English (US) shows.
        QTest::addColumn<QString>("patch");  // JSON members laid over a sound record
        QTest::addColumn<int>("downloads");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<bool>("portRefused");
        const QString french = QString::fromUtf8("Fran\xC3\xA7" "ais (CA)");
        const QString home = test::testHome();
        const QString gone = home + "/gone/away";
        const QString longCode = QString(300, QLatin1Char('q'));
        // Proxy on with a usable host but a port that is not a number.
        const QString badPort = "\"useProxy\":true,\"proxyAddress\":\"proxy.lan\",\"proxyPort\":\"http\"";
        QTest::newRow("0 downloads") << "\"simultaneousDownload\":0" << 2 << french << home << false;
        QTest::newRow("9 downloads") << "\"simultaneousDownload\":9" << 2 << french << home << false;
        QTest::newRow("downloads as text") << "\"simultaneousDownload\":\"three\"" << 2 << french << home << false;
        // A gone folder keeps the downloads value at 4, showing the fallback to 2 comes only from
        // bad download values.
        QTest::newRow("storage gone") << "\"storageLocation\":\"" + gone + "\"" << 4 << french << gone << false;
        QTest::newRow("port http") << badPort << 4 << french << home << true;
        QTest::newRow("language of 300 characters")
            << "\"language\":\"" + longCode + "\"" << 4 << "English (US)" << home << false;
        // Every bad download value combined with all the other bad values; each fallback must
        // still hold.
        for (const char* downloads : {"0", "9", "\"three\""})
            QTest::addRow("all at once, %s downloads", downloads)
                << QString("\"simultaneousDownload\":%1,\"storageLocation\":\"%2\",%3,\"language\":\"%4\"")
                       .arg(downloads, gone, badPort, longCode)
                << 2 << "English (US)" << gone << true;
    }
    void badStoredValues()
    {
        QFETCH(QString, patch);
        QFETCH(int, downloads);
        QFETCH(QString, language);
        QFETCH(QString, storage);
        QFETCH(bool, portRefused);
        Json r = record();
        r["simultaneousDownload"] = 4;
        r["language"] = "fr";
        r["country"] = "CA";
        // update() replaces top-level keys of the base record with the patch's members.
        r.update(Json::parse(("{" + patch + "}").toStdString()));
        start(r);
        const QByteArray before = test::readFile(storeFile());

        // Three controllers on one record, each started with onInit as the binding would.
        SettingsApplicationPartController application;
        SettingsDownloadController download;
        SettingsNetworkController network;
        application.onInit();
        download.onInit();
        network.onInit();
        QCOMPARE(application.selectedLanguageName(), language);
        QCOMPARE(application.languageItems().value(application.languageIndex()), language);
        // A folder that is gone is still the user's choice: shown, and replaced only through
        // the picker (a cancel there falls back to Downloads).
        QCOMPARE(download.storageLocation(), storage);
        QCOMPARE(network.simultaneousDownloads(), downloads);
        // The port hint is set only for a refused stored port; the host is fine in every row.
        QCOMPARE(network.portHint().isEmpty(), !portRefused);
        QVERIFY(network.hostHint().isEmpty());
        if (portRefused) {
            QCOMPARE(network.proxyPort(), QStringLiteral("http"));
            // The stored switch is shown, but no proxy is made of an unusable port.
            QVERIFY(network.useProxy());
        }
        // Even with the switch shown as on, no proxy is built from an unusable port.
        QCOMPARE(NetworkAccess::proxy().type(), QNetworkProxy::DefaultProxy);

        QCoreApplication::processEvents();
        // Opening the page with bad values must not rewrite the store.
        QCOMPARE(test::readFile(storeFile()), before);
        QVERIFY(events().isEmpty());

        // The user's first change saves, and only the value changed differs from the record
        // that was loaded.
        const Json loaded = db_->settings()->toMap();
        // 3 is a valid count, so this change must save and report.
        network.updateSimultaneousDownloads(3);
        Json expected = loaded;
        expected["simultaneousDownload"] = 3;
        // Dumps are compared as text, so key order counts too: ordered_json keeps insertion order,
        // and every other member must stay as loaded.
        QCOMPARE(QString::fromStdString(stored().dump()), QString::fromStdString(expected.dump()));
        QTRY_COMPARE_WITH_TIMEOUT(events().size(), 1, 10000);

        if (portRefused) {
            // Mending the port puts the proxy in force and saves.
            QVERIFY(network.setProxyPort("3128"));
            QCOMPARE(NetworkAccess::proxy().type(), QNetworkProxy::HttpProxy);
            QCOMPARE(stored()["proxyPort"], Json("3128"));
        }
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("applicationVersion");
        QTest::addColumn<QString>("shown");
        // A build suffix after "+" is shown unchanged.
        QTest::newRow("with build") << "1.4.0+12" << "1.4.0+12";
        QTest::newRow("without build") << "1.4.0" << "1.4.0";
        // A version with two parts is padded to three, so "2.1" shows as "2.1.0".
        QTest::newRow("two parts") << "2.1" << "2.1.0";
    }
    void versionText()
    {
        QFETCH(QString, applicationVersion);
        QFETCH(QString, shown);
        // The application version is process-wide and is not set back, so each row sets it before
        // reading.
        QCoreApplication::setApplicationVersion(applicationVersion);
        QCOMPARE(SettingsController::versionText(), shown);
    }
};

// Creates the application object the Qt classes used here need, then runs every private slot in
// order with init and cleanup around each.
QTEST_MAIN(TestSettingsControllers)
#include "test_settings_controllers.moc"
