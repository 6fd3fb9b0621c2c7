#include "DemoStoreProcess.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include <csignal>

using namespace vorna::test;

namespace {

// One run of the program without a window, with a data directory of its own.
struct Run {
    QProcess process;

    Run(const Store& store, const QString& dataHome, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORNA_DEPLOYMENT", store.deployment());
        env.insert("XDG_DATA_HOME", dataHome);
        process.setProcessEnvironment(env);
        process.start(program(), QStringList{"--headless"} + args);
        process.waitForStarted(10000);
    }
    int finish(int timeoutMs = 240000)
    {
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// A run against a loopback store of the test's own (the program's event loop is a process of its
// own, this test's loop keeps answering): returns the exit code; stdout and stderr in `out`/`err`.
int runAgainst(const QString& deployment, const QString& dataHome, const QStringList& args, QString* out, QString* err)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORNA_DEPLOYMENT", deployment);
    env.insert("XDG_DATA_HOME", dataHome);
    p.setProcessEnvironment(env);
    p.start(program(), args);
    if (!p.waitForStarted(10000))
        return -1;
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 120000)
        QTest::qWait(50);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    // A crash (a sanitizer's abort among them) is told in the program's own words.
    if (p.exitStatus() != QProcess::NormalExit)
        qWarning("The program crashed: %s", qPrintable(err ? *err : QString::fromUtf8(p.readAllStandardError())));
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Deployment settings whose every service is on loopback; the store at `storeHost`.
QString writeDeployment(const QString& path, const QString& storeHost)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    writeFile(path, QJsonDocument(QJsonObject{{"storeApiHost", storeHost},
                                              {"updateHost", closed},
                                              {"ffmpegArchiveUrl", closed + "/ffmpeg.zip"}})
                        .toJson());
    return path;
}

QString dataDir(const QString& dataHome)
{
    return dataHome + "/Vorna/Vorna Downloader";
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

// Waits until the run has written into a ".partial" file. A run that ends first (it failed, or
// finished before we looked) fails the wait with what it said, not after the whole timeout.
bool waitForPartial(Run& run, const QString& music, QString* why)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 120000) {
        for (const QString& f : filesUnder(music))
            if (f.endsWith(".partial") && QFileInfo(music + "/" + f).size() > 0)
                return true;
        if (run.process.state() == QProcess::NotRunning) {
            *why = QStringLiteral("the run ended (exit %1) before a .partial file had bytes:\n%2")
                       .arg(run.process.exitCode())
                       .arg(QString::fromUtf8(run.process.readAllStandardError()).right(3000));
            return false;
        }
        QTest::qWait(20);
    }
    *why = QStringLiteral("no .partial file had bytes within 120 s");
    return false;
}

