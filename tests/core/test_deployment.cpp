/*
 * Tests the Deployment settings: the built-in defaults, and JSON files that replace only the keys
 * they name. When several files are given, later ones win key by key. Malformed files raise
 * DeploymentError with a message naming the file and, where there is one, the bad key. Two tests
 * launch the built program as a separate process, one reading a file placed beside a copied
 * executable and one reading the file named by VORNA_DEPLOYMENT. Both expect the program to exit
 * with code 2 on a broken file.
 */
#include "core/Deployment.h"

#include "TestSupport.h"

#include <QProcess>
#include <QtTest>

using vorna::Deployment;

class TestDeployment : public QObject {
    Q_OBJECT
private slots:
    void defaultsPointAtReservedHosts()
    {
        const Deployment d = Deployment::defaults();
        // Each default URL must have a host ending in ".example", a reserved domain that never
        // resolves to a real service.
        for (const QString& url : {d.storeApiHost, d.updateHost, d.ffmpegArchiveUrl, d.analyticsEndpoint})
            QVERIFY2(QUrl(url).host().endsWith(".example"), qPrintable(url));
        QVERIFY(d.analyticsToken.isEmpty());
        QVERIFY(d.crashReportDsn.isEmpty());
        QVERIFY(d.installerPublicKey.isEmpty());
        QCOMPARE(d.ffmpegArchiveTopFolder, QStringLiteral("ffmpeg-master-latest-linux64-gpl"));
        // storeApiBase is the host with "/v4" appended.
        QCOMPARE(d.storeApiBase(), d.storeApiHost + "/v4");
        // Time-outs are in milliseconds: 60000 is one minute of transfer inactivity, 15000 is
        // fifteen seconds for the update check.
        QCOMPARE(d.transferInactivityTimeoutMs, 60000);
        QCOMPARE(d.updateCheckTimeoutMs, 15000);
    }

    void fileReplacesOnlyItsKeys()
    {
        const QString path = vorna::test::testHome() + "/deploy.json";
        // "extra" is an unknown key and must be ignored rather than rejected.
        vorna::test::writeFile(path, "{\"storeApiHost\": \"http://127.0.0.1:9\", \"analyticsToken\": \"t\", \"extra\": 1, "
                                     "\"transferInactivityTimeoutMs\": 250}");
        const Deployment d = Deployment::loadFrom(path);
        QCOMPARE(d.transferInactivityTimeoutMs, 250);
        QCOMPARE(d.updateCheckTimeoutMs, Deployment::defaults().updateCheckTimeoutMs);
        QCOMPARE(d.storeApiBase(), QStringLiteral("http://127.0.0.1:9/v4"));
        QCOMPARE(d.analyticsToken, QStringLiteral("t"));
        QCOMPARE(d.updateHost, Deployment::defaults().updateHost);
    }

    // The packaged file and the file of VORNA_DEPLOYMENT: the later one wins key by key, and an
    // empty text is a value like any other (it turns the FFmpeg download off).
    void laterFilesReplaceEarlierOnes()
    {
        const QString packaged = vorna::test::testHome() + "/packaged.json";
        const QString chosen = vorna::test::testHome() + "/chosen.json";
        vorna::test::writeFile(packaged, "{\"storeApiHost\": \"http://a.test\", \"ffmpegArchiveUrl\": \"\"}");
        vorna::test::writeFile(chosen, "{\"storeApiHost\": \"http://b.test\"}");
        const Deployment d = Deployment::loadFrom(QStringList{packaged, chosen});
        QCOMPARE(d.storeApiHost, QStringLiteral("http://b.test"));
        // The packaged file set the URL to empty, and the chosen file does not name that key. The
        // empty value therefore survives, since a missing key never restores the default.
        QCOMPARE(d.ffmpegArchiveUrl, QString());
        QCOMPARE(d.updateHost, Deployment::defaults().updateHost);
    }

    // A package ships its file beside the executable; the program reads it from there.
    void programReadsTheFileBesideIt()
    {
        const QString folder = vorna::test::testHome() + "/installed";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The copy makes the test folder the program's own folder, so a file beside it is one the
        // test controls.
        const QString program = folder + "/vorna-downloader";
        QVERIFY(QFile::copy(vorna::test::binaryDir() + "/src/vorna-downloader", program));
        // A number for updateHost is the wrong type. The resulting failure proves the program
        // actually read this file.
        vorna::test::writeFile(folder + "/deployment.json", "{\"updateHost\": 1}");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing VORNA_DEPLOYMENT leaves the file beside the executable as the only deployment
        // file.
        env.remove("VORNA_DEPLOYMENT");
        p.setProcessEnvironment(env);
        p.start(program, {"--headless"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Exit code 2 with a message naming both the key and this path shows which file was
        // loaded.
        QVERIFY2(err.contains("\"updateHost\"") && err.contains(folder + "/deployment.json"), qPrintable(err));
    }

    // Each row pairs broken content with the text the error must mention. Time-outs must be whole
    // numbers above zero, so text, 0 and 0.5 all fail. Unparseable JSON or a top-level array has
    // no key to name, so only the file is expected.
    void badFilesNameFileAndKey_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("wrong type") << QByteArray("{\"updateHost\": 5}") << "\"updateHost\"";
        QTest::newRow("null") << QByteArray("{\"crashReportDsn\": null}") << "\"crashReportDsn\"";
        QTest::newRow("time-out as text") << QByteArray("{\"updateCheckTimeoutMs\": \"15000\"}") << "\"updateCheckTimeoutMs\"";
        QTest::newRow("time-out zero") << QByteArray("{\"transferInactivityTimeoutMs\": 0}") << "\"transferInactivityTimeoutMs\"";
        QTest::newRow("time-out fraction") << QByteArray("{\"transferInactivityTimeoutMs\": 0.5}") << "\"transferInactivityTimeoutMs\"";
        QTest::newRow("not json") << QByteArray("{oops") << "deploy-bad.json";
        QTest::newRow("array") << QByteArray("[]") << "deploy-bad.json";
    }
    void badFilesNameFileAndKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        const QString path = vorna::test::testHome() + "/deploy-bad.json";
        vorna::test::writeFile(path, content);
        try {
            Deployment::loadFrom(path);
            // Reaching this line means loadFrom returned instead of throwing.
            QFAIL("a broken deployment file was accepted");
        } catch (const vorna::DeploymentError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(mentions), qPrintable(message));
            // Every error, whatever its cause, must also name the full path of the file.
            QVERIFY2(message.contains(path), qPrintable(message));
        }
    }

    void missingFileFails()
    {
        // A file that does not exist throws, rather than silently falling back to the defaults.
        QVERIFY_THROWS_EXCEPTION(vorna::DeploymentError, Deployment::loadFrom("/nonexistent/deploy.json"));
    }

    // The program refuses to start on a broken file, with exit code 2 and one message.
    void programExitsWithTwo()
    {
        const QString path = vorna::test::testHome() + "/deploy-type.json";
        vorna::test::writeFile(path, "{\"storeApiHost\": true}");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The broken file is supplied through VORNA_DEPLOYMENT instead of beside the executable.
        env.insert("VORNA_DEPLOYMENT", path);
        p.setProcessEnvironment(env);
        p.start(vorna::test::binaryDir() + "/src/vorna-downloader", {"--version-check-only"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains("\"storeApiHost\"") && err.contains(path), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestDeployment)
#include "test_deployment.moc"
