// The Debian package, unpacked into a throw-away root the way dpkg would install it: its
// dependencies, its files, and the installed program downloading a purchase from the demo store
// with Debian's FFmpeg.

#include "TestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

namespace {

QString run(const QString& program, const QStringList& args, int* code = nullptr)
{
    // Waits up to two minutes for the program and returns its standard output followed by its
    // standard error.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    // The exit code is written only when a pointer is given, and a crashed run reports -1.
    if (code)
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

}  // namespace

class TestDebPackage : public QObject {
    Q_OBJECT
    QString deb;
    // Throw-away install root under the test home; every test reads the unpacked files from here.
    QString root;

private slots:
    void initTestCase()
    {
        const QDir dir(qEnvironmentVariable("VORNA_DEB_DIR"));
        // Exactly one package file must be present, or the choice below would be ambiguous.
        const QStringList debs = dir.entryList({"vorna-downloader_*.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        deb = dir.filePath(debs.first());
        root = vorna::test::testHome() + "/root";
        // Removes what an earlier run unpacked, so no file from it can make a check pass.
        QDir(root).removeRecursively();
        int code = 0;
        // dpkg -x only extracts the files, without running the package's maintainer scripts.
        const QString out = run("dpkg", {"-x", deb, root}, &code);
        QVERIFY2(code == 0, qPrintable(out));
    }

    // Libraries from the binaries, and FFmpeg, which the program starts and no linker sees.
    void dependsOnItsLibrariesAndFFmpeg()
    {
        const QString depends = run("dpkg-deb", {"-f", deb, "Depends"});
        // Splits the Depends field at commas and keeps the first word of each item, so "libc6 (>=
        // 2.34)" becomes "libc6".
        const QStringList names = [&] {
            QStringList out;
            for (const QString& item : depends.split(',', Qt::SkipEmptyParts))
                out << item.trimmed().section(' ', 0, 0);
            return out;
        }();
        for (const char* needed : {"ffmpeg", "libqt6core6", "libqt6network6", "libsodium23", "libarchive13", "libc6"})
            QVERIFY2(names.contains(needed), qPrintable(needed + (": " + depends)));
        QCOMPARE(run("dpkg-deb", {"-f", deb, "Package"}).trimmed(), QStringLiteral("vorna-downloader"));
    }

    void installsUnderUsrWithTheSystemFFmpegDeployment()
    {
        // The program in /usr/bin must be a symlink.
        const QFileInfo link(root + "/usr/bin/vorna-downloader");
        QVERIFY(link.isSymLink());
        QVERIFY(QFileInfo(root + "/usr/lib/vorna-downloader/assets/tools/id3-tag-cli").isExecutable());
        QVERIFY(QFileInfo::exists(root + "/usr/share/applications/com.vorna.Downloader.desktop"));
        QVERIFY(QFileInfo::exists(root + "/usr/share/metainfo/com.vorna.Downloader.metainfo.xml"));
        QVERIFY(QFileInfo::exists(root + "/usr/share/icons/hicolor/512x512/apps/com.vorna.Downloader.png"));
        const QJsonObject deployment =
            QJsonDocument::fromJson(vorna::test::readFile(root + "/usr/lib/vorna-downloader/deployment.json")).object();
        QVERIFY(deployment.contains("ffmpegArchiveUrl"));
        // The key must be present with an empty value; the purchase test later checks that no
        // FFmpeg was downloaded.
        QCOMPARE(deployment.value("ffmpegArchiveUrl").toString(), QString());
    }

    // The installed program (through the link in /usr/bin) finds its tagging tool, takes FFmpeg from
    // the PATH instead of downloading one, and leaves the handler registration to its own entry.
    void installedProgramDownloadsAPurchase()
    {
        const QString work = vorna::test::testHome() + "/store";
        QDir(work).removeRecursively();
        QProcess store;
        store.start(vorna::test::binaryDir() + "/tools/demo-store/demo-store",
                    {"--dir", work + "/files", "--deployment", work + "/deploy.json"});
        QVERIFY(store.waitForStarted(10000));
        // Stops the store on every way out of the test, including a failed check; it is killed if
        // it has not ended five seconds after terminate().
        const auto stop = qScopeGuard([&store] {
            store.terminate();
            if (!store.waitForFinished(5000))
                store.kill();
        });
        QElapsedTimer t;
        t.start();
        // Waits up to two minutes for the store's first line, which must announce that it is
        // ready.
        while (!store.canReadLine() && t.elapsed() < 120000)
            store.waitForReadyRead(500);
        QVERIFY(store.readLine().startsWith("ready "));

        // The demo store's addresses, without its FFmpeg archive: the packaged file decides that.
        QJsonObject deployment = QJsonDocument::fromJson(vorna::test::readFile(work + "/deploy.json")).object();
        for (const char* key : {"ffmpegArchiveUrl", "ffmpegArchiveSha256", "ffmpegArchiveTopFolder"})
            deployment.remove(key);
        vorna::test::writeFile(work + "/store-only.json", QJsonDocument(deployment).toJson());

        const QString dataHome = work + "/data";
        const QString music = work + "/music";
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The run gets its own data and configuration folders; the package's share folder is given
        // as the data folder, and its bin folder is put first on the PATH.
        env.insert("VORNA_DEPLOYMENT", work + "/store-only.json");
        env.insert("XDG_DATA_HOME", dataHome);
        env.insert("XDG_CONFIG_HOME", work + "/config");
        env.insert("XDG_DATA_DIRS", root + "/usr/share");
        env.insert("PATH", root + "/usr/bin:" + env.value("PATH"));
        program.setProcessEnvironment(env);
        program.start(root + "/usr/bin/vorna-downloader",
                      {"--headless", "--format", "MP3", "--dest", music, "vrndl://demo-purchase/"});
        QVERIFY(program.waitForStarted(10000));
        // A run still going after five minutes is killed, which fails the exit check below.
        if (!program.waitForFinished(300000))
            program.kill();
        // On failure, the message shows only the last 3000 characters of the error output.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable(QString::fromUtf8(program.readAllStandardError()).right(3000)));

        // Keeps the paths that contain ".mp3"; the purchase must yield four tracks.
        const QStringList tracks = filesUnder(music).filter(".mp3");
        QCOMPARE(tracks.size(), 4);
        QProcess probe;
        // ffprobe prints only the value of the title tag, so empty output means no title was
        // written.
        probe.start("ffprobe", {"-v", "error", "-show_entries", "format_tags=title", "-of", "default=nw=1:nk=1",
                                music + "/" + tracks.first()});
        QVERIFY(probe.waitForFinished(30000));
        QVERIFY2(!probe.readAllStandardOutput().trimmed().isEmpty(), "the installed tagging tool wrote the title");

        const QString dataDir = dataHome + "/Vorna/Vorna Downloader";
        QVERIFY(QFileInfo(dataDir).isDir());
        QVERIFY2(!QFileInfo::exists(dataDir + "/Vorna Downloader/ffmpeg"), "no FFmpeg was downloaded");
        // No desktop entry may be written to the user's applications folder.
        QVERIFY(QDir(dataHome + "/applications").entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDebPackage)
#include "test_deb_package.moc"
