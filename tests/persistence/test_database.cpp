/*
 * Tests DatabaseServiceImpl against a real store file named downloader.gs, with its copy in
 * downloader.bak, in a new directory for each case. It covers the settings record a first start
 * writes, the upgrade of an older stored record, stored values and files that cannot be read,
 * recovery of a cut file from its copy, the joining of several saves into one file write, and the
 * album history, which is kept as JSON texts nested inside one another. Each case calls start to
 * register the analytics and database services afresh and then looks the service up in the
 * Registry. Settings become available only after the load finishes, so the checks wait on them
 * with QTRY_VERIFY_WITH_TIMEOUT or QCoro::waitFor. cleanup resets the services and pendingToken
 * after every case.
 */
#include "persistence/DatabaseServiceImpl.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "core/Globals.h"
#include "model/AlbumModel.h"
#include "model/History.h"
#include "model/ModelError.h"
#include "persistence/KeyValueStore.h"
#include "platform/PlatformQt.h"

#include "LogCapture.h"
#include "ServiceFixture.h"
#include "TestSupport.h"

#include <QtTest>

#include <qcorotask.h>

using namespace vorna;
using Json = KeyValueStore::Json;

// Lets optional<QString> values serve as a data column for the token a case sets before the load.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The record a first start writes on a device set to Brazilian Portuguese (see CMakeLists).
QString firstStartRecord()
{
    // The stored record must match this text byte for byte, so the order and spelling of its keys
    // matter; %1 is filled with documentsDirectory(), the storage location the defaults use.
    return QStringLiteral(
               "{\"settingsVersion\":1,\"openWithOS\":false,\"thememode\":\"ThemeMode.system\",\"language\":\"pt\","
               "\"country\":\"BR\",\"defaultAudioFormat\":\"FLAC\",\"storageLocation\":\"%1\","
               "\"directoryStructure\":\"#artist_name#|/|#album_title#|/|#track_disc#|/|\","
               "\"fileStructure\":\"#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|\","
               "\"simultaneousDownload\":2,\"bandwidthLimit\":null,\"useProxy\":false,\"proxyAddress\":\"\","
               "\"proxyPort\":\"\",\"proxyType\":\"http\",\"proxyUsername\":\"\",\"proxyPassword\":\"\","
               "\"coverDownload\":true,\"goodiesDownload\":true,\"isFirstLaunch\":true,\"lastToken\":null}")
        .arg(documentsDirectory());
}

}  // namespace

class TestDatabase : public QObject {
    Q_OBJECT

    QString dir_;

    // A fresh data directory, store and pair of services for each case.
    void start(const char* name)
    {
        // Cleared before every start because the load copies pendingToken into lastToken, as
        // loadAdjustsTheStoredRecord checks.
        pendingToken.reset();
        dir_ = test::testHome() + "/" + QString::fromLatin1(name);
        test::ServiceSetup setup;
        setup.services = {"AnalitycsService", "DatabaseService"};
        setup.recreatable = true;
        test::registerServices(dir_, setup);
    }

    DatabaseServiceImpl* service()
    {
        return Registry::instance().find<DatabaseServiceImpl>("DatabaseService");
    }

    QString storedSettings() const
    {
        // Reads the record from the file on disk rather than from the service, so the checks see
        // what was actually written; an empty QString means the file has no settings key yet, and
        // a file that is not JSON makes Json::parse throw.
        const QByteArray bytes = test::readFile(dir_ + "/downloader.gs");
        const Json file = Json::parse(bytes.constBegin(), bytes.constEnd());
        return file.contains("settings") ? QString::fromStdString(file["settings"].get<std::string>()) : QString();
    }

    void storeSettings(const QString& record)
    {
        // Writes a file whose only key is settings, with the record stored as a JSON string in the
        // same way the service stores it.
        Json file = Json::object();
        file["settings"] = record.toStdString();
        test::writeFile(dir_ + "/downloader.gs", QByteArray::fromStdString(file.dump()));
    }

private slots:
    void cleanup()
    {
        test::resetServices();
        pendingToken.reset();
    }