QJsonObject probe(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", file});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The albums of the saved queue, decoded through every level of the store file.
QList<QJsonObject> savedAlbums(const QString& dataHome)
{
    const QJsonObject store = QJsonDocument::fromJson(readFile(dataDir(dataHome) + "/downloader.gs")).object();
    const QJsonObject history = QJsonDocument::fromJson(store.value("history").toString().toUtf8()).object();
    const QJsonArray albums = QJsonDocument::fromJson(history.value("albums").toString().toUtf8()).array();
    QList<QJsonObject> out;
    for (const QJsonValue& album : albums)
        out << QJsonDocument::fromJson(album.toString().toUtf8()).object();
    return out;
}

}  // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    // Two albums (one on two discs with a booklet, one single track), one track refused twice by
    // the store: everything ends converted, tagged and named, and the queue is saved as finished.
    void purchaseIsDownloadedConvertedAndTagged()
    {
        Store store("purchase", {"--fail", "12:2"});
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        const QString music = store.dir() + "/music";
        Run run(store, dataHome, {"--format", "MP3", "--dest", music, "vrndl://demo-purchase/"});
        const int code = run.finish();
        const QString err = QString::fromUtf8(run.process.readAllStandardError());
        QVERIFY2(code == 0, qPrintable(err.right(3000)));

        const QString album = "The Demo Band/Northern Lights (Deluxe)";
        QCOMPARE(filesUnder(music), QStringList({
                                        album + "/1/1-Aurora.mp3",
                                        album + "/1/2-Borealis.mp3",
                                        album + "/1/folder.jpg",
                                        album + "/2/1-Midnight Sun.mp3",
                                        album + "/2/folder.jpg",
                                        album + "/folder.jpg",
                                        album + "/goodies/Digital Booklet.pdf",
                                        "The Demo Band/Single Light/1/1-Single Light.mp3",
                                        "The Demo Band/Single Light/1/folder.jpg",
                                        "The Demo Band/Single Light/folder.jpg",
                                    }));

        const QJsonObject borealis = probe(music + "/" + album + "/1/2-Borealis.mp3");
        QCOMPARE(borealis["streams"].toArray()[0].toObject()["codec_name"].toString(), QStringLiteral("mp3"));
        QVERIFY(qAbs(borealis["format"].toObject()["bit_rate"].toString().toInt() - 320000) < 20000);
        const QJsonObject tags = borealis["format"].toObject()["tags"].toObject();
        QCOMPARE(tags["title"].toString(), QStringLiteral("Borealis"));
        QCOMPARE(tags["artist"].toString(), QStringLiteral("The Demo Band"));
        QCOMPARE(tags["album"].toString(), QStringLiteral("Northern Lights (Deluxe)"));
        QCOMPARE(tags["track"].toString().section('/', 0, 0), QStringLiteral("2"));
        QCOMPARE(tags["TSRC"].toString(), QStringLiteral("DEMO00000012"));

        const QList<QJsonObject> albums = savedAlbums(dataHome);
        QCOMPARE(albums.size(), 2);
        for (const QJsonObject& a : albums) {
            QCOMPARE(a["currentState"].toString(), QStringLiteral("ProductState.finished"));
            for (const QJsonValue& t : a["tracks"].toArray())
                QCOMPARE(t.toObject()["currentState"].toString(), QStringLiteral("ProductState.finished"));
        }
        const QString log = QString::fromUtf8(readFile(dataDir(dataHome) + "/logs.txt"));
        QCOMPARE(log.count("Download step: Downloading, stepStatus: Retry"), 2);
        QCOMPARE(log.count("Download step: Downloading, stepStatus: Failed"), 0);
    }

    // Killed in the middle of a transfer, the next run picks the queue up and finishes it, with
    // nothing lost and no partial file left.
    void killedRunResumesNextTime()
    {
        // 80 KiB/s a connection: slow enough that a busy machine still finds the run mid-download.
        Store store("resume", {"--throttle", "4096:50"});
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        const QString music = store.dir() + "/music";
        {
            Run first(store, dataHome, {"--format", "FLAC", "--dest", music, "vrndl://demo-purchase/"});
            QString why;
            QVERIFY2(waitForPartial(first, music, &why), qPrintable(why));
            ::kill(pid_t(first.process.processId()), SIGKILL);
            first.process.waitForFinished(10000);
        }
        QCOMPARE(savedAlbums(dataHome).size(), 2);

        Run second(store, dataHome, {});
        const int code = second.finish();
        QVERIFY2(code == 0, qPrintable(QString::fromUtf8(second.process.readAllStandardError()).right(3000)));
        const QStringList files = filesUnder(music);
        QVERIFY2(files.filter(".partial").isEmpty(), qPrintable(files.join('\n')));
        QVERIFY(files.filter("/original/").isEmpty());
        QCOMPARE(files.filter(".flac").size(), 4);
        for (const QJsonObject& a : savedAlbums(dataHome))
            QCOMPARE(a["currentState"].toString(), QStringLiteral("ProductState.finished"));
    }

    // Ctrl+C stops cleanly: the queue is saved with its albums unfinished, and the next run
    // finishes them.
    void interruptedRunSavesQueue()
    {
        Store store("interrupt", {"--throttle", "4096:50"});
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        const QString music = store.dir() + "/music";
        Run first(store, dataHome, {"--dest", music, "vrndl://demo-purchase/"});
        QString why;
        QVERIFY2(waitForPartial(first, music, &why), qPrintable(why));
        ::kill(pid_t(first.process.processId()), SIGINT);
        QCOMPARE(first.finish(30000), 130);
        const QList<QJsonObject> saved = savedAlbums(dataHome);
        QCOMPARE(saved.size(), 2);
        QVERIFY(saved[0]["currentState"].toString() != QStringLiteral("ProductState.finished"));

        Run second(store, dataHome, {});
        QCOMPARE(second.finish(), 0);
        QVERIFY(filesUnder(music).filter(".partial").isEmpty());
        for (const QJsonObject& a : savedAlbums(dataHome))
            QCOMPARE(a["currentState"].toString(), QStringLiteral("ProductState.finished"));
    }

    // An album whose folder cannot be made ends in error, with a SEVERE record, and the run still
    // comes to its end, with 1.
    void uncreatableFolderEndsTheRunWithOne()
    {
        Store store("nofolder");
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        const QString music = store.dir() + "/music";
        // The artist's folder is taken by a file.
        writeFile(music + "/The Demo Band", "not a folder");
        Run run(store, dataHome, {"--format", "FLAC", "--dest", music, "vrndl://demo-purchase/"});
        const int code = run.finish(120000);
        const QString err = QString::fromUtf8(run.process.readAllStandardError());
        QVERIFY2(code == 1, qPrintable(QStringLiteral("exit %1\n").arg(code) + err.right(3000)));
        QVERIFY2(err.contains("Northern Lights (Deluxe): error"), qPrintable(err.right(3000)));
        QVERIFY(err.contains("0 of 2 album(s) finished."));
        const QString log = QString::fromUtf8(readFile(dataDir(dataHome) + "/logs.txt"));
        QVERIFY(log.contains("SEVERE DownloadService - Album not started"));
        const QList<QJsonObject> saved = savedAlbums(dataHome);
        QCOMPARE(saved.size(), 2);
        for (const QJsonObject& a : saved)
            QCOMPARE(a["currentState"].toString(), QStringLiteral("ProductState.error"));
        QCOMPARE(readFile(music + "/The Demo Band"), QByteArray("not a folder"));
    }

    // A second start hands its link to the running instance and leaves with 0.
    void secondStartHandsOverItsLink()
    {
        Store store("single", {"--throttle", "4096:50"});
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        Run first(store, dataHome, {"--dest", store.dir() + "/music", "vrndl://demo-purchase/"});
        const QString log = dataDir(dataHome) + "/logs.txt";
        QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("getPurchasedFiles"), 60000);

        Run second(store, dataHome, {"vrndl://demo-purchase/"});
        QCOMPARE(second.finish(30000), 0);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(readFile(log)).count("getPurchasedFiles"), 2, 30000);
        first.process.kill();
        first.process.waitForFinished(10000);
    }

    void helpAndVersionExitWithZero_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringList{"--help"} << "Usage: vorna-downloader [--headless]";
        QTest::newRow("help headless") << QStringList{"--headless", "-h"} << "--format NAME";
        QTest::newRow("version") << QStringList{"--version"} << "Vorna Downloader ";
    }
    void helpAndVersionExitWithZero()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QProcess p;
        p.start(program(), args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains(expected), qPrintable(out));
        QVERIFY2(out.endsWith('\n'), qPrintable(out));
    }

    // A failed import says why, in one line; options after the link (here injected through a
    // link with a double quote) are ignored rather than failing the start or taking effect.
    void failedImportSaysWhy_data()
    {
        QTest::addColumn<QString>("store");      // "server" for the loopback store, else a host
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("reason");
        QTest::newRow("host not found") << "https://vorna-e2e.invalid" << 0 << QByteArray() << "host not found (vorna-e2e.invalid)";
        QTest::newRow("unknown link, empty answer") << "server" << 200 << QByteArray("[]") << "the store does not know this link";
        QTest::newRow("unknown link, 404") << "server" << 404 << QByteArray("{}") << "the store does not know this link (status 404)";
        QTest::newRow("unreadable reply") << "server" << 200 << QByteArray("<html>") << "the store's reply could not be read";
    }
    void failedImportSaysWhy()
    {
        QFETCH(QString, store);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, reason);
        TestHttpServer server;
        server.serve("/v4/downloader/info", HttpResponse::json(reply, status));
        const QString dir = testHome() + "/import-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        QDir(dir).removeRecursively();
        const QString deployment = writeDeployment(dir + "/deploy.json", store == "server" ? server.url() : store);
        QString out;
        QString err;
        const int code = runAgainst(deployment, dir + "/data",
                                    {"--headless", "vrndl://bad\"", "--dest", "/proc/vorna", "--format", "OGG"}, &out, &err);
        QCOMPARE(code, 1);
        const QString expected = "The purchase could not be imported: " + reason + ".\n";
        QVERIFY2(err.contains(expected), qPrintable(err));
        QVERIFY2(err.endsWith('\n'), qPrintable(err));
        if (store == "server")
            QCOMPARE(server.requestCount("/v4/downloader/info"), 1);
    }

    // Without its data folder the program stops with one message and 2, and writes nowhere else.
    void missingDataFolderStopsTheStart()
    {
        const QString dir = testHome() + "/nodata";
        QDir(dir).removeRecursively();
        writeFile(dir + "/file", "a file where a folder should be");
        const QString deployment = writeDeployment(dir + "/deploy.json", "https://vorna-e2e.invalid");
        QString out;
        QString err;
        const QString cwd = QDir::currentPath();
        const int code = runAgainst(deployment, dir + "/file/data", {"--headless"}, &out, &err);
        QCOMPARE(code, 2);
        QVERIFY2(err.startsWith("Cannot start: the data folder ") && err.count('\n') == 1, qPrintable(err));
        QVERIFY(!QFileInfo::exists(cwd + "/Vorna"));
        QVERIFY(!QFileInfo::exists(cwd + "/logs.txt"));
    }

    // Headless on a terminal, standard output carries warnings and errors only unless --verbose
    // asks for every record; the log file keeps everything, and the start is a FINER record.
    void headlessOutputLevels()
    {
        const QString dir = testHome() + "/levels";
        QDir(dir).removeRecursively();
        const QString deployment = writeDeployment(dir + "/deploy.json", "https://vorna-e2e.invalid");
        QString out;
        QString verboseOut;
        QCOMPARE(runAgainst(deployment, dir + "/data", {"--headless"}, &out, nullptr), 0);
        QCOMPARE(runAgainst(deployment, dir + "/data2", {"--headless", "--verbose"}, &verboseOut, nullptr), 0);

        // Record lines start with their time; the lines of an attached error follow them.
        const QRegularExpression record(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d+ (\\S+) "));
        int records = 0;
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            const auto match = record.match(line);
            if (!match.hasMatch())
                continue;
            ++records;
            QVERIFY2(match.captured(1) == "WARNING" || match.captured(1) == "SEVERE", qPrintable(line));
        }
        QVERIFY2(records > 0, "the failed update check and FFmpeg download leave warnings");
        QVERIFY2(verboseOut.contains(" FINER Main - Starting "), qPrintable(verboseOut));
        const QString log = QString::fromUtf8(readFile(dataDir(dir + "/data") + "/logs.txt"));
        QVERIFY(log.contains(" FINER Main - Starting "));
        QVERIFY(!log.contains(" INFO Main - Starting "));
        QVERIFY(log.contains(" FINEST SplashController - FFMpeg not found, downloading..."));
    }

    // Titles come from the store: control characters in them never reach the terminal.
    void hostileTitlesArePrintedClean()
    {
        Store store("hostile", {"--title-prefix", QString::fromUtf8("\x1b]0;owned\x07\x1b[2J\u009b31m")});
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        Run run(store, dataHome, {"--dest", store.dir() + "/music", "vrndl://demo-purchase/"});
        QCOMPARE(run.finish(), 0);
        const QString err = QString::fromUtf8(run.process.readAllStandardError());
        QVERIFY2(err.contains("]0;owned[2J31mBorealis"), qPrintable(err.left(2000)));
        for (QChar c : err)
            QVERIFY2(c == '\n' || c.category() != QChar::Other_Control, qPrintable(QString::number(c.unicode(), 16)));
    }

    void badArgumentsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown format") << QStringList{"--format", "OGG"} << "unknown format \"OGG\"";
        QTest::newRow("unwritable folder") << QStringList{"--dest", "/proc/vorna"} << "cannot be written";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "unknown option";
    }
    void badArgumentsExitWithTwo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QProcess p;
        p.start(program(), QStringList{"--headless"} + args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(message));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_e2e.moc"
