#include "persistence/DatabaseServiceImpl.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "core/Globals.h"
#include "persistence/KeyValueStore.h"
#include "persistence/SecretStore.h"

#include "LogCapture.h"
#include "ServiceFixture.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <qcorotask.h>

using namespace vorna;
using Json = KeyValueStore::Json;

// Skips by hand (no session), fails when the session script found no working Secret Service.
#define REQUIRE_SECRET_SERVICE()                                                                      \
    do {                                                                                              \
        const QString provided = qEnvironmentVariable("VORNA_SECRET_SERVICE");                        \
        if (provided.isEmpty())                                                                       \
            QSKIP("needs a Secret Service: run through scripts/test.sh or scripts/ctest-in-session.sh"); \
        QVERIFY2(provided == QLatin1String("1"), "the test session has no working Secret Service");   \
    } while (false)

class TestKeychain : public QObject {
    Q_OBJECT

    QString dir_;
    SecretStore secrets_{DatabaseServiceImpl::credentialService(), DatabaseServiceImpl::credentialKey()};

    DatabaseServiceImpl* startService()
    {
        test::ServiceSetup setup;
        setup.services = {"AnalitycsService", "DatabaseService"};
        setup.freshDataDir = false;  // a restart reads the store the first start wrote
        test::registerServices(dir_, setup);
        auto* db = Registry::instance().find<DatabaseServiceImpl>("DatabaseService");
        QCoro::waitFor(db->getSettings());
        return db;
    }

    QString passwordInFile() const
    {
        const QByteArray bytes = test::readFile(dir_ + "/downloader.gs");
        const Json file = Json::parse(bytes.constBegin(), bytes.constEnd());
        const Json settings = Json::parse(file["settings"].get<std::string>());
        return QString::fromStdString(settings["proxyPassword"].get<std::string>());
    }

private slots:
    void init()
    {
        dir_ = test::testHome() + "/" + QString::fromLatin1(QTest::currentTestFunction());
        QDir(dir_).removeRecursively();
        supportDirectoryPath = dir_;
    }

    void cleanup()
    {
        test::resetServices();
    }

    // Saved into the credential storage, written as "" in the file, found again by the next run;
    // an emptied password leaves the storage too.
    void passwordGoesToTheCredentialStorage()
    {
        REQUIRE_SECRET_SERVICE();
        QCoro::waitFor(secrets_.remove());
        DatabaseServiceImpl* db = startService();
        db->settings()->proxyUsername = QStringLiteral("someone");
        db->settings()->proxyPassword = QString::fromUtf8("s3cr\xc3\xa9t with spaces");
        QCoro::waitFor(db->saveSettings());
        db->store().flushNow();
        QCOMPARE(passwordInFile(), QString());
        QVERIFY(!test::readFile(dir_ + "/downloader.gs").contains("s3cr"));
        QVERIFY(!test::readFile(dir_ + "/downloader.bak").contains("s3cr"));
        const SecretStore::Result kept = QCoro::waitFor(secrets_.read());
        QCOMPARE(int(kept.status), int(SecretStore::Status::Ok));
        QCOMPARE(kept.value, QString::fromUtf8("s3cr\xc3\xa9t with spaces"));

        db = startService();  // the next run
        QCOMPARE(db->settings()->proxyPassword, std::optional<QString>(QString::fromUtf8("s3cr\xc3\xa9t with spaces")));

        db->settings()->proxyPassword = QString();
        QCoro::waitFor(db->saveSettings());
        QCOMPARE(int(QCoro::waitFor(secrets_.read()).status), int(SecretStore::Status::NotFound));
    }

    // Without a proxy user the storage is not asked at the start (a password is of no use
    // then); a user name set later without a password clears what an earlier user left there,
    // so that it does not come back with the name at the next start.
    void noProxyUserLeavesTheStorageUnasked()
    {
        REQUIRE_SECRET_SERVICE();
        QVERIFY(QCoro::waitFor(secrets_.write(QStringLiteral("left-behind"))).status == SecretStore::Status::Ok);
        DatabaseServiceImpl* db = startService();
        QCOMPARE(db->settings()->proxyPassword.value_or(QString()), QString());
        QCoro::waitFor(db->saveSettings());
        QCOMPARE(QCoro::waitFor(secrets_.read()).value, QStringLiteral("left-behind"));

        db->settings()->proxyUsername = QStringLiteral("someone");
        QCoro::waitFor(db->saveSettings());
        QCOMPARE(int(QCoro::waitFor(secrets_.read()).status), int(SecretStore::Status::NotFound));
        db = startService();  // the next run asks, and finds nothing
        QCOMPARE(db->settings()->proxyUsername, std::optional<QString>("someone"));
        QCOMPARE(db->settings()->proxyPassword.value_or(QString()), QString());
    }

    // A password left in the file by an older version is used, then moved at the next save.
    void passwordInAnOldFileMoves()
    {
        REQUIRE_SECRET_SERVICE();
        QCoro::waitFor(secrets_.remove());
        Json file = Json::object();
        file["settings"] = "{\"settingsVersion\":1,\"proxyPassword\":\"old-plain\"}";
        test::writeFile(dir_ + "/downloader.gs", QByteArray::fromStdString(file.dump()));

        DatabaseServiceImpl* db = startService();
        QCOMPARE(db->settings()->proxyPassword, std::optional<QString>("old-plain"));
        QCoro::waitFor(db->saveSettings());
        db->store().flushNow();
        QCOMPARE(passwordInFile(), QString());
        QCOMPARE(QCoro::waitFor(secrets_.read()).value, QStringLiteral("old-plain"));
        // Asked by another client of the same Secret Service, not through our own code.
        QProcess lookup;
        lookup.start("secret-tool", {"lookup", "server", DatabaseServiceImpl::credentialService(), "user",
                                     DatabaseServiceImpl::credentialKey()});
        QVERIFY(lookup.waitForFinished(20000));
        QCOMPARE(lookup.readAllStandardOutput(), QByteArray("old-plain"));
        QCoro::waitFor(secrets_.remove());
    }

    // Nothing answers on the bus: the password stays in memory for this run, one warning says
    // so, and the file never holds it.
    void unavailableStorageKeepsPasswordForTheRun()
    {
        if (qEnvironmentVariable("VORNA_NO_SECRET_SERVICE") != QLatin1String("1"))
            QSKIP("runs as test_keychain_unavailable, without a bus");
        test::LogCapture logs;
        QElapsedTimer clock;
        clock.start();
        DatabaseServiceImpl* db = startService();
        for (const char* password : {"first", "second"}) {
            db->settings()->proxyPassword = QString::fromLatin1(password);
            QCoro::waitFor(db->saveSettings());
        }
        db->store().flushNow();
        QCOMPARE(db->settings()->proxyPassword, std::optional<QString>("second"));
        QCOMPARE(passwordInFile(), QString());
        QVERIFY(!test::readFile(dir_ + "/downloader.gs").contains("second"));
        QCOMPARE(logs.countContaining("WARNING DatabaseService - Proxy password kept for this run only"), 1);
        QVERIFY2(clock.elapsed() < 15000, "an absent storage must not hold up the start");
    }
};

QTEST_GUILESS_MAIN(TestKeychain)
#include "test_keychain.moc"