    // The store appears with the empty object; the start then loads, upgrades and saves the
    // default record.
    void firstStartWritesDefaults()
    {
        start("first");
        DatabaseServiceImpl* db = service();
        // Right after the lookup the file holds only the empty object; the defaults arrive later,
        // once the load has saved them.
        QCOMPARE(test::readFile(dir_ + "/downloader.gs"), QByteArray("{}"));
        QTRY_VERIFY_WITH_TIMEOUT(db->settings() && !storedSettings().isEmpty(), 15000);
        QCOMPARE(storedSettings(), firstStartRecord());
        // After the save, the copy holds the same bytes as the main file.
        QCOMPARE(test::readFile(dir_ + "/downloader.bak"), test::readFile(dir_ + "/downloader.gs"));
        QCOMPARE(db->settings()->settingsVersion, std::optional<int>(1));
        // The service starts with its analytics, as the registry shows.
        QCOMPARE(Registry::instance().buildOrder(), QStringList({"AnalitycsService", "DatabaseService"}));
    }

    // v0 and the record without settingsVersion must be upgraded, and the upgrade replaces
    // language and country with the device's pt and BR; v1 is current and keeps fr and FR. In
    // every row the stored lastToken is replaced by the pending token, or by nothing when no token
    // is pending.
    void loadAdjustsTheStoredRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<std::optional<QString>>("pending");
        QTest::addColumn<bool>("upgraded");
        const QString v1 = QStringLiteral(
            "{\"settingsVersion\":1,\"language\":\"fr\",\"country\":\"FR\",\"directoryStructure\":\"#album_title#|/|\","
            "\"fileStructure\":\"#track_title#\",\"lastToken\":\"from an earlier run\",\"isFirstLaunch\":false}");
        QString v0 = v1;
        v0.replace("\"settingsVersion\":1", "\"settingsVersion\":0");
        QString none = v1;
        none.replace("\"settingsVersion\":1,", "");
        QTest::newRow("current, no token") << v1 << std::optional<QString>() << false;
        QTest::newRow("current, token") << v1 << std::optional<QString>("tok-123") << false;
        QTest::newRow("version 0") << v0 << std::optional<QString>() << true;
        QTest::newRow("no version") << none << std::optional<QString>("tok-9") << true;
    }
    void loadAdjustsTheStoredRecord()
    {
        QFETCH(QString, record);
        QFETCH(std::optional<QString>, pending);
        QFETCH(bool, upgraded);
        start("adjust");
        storeSettings(record);
        pendingToken = pending;
        DatabaseServiceImpl* db = service();
        QTRY_VERIFY_WITH_TIMEOUT(db->settings(), 15000);
        QCoreApplication::processEvents();  // let a save reach the file
        const Settings* s = db->settings();

        // In every row the stored directory and file structures are replaced by the defaults, and
        // an empty audio format becomes FLAC.
        QCOMPARE(s->directoryStructure, std::optional<QString>(Settings::defaultDirectoryStructure));
        QCOMPARE(s->fileStructure, std::optional<QString>(Settings::defaultFileStructure));
        QCOMPARE(s->lastToken, pending);
        QCOMPARE(s->defaultAudioFormat, std::optional<QString>("FLAC"));
        QCOMPARE(s->isFirstLaunch, std::optional<bool>(false));
        QCOMPARE(s->settingsVersion, std::optional<int>(1));
        QCOMPARE(s->language, std::optional<QString>(upgraded ? "pt" : "fr"));
        QCOMPARE(s->country, std::optional<QString>(upgraded ? "BR" : "FR"));
        // Only an upgrade saves. The other adjustments to a current record stay in memory, so its
        // file keeps the record unchanged and the store counts no file writes.
        if (upgraded) {
            const Settings saved = Settings::fromJson(storedSettings());
            QCOMPARE(saved.settingsVersion, std::optional<int>(1));
            QCOMPARE(saved.language, std::optional<QString>("pt"));
            QCOMPARE(saved.directoryStructure, std::optional<QString>(Settings::defaultDirectoryStructure));
            QCOMPARE(saved.lastToken, pending);
        } else {
            QCOMPARE(storedSettings(), record);  // loading alone writes nothing
            QCOMPARE(db->store().fileWriteCount(), 0);
        }
    }

    // The first row's record text is cut off in the middle of a value, the second stores the
    // record as an object rather than as text, and the third is valid JSON that is too deeply
    // nested to read.
    void unreadableRecordFailsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("not JSON") << QByteArray("{\"settings\":\"{\\\"simultaneousDownload\\\":\"}");
        QTest::newRow("not text") << QByteArray("{\"settings\":{\"settingsVersion\":1}}");
        // A record that would be fine but for a value nested deeper than anything we write.
        QTest::newRow("nested 20000 deep")
            << "{\"settings\":\"{\\\"proxyType\\\":\\\"http\\\",\\\"x\\\":" + QByteArray(20000, '[') + QByteArray(20000, ']') + "}\"}";
    }
    // A record that cannot be read must leave the settings unloaded with one SEVERE log, make
    // getSettings throw SettingsError, and keep the defaults from replacing the file.
    void unreadableRecordFailsTheLoad()
    {
        QFETCH(QByteArray, file);
        start("unreadable");
        test::writeFile(dir_ + "/downloader.gs", file);
        test::LogCapture logs;
        DatabaseServiceImpl* db = service();
        QTRY_VERIFY_WITH_TIMEOUT(logs.contains("SEVERE DatabaseService - Settings not loaded"), 15000);
        // QCoro::waitFor never returns from a task that throws: catch inside a coroutine.
        const auto threw = [db]() -> QCoro::Task<bool> {
            try {
                co_await db->getSettings();
            } catch (const SettingsError&) {
                co_return true;
            }
            co_return false;
        };
        // waitFor on the wrapping coroutine returns its bool, so an exception thrown by
        // getSettings becomes a value the test can check.
        QVERIFY(QCoro::waitFor(threw()));
        QCOMPARE(test::readFile(dir_ + "/downloader.gs"), file);  // nothing overwritten
    }

    // A field of the wrong kind, as a hand edit leaves it, costs only itself: it reads as empty
    // with one warning each, the other settings load, the start goes on and the file is left as
    // it was until something is saved.
    void badFieldReadsAsEmpty_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");  // as it stands in the record's JSON
        QTest::newRow("downloads as text") << "simultaneousDownload" << "\"three\"";
        QTest::newRow("downloads with a fraction") << "simultaneousDownload" << "2.5";
        // 4294967296 is 2^32, one more than the largest unsigned 32-bit value.
        QTest::newRow("downloads out of range") << "simultaneousDownload" << "4294967296";
        QTest::newRow("switch as text") << "coverDownload" << "\"yes\"";
        QTest::newRow("port as number") << "proxyPort" << "3128";
        QTest::newRow("language as object") << "language" << "{\"code\":\"fr\"}";
    }
    void badFieldReadsAsEmpty()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        start("badfield");
        const QString record = QStringLiteral(
            "{\"settingsVersion\":1,\"thememode\":\"ThemeMode.dark\",\"language\":\"fr\",\"country\":\"FR\","
            "\"storageLocation\":\"/music\",\"simultaneousDownload\":4,\"proxyPort\":\"8080\","
            "\"coverDownload\":false,\"isFirstLaunch\":false}");
        QString edited = record;
        // Matches the field's key with either a quoted value or everything up to the next comma or
        // brace; for simultaneousDownload it matches "simultaneousDownload":4, and the replacement
        // turns it into "simultaneousDownload":"three".
        const QRegularExpression member("\"" + field + "\":(\"[^\"]*\"|[^,}]*)");
        QVERIFY(member.match(edited).hasMatch());
        edited.replace(member, "\"" + field + "\":" + value);
        storeSettings(edited);
        const QByteArray file = test::readFile(dir_ + "/downloader.gs");
        test::LogCapture logs;
        DatabaseServiceImpl* db = service();
        QTRY_VERIFY_WITH_TIMEOUT(db->settings(), 15000);
        QCoreApplication::processEvents();
        // Exactly one warning, which names the field, is logged for each bad field.
        QCOMPARE(logs.countContaining("WARNING DatabaseService - Stored setting ignored, its default applies: \"" + field + "\":"), 1);
        QVERIFY(!logs.contains("Settings not loaded"));
        // Loaded again (the start-up check may), it is not told again.
        QVERIFY(QCoro::waitFor(db->getSettings()));
        QCOMPARE(logs.countContaining("Stored setting ignored"), 1);

        // The edited field is empty, every other one as stored.
        const Settings* s = db->settings();
        // The expected settings are the unedited record plus the changes the load makes to it
        // (default structures and the FLAC format), with only the edited field set to null;
        // proxyPassword is copied from the service because its value comes from the credential
        // storage, not from the record.
        Settings expected = Settings::fromJson(record);
        expected.directoryStructure = Settings::defaultDirectoryStructure;
        expected.fileStructure = Settings::defaultFileStructure;
        expected.defaultAudioFormat = "FLAC";
        expected.proxyPassword = s->proxyPassword;  // whatever the credential storage holds
        Json blank = expected.toMap();
        blank[field.toStdString()] = nullptr;
        QCOMPARE(QString::fromStdString(s->toMap().dump()), QString::fromStdString(blank.dump()));
        // Reading a bad field neither rewrites the file nor counts a write.
        QCOMPARE(test::readFile(dir_ + "/downloader.gs"), file);
        QCOMPARE(db->store().fileWriteCount(), 0);

        // A save writes the record as it now is: the field empty, the rest kept.
        QCoro::waitFor(db->saveSettings());
        // flushNow writes the pending save at once, so storedSettings reads the new record rather
        // than the old file.
        db->store().flushNow();
        const Json saved = Json::parse(storedSettings().toStdString());
        QVERIFY(saved[field.toStdString()].is_null());
        QCOMPARE(saved["thememode"], Json("ThemeMode.dark"));
        QCOMPARE(saved["storageLocation"], Json("/music"));
    }

    // Half of the main file is not valid JSON. The warning is already counted right after the
    // lookup, and the copy has already replaced the main file by then, before the settings load.
    void truncatedStoreIsReplacedByItsCopy()
    {
        start("truncated");
        Json good = Json::object();
        good["settings"] = "{\"settingsVersion\":1,\"language\":\"fr\",\"country\":\"FR\",\"simultaneousDownload\":4}";
        const QByteArray goodBytes = QByteArray::fromStdString(good.dump());
        test::writeFile(dir_ + "/downloader.gs", goodBytes.left(goodBytes.size() / 2));
        test::writeFile(dir_ + "/downloader.bak", goodBytes);
        test::LogCapture logs;
        DatabaseServiceImpl* db = service();
        // The copy is restored before the lookup returns, which is why this count needs no
        // waiting.
        QCOMPARE(logs.count("WARNING DatabaseService - Corrupted box, recovering backup file"), 1);
        QCOMPARE(test::readFile(dir_ + "/downloader.gs"), goodBytes);
        QTRY_VERIFY_WITH_TIMEOUT(db->settings(), 15000);
        QCOMPARE(db->settings()->simultaneousDownload, std::optional<int>(4));
        QCOMPARE(db->settings()->language, std::optional<QString>("fr"));
    }

    // The first wait lets the first start's own save finish, so the write count is stable before
    // the two saves; both saves must then be joined into one file write that holds the later
    // values.
    void savesOneFileWritePerTurn()
    {
        start("save");
        DatabaseServiceImpl* db = service();
        QTRY_VERIFY_WITH_TIMEOUT(db->settings() && !db->store().hasPendingWrite(), 15000);
        const int before = db->store().fileWriteCount();
        db->settings()->simultaneousDownload = 3;
        QCoro::waitFor(db->saveSettings());
        db->settings()->simultaneousDownload = 5;
        db->settings()->coverDownload = false;
        QCoro::waitFor(db->saveSettings());
        QTRY_COMPARE(db->store().fileWriteCount(), before + 1);
        const Settings saved = Settings::fromJson(storedSettings());
        QCOMPARE(saved.simultaneousDownload, std::optional<int>(5));
        QCOMPARE(saved.coverDownload, std::optional<bool>(false));
    }

    void historyRoundTrip()
    {
        start("history");
        DatabaseServiceImpl* db = service();
        // Before anything is saved the store has no history key, and that reads as an empty
        // history.
        QCOMPARE(db->getHistory().size(), 0);  // no key yet

        QCoro::waitFor(db->saveHistory({}));
        // The stored value is text, and its albums member is itself the text of an array.
        QCOMPARE(db->store().read("history").value(), Json("{\"albums\":\"[]\"}"));
        QCOMPARE(db->getHistory().size(), 0);

        QList<AlbumPtr> albums;
        for (int i = 0; i < 2; ++i) {
            auto album = std::make_shared<AlbumModel>();
            album->id = QStringLiteral("album%1").arg(i);
            album->vornaId = QStringLiteral("v%1").arg(i);
            album->title = QStringLiteral("Title %1").arg(i);
            album->currentState = i == 0 ? ProductState::finished : ProductState::paused;
            auto track = std::make_shared<TrackModel>();
            track->trackId = QStringLiteral("t%1").arg(i);
            track->trackTitle = QStringLiteral("Track %1").arg(i);
            track->currentState = ProductState::error;
            track->retryCount = 2;
            album->tracks << track;
            albums << album;
        }
        QCoro::waitFor(db->saveHistory(albums));
        const QList<AlbumPtr> back = db->getHistory();
        QCOMPARE(back.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(back[i]->toJson(), albums[i]->toJson());
            QCOMPARE(back[i]->tracks.size(), 1);
            // Each track's retryCount reads back as 0, although 2 was saved.
            QCOMPARE(back[i]->tracks[0]->retryCount, 0);
        }
        // The texts a caller kept are stored as they are.
        QCoro::waitFor(db->saveHistoryTexts({albums[1]->toJson(), albums[0]->toJson()}));
        QCOMPARE(db->getHistory()[0]->id, QStringLiteral("album1"));

        // And they reach the file, encoded three times over.
        QTRY_VERIFY(!db->store().hasPendingWrite());
        // With every store closed, a new store on the same directory must read the same history
        // value back from the file.
        KeyValueStore::closeAll();
        KeyValueStore reread(dir_, "downloader");
        QCOMPARE(reread.read("history"), db->store().read("history"));
    }

    // A null at any level, or a history with no albums key, reads as an empty history; a value of
    // the wrong type, broken JSON, an album text that does not make an album, or nesting too deep
    // to read at any level must fail.
    void unreadableHistory_data()
    {
        QTest::addColumn<QByteArray>("history");  // the store value, as JSON
        QTest::addColumn<bool>("fails");
        // Each level of the stored value is the text of the next.
        const auto text = [](const Json& v) { return Json(v.dump()); };
        const auto history = [&](const Json& albums) { return text(Json::object({{"albums", albums}})); };
        const auto row = [](const char* name, const Json& stored, bool fails) {
            QTest::newRow(name) << QByteArray::fromStdString(stored.dump()) << fails;
        };
        row("null", Json(nullptr), false);
        row("text null", text(Json(nullptr)), false);
        row("albums null", history(Json(nullptr)), false);
        row("albums missing", text(Json::object()), false);
        // The history stored directly as an object rather than as its text.
        row("not text", Json::object({{"albums", "[]"}}), true);
        row("not JSON", Json("{\"albums\":"), true);
        row("not an object", text(Json::array()), true);
        row("albums not text", history(Json::array()), true);
        row("albums not JSON", history(Json("[")), true);
        row("albums not an array", history(text(Json::object())), true);
        row("album not text", history(text(Json::array({5}))), true);
        // "{}" parses as JSON but does not make an album.
        row("album unreadable", history(text(Json::array({"{}"}))), true);
        // Records that would be fine but for a value nested deeper than anything we write.
        const std::string deep = std::string(20000, '[') + std::string(20000, ']');
        row("history nested 20000 deep", Json("{\"albums\":\"[]\",\"x\":" + deep + "}"), true);
        AlbumModel album;
        album.id = QStringLiteral("a1");
        album.currentState = ProductState::finished;
        const std::string albumText = album.toJson().toStdString();
        // Shows that the album text on its own reads as an album, so the next row can fail only
        // because of the nesting.
        QVERIFY(!AlbumModel::fromJson(album.toJson())->id.isEmpty());
        // The deep value becomes the album's first member: the album text without its opening
        // brace is appended after "{\"x\":" + deep + ",".
        row("album nested 20000 deep", history(text(Json::array({"{\"x\":" + deep + "," + albumText.substr(1)}))), true);
    }
    void unreadableHistory()
    {
        QFETCH(QByteArray, history);
        QFETCH(bool, fails);
        // Read when asked, and read ahead with the store file as the program starts: the same
        // outcome, the same error message.
        QStringList outcomes;
        // The same stored value is read twice, once with readAhead before the service exists and
        // once without it, and both attempts must produce the same text, whether that is the album
        // count or the error message.
        for (const bool ahead : {false, true}) {
            start("badhistory");
            test::writeFile(dir_ + "/downloader.gs", "{\"history\":" + history + "}");
            if (ahead)
                DatabaseServiceImpl::readAhead(dir_);
            DatabaseServiceImpl* db = service();
            try {
                outcomes << QStringLiteral("albums: %1").arg(db->getHistory().size());
            } catch (const std::exception& e) {
                outcomes << QStringLiteral("error: ") + QString::fromUtf8(e.what());
            }
            // Resets the services, so the second pass builds a fresh service over a fresh file.
            cleanup();
        }
        QCOMPARE(outcomes[1], outcomes[0]);
        QCOMPARE(outcomes[0].startsWith(QLatin1String("error: ")), fails);
        if (!fails)
            QCOMPARE(outcomes[0], QStringLiteral("albums: 0"));
    }

    // The queue read ahead is handed out once, and only while the stored queue is the one it was
    // read from.
    void historyReadAhead()
    {
        start("ahead");
        AlbumModel album;
        album.id = QStringLiteral("a1");
        album.title = QStringLiteral("Stored");
        album.currentState = ProductState::finished;
        Json file = Json::object();
        file["history"] = History::fromAlbums({std::make_shared<AlbumModel>(album)}).toJson().toStdString();
        test::writeFile(dir_ + "/downloader.gs", QByteArray::fromStdString(file.dump()));

        // readAhead reads the history from the file before the service is looked up, as a start
        // does.
        DatabaseServiceImpl::readAhead(dir_);
        DatabaseServiceImpl* db = service();
        const QList<AlbumPtr> first = db->getHistory();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0]->toJson(), album.toJson());
        const QList<AlbumPtr> second = db->getHistory();  // read again, not the same objects
        QCOMPARE(second.size(), 1);
        // Each call builds new album objects even though the first call could take the queue read
        // ahead.
        QVERIFY(second[0] != first[0]);
        cleanup();

        // Saved between the start and the check: the saved queue counts.
        start("ahead");
        test::writeFile(dir_ + "/downloader.gs", QByteArray::fromStdString(file.dump()));
        DatabaseServiceImpl::readAhead(dir_);
        db = service();
        album.title = QStringLiteral("Saved since");
        QCoro::waitFor(db->saveHistory({std::make_shared<AlbumModel>(album)}));
        const QList<AlbumPtr> saved = db->getHistory();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0]->title, QStringLiteral("Saved since"));
    }
};

// QTEST_GUILESS_MAIN provides the QCoreApplication that the store's signals and the QTRY waits
// need.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
