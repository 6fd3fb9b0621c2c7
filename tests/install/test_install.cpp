// The program installed with `cmake --install` into a prefix of its own: what lands where, and how
// the installed copy behaves toward the desktop.

#include "TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

QString prefix()
{
    return qEnvironmentVariable("VORNA_INSTALL_PREFIX");
}

const QString kAppId = QStringLiteral("com.vorna.Downloader");

// The [Desktop Entry] group of a desktop file, key by key, as written (no locale handling needed
// for the keys read here).
QMap<QString, QString> desktopEntry(const QString& path)
{
    QMap<QString, QString> values;
    bool inGroup = false;
    for (const QByteArray& raw : vorna::test::readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.contains('='))
            values.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return values;
}

struct Desktop {
    QString dataHome, configHome;
};

// One start of `program` as a desktop session would run it: the installed prefix on the PATH and
// among the data folders, a user folder of its own, and a store that refuses at once, so the run
// ends right after the start-up check.
int runOnce(const QString& program, const Desktop& desktop)
{
    const QString deployment = vorna::test::testHome() + "/refusing-store.json";
    vorna::test::writeFile(deployment, R"({"storeApiHost": "http://127.0.0.1:1", "updateHost": "http://127.0.0.1:1"})");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", prefix() + "/bin:" + env.value("PATH"));
    env.insert("XDG_DATA_DIRS", prefix() + "/share");
    env.insert("XDG_DATA_HOME", desktop.dataHome);
    env.insert("XDG_CONFIG_HOME", desktop.configHome);
    env.insert("VORNA_DEPLOYMENT", deployment);
    p.setProcessEnvironment(env);
    p.start(program, {"--headless"});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    return p.exitCode();
}

}  // namespace

class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(prefix()).isDir(), qPrintable(prefix())); }

    void programAndToolLandWhereTheProgramLooks()
    {
        const QFileInfo link(prefix() + "/bin/vorna-downloader");
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), prefix() + "/lib/vorna-downloader/vorna-downloader");
        QVERIFY(QFileInfo(link.canonicalFilePath()).isExecutable());
        QVERIFY(QFileInfo(prefix() + "/lib/vorna-downloader/assets/tools/id3-tag-cli").isExecutable());
        // A plain install keeps the program's own deployment defaults.
        QVERIFY(!QFileInfo::exists(prefix() + "/lib/vorna-downloader/deployment.json"));
    }

    void iconIsThereInEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
            QTest::addRow("%d px", size) << size;
    }
    void iconIsThereInEverySize()
    {
        QFETCH(int, size);
        const QString path = QString("%1/share/icons/hicolor/%2x%2/apps/%3.png").arg(prefix()).arg(size).arg(kAppId);
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        // The mark is a rounded square: its centre is opaque, its corner transparent.
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 4)), 255);
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    }

    // The desktop finds the entry, its icon and the program it starts; the software centre ties
    // the metadata to the entry.
    void entryIconAndMetadataBelongTogether()
    {
        const auto entry = desktopEntry(prefix() + "/share/applications/" + kAppId + ".desktop");
        QCOMPARE(entry.value("Icon"), kAppId);
        QVERIFY(QFileInfo::exists(prefix() + "/share/icons/hicolor/scalable/apps/" + kAppId + ".svg"));
        QCOMPARE(entry.value("Exec"), QStringLiteral("vorna-downloader %u"));
        QVERIFY(QFileInfo::exists(prefix() + "/bin/" + entry.value("Exec").section(' ', 0, 0)));
        QCOMPARE(entry.value("MimeType"), QStringLiteral("x-scheme-handler/vrndl;"));
        for (const char* lang : {"de", "es", "fr", "it", "ja", "pt"}) {
            for (const char* key : {"Name", "GenericName", "Comment"})
                QVERIFY2(!entry.value(QString("%1[%2]").arg(key, lang)).isEmpty(), lang);
        }

        const QString metainfo =
            QString::fromUtf8(vorna::test::readFile(prefix() + "/share/metainfo/" + kAppId + ".metainfo.xml"));
        QVERIFY(metainfo.contains("<id>" + kAppId + "</id>"));
        QVERIFY(metainfo.contains("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"));
        QVERIFY(metainfo.contains("<mediatype>x-scheme-handler/vrndl</mediatype>"));
        QVERIFY(metainfo.contains(QString("<release version=\"%1\"").arg(QStringLiteral(VORNA_TEST_VERSION))));
    }

    // Installed, the program's own entry handles vrndl:// links: it writes no second one into the
    // user's folder and takes away one that a run from the build folder left. Run from the build
    // folder, it registers itself as before.
    void installedCopyLeavesTheUserFolderAlone()
    {
        const QString home = vorna::test::testHome() + "/desktop";
        QDir(home).removeRecursively();
        const Desktop desktop{home + "/data", home + "/config"};
        const QString userEntry = desktop.dataHome + "/applications/vorna-downloader-vrndl-handler.desktop";
        const QString mimeapps = desktop.configHome + "/mimeapps.list";

        runOnce(prefix() + "/bin/vorna-downloader", desktop);
        QVERIFY(QDir(desktop.dataHome + "/applications").entryList(QDir::Files).isEmpty());
        QVERIFY2(vorna::test::readFile(mimeapps).contains("x-scheme-handler/vrndl=" + kAppId.toUtf8() + ".desktop"),
                 vorna::test::readFile(mimeapps).constData());

        const QString built = vorna::test::binaryDir() + "/src/vorna-downloader";
        runOnce(built, desktop);
        QVERIFY2(vorna::test::readFile(userEntry).contains("Exec=\"" + built.toUtf8() + "\" %u"),
                 vorna::test::readFile(userEntry).constData());
        QVERIFY(vorna::test::readFile(mimeapps).contains("x-scheme-handler/vrndl=vorna-downloader-vrndl-handler.desktop"));

        runOnce(prefix() + "/bin/vorna-downloader", desktop);
        QVERIFY(!QFileInfo::exists(userEntry));
        QVERIFY(vorna::test::readFile(mimeapps).contains("x-scheme-handler/vrndl=" + kAppId.toUtf8() + ".desktop"));
    }
};

QTEST_MAIN(TestInstall)
#include "test_install.moc"
