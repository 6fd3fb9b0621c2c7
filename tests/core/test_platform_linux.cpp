/*
 * Checks the Linux platform layer against a throwaway home folder. It covers where data lives, how
 * folder names are cleaned, how URL-scheme handlers and login autostart are written as desktop
 * entries and mimeapps.list lines, the free-space rule, taskbar progress sent over the session
 * bus, and whether a folder can be written. Most tests read back the files the layer wrote under
 * testHome. The progress test instead listens on the bus as another client would. The install test
 * rewrites PATH and XDG_DATA_DIRS, and a scope guard restores them however the function ends.
 */
#include "core/Utils.h"
#include "platform/Platform.h"
#include "platform/PlatformQt.h"

#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QScopeGuard>
#include <QtTest>

// Another peer on the session bus that keeps every launcher-entry update it hears, as a dock does.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    // Every Update message delivered to this peer, in arrival order.
    QList<QDBusMessage> heard;
    // A named connection of its own makes the listener a separate peer from the program's default
    // session connection.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "launcher-listener");

    bool listen()
    {
        // An empty service and path match the signal from any sender and any object. The result
        // says whether the match was added.
        return bus.connect({}, {}, "com.canonical.Unity.LauncherEntry", "Update", this,
                           SLOT(onUpdate(QDBusMessage)));
    }
    // Dropping the named connection lets the next data row connect under the same name afresh.
    ~LauncherListener() override { QDBusConnection::disconnectFromBus("launcher-listener"); }

public slots:
    void onUpdate(const QDBusMessage& message) { heard << message; }
};

class TestPlatformLinux : public QObject {
    Q_OBJECT
private slots:
    void dataDirectoryFollowsXdg()
    {
        // The path is the XDG data home under testHome plus two program folders. The call also
        // creates the folder, hence the isDir check.
        const QString dir = vorna::applicationDataDirectory();
        QCOMPARE(dir, vorna::test::testHome() + "/.local/share/Vorna/Vorna Downloader");
        QVERIFY(QFileInfo(dir).isDir());
    }

    void folderNamesAreSanitized()
    {
        // ':', '/', '*' and '?' each become '_', and trailing dots are dropped. So the first name
        // loses its final dot, and a name ending in three dots loses all of them.
        QCOMPARE(vorna::sanitizeFolderName("a:b/c*d?."), QStringLiteral("a_b_c_d_"));
        QCOMPARE(vorna::sanitizeFolderName("Vorna..."), QStringLiteral("Vorna"));
    }

    // Registering twice is no error, and the handler line stays single with other lines kept.
    void schemeRegistrationIsIdempotent()
    {
        const QString config = vorna::test::testHome() + "/.config/mimeapps.list";
        // The file is prewritten with two groups and an unrelated association, so the test can
        // show that registration leaves them in place.
        vorna::test::writeFile(config, "[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx=y.desktop\n");
        auto& p = vorna::platform::current();
        std::string error;
        // The path has a space, so the Exec line must quote it. The second call must find the
        // existing handler line and not add another.
        QVERIFY(p.registerUrlScheme("vrndl", "/opt/vorna dl/vorna-downloader", error));
        QVERIFY(p.registerUrlScheme("vrndl", "/opt/vorna dl/vorna-downloader", error));
        const QString mime = QString::fromUtf8(vorna::test::readFile(config));
        QCOMPARE(mime.count("x-scheme-handler/vrndl="), 1);
        QVERIFY(mime.contains("text/html=firefox.desktop"));
        QVERIFY(mime.contains("[Added Associations]\nx=y.desktop"));
        const QString entry = QString::fromUtf8(vorna::test::readFile(
            vorna::test::testHome() + "/.local/share/applications/vorna-downloader-vrndl-handler.desktop"));
        // The quoted path is followed by %u, where the opened URL goes.
        QVERIFY2(entry.contains("Exec=\"/opt/vorna dl/vorna-downloader\" %u"), qPrintable(entry));
        QVERIFY(entry.contains("MimeType=x-scheme-handler/vrndl;"));
    }

    // A copy installed with its own entry (found through XDG_DATA_DIRS, starting this very program)
    // is the handler already: no second entry in the user's folder, and one left by a run from a
    // build folder goes away. Any other installed entry leaves registration as it was.
    void installedEntryMakesAUserEntryNeedless_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<bool>("onDataDirs");
        QTest::addColumn<bool>("userEntryWritten");
        QTest::newRow("installed, by name on the PATH") << "vorna-downloader %u" << "x-scheme-handler/vrndl;" << true << false;
        QTest::newRow("installed, absolute link") << "\"PREFIX/bin/vorna-downloader\" %u" << "text/plain;x-scheme-handler/vrndl;" << true << false;
        QTest::newRow("entry of another program") << "other-program %u" << "x-scheme-handler/vrndl;" << true << true;
        QTest::newRow("entry for another scheme") << "vorna-downloader %u" << "x-scheme-handler/vrndlx;" << true << true;
        QTest::newRow("prefix the desktop does not look in") << "vorna-downloader %u" << "x-scheme-handler/vrndl;" << false << true;
    }
    void installedEntryMakesAUserEntryNeedless()
    {
        QFETCH(QString, exec);
        QFETCH(QString, mimeType);
        QFETCH(bool, onDataDirs);
        QFETCH(bool, userEntryWritten);
        const QString home = vorna::test::testHome();
        const QString prefix = home + "/prefix";
        QDir(prefix).removeRecursively();
        // The program lives under lib and is reached from bin through a relative symlink.
        // Prepending bin to PATH lets a bare Exec name resolve to the same file.
        const QString program = prefix + "/lib/vorna-downloader/vorna-downloader";
        vorna::test::writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(prefix + "/bin");
        QVERIFY(QFile::link("../lib/vorna-downloader/vorna-downloader", prefix + "/bin/vorna-downloader"));
        // A second executable on the same PATH, whose entry must not count as this program's.
        vorna::test::writeFile(prefix + "/bin/other-program", "#!/bin/sh\n");
        QFile::setPermissions(prefix + "/bin/other-program", QFile::ReadOwner | QFile::ExeOwner);
        // Exec=ignored in the action group checks that only the main [Desktop Entry] group is
        // read. PREFIX in the row becomes the real prefix, giving an absolute path through the
        // link.
        vorna::test::writeFile(prefix + "/share/applications/com.vorna.Downloader.desktop",
            QString("[Desktop Entry]\nType=Application\nName=Vorna Downloader\nExec=%1\nMimeType=%2\n"
                    "\n[Desktop Action x]\nExec=ignored\n")
                .arg(QString(exec).replace("PREFIX", prefix), mimeType)
                .toUtf8());

        const QString userEntry = home + "/.local/share/applications/vorna-downloader-vrndl-handler.desktop";
        // A stale user entry, as left by a run from a build folder. It must vanish when the
        // installed entry suffices and be rewritten otherwise.
        vorna::test::writeFile(userEntry, "[Desktop Entry]\nExec=/old/build/vorna-downloader %u\n");
        const QByteArray path = qgetenv("PATH"), dataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("PATH", (prefix + "/bin:" + path).toLocal8Bit());
        // Pointing XDG_DATA_DIRS elsewhere hides the installed entry from the lookup.
        qputenv("XDG_DATA_DIRS", ((onDataDirs ? prefix : home + "/elsewhere") + "/share").toLocal8Bit());
        // The guard restores both variables even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            qputenv("XDG_DATA_DIRS", dataDirs);
        });

        std::string error;
        QVERIFY2(vorna::platform::current().registerUrlScheme("vrndl", program.toStdString(), error), error.c_str());
        const QString mime = QString::fromUtf8(vorna::test::readFile(home + "/.config/mimeapps.list"));
        // Either way, mimeapps.list names exactly one handler: the user entry, or the installed
        // entry by its file name.
        if (userEntryWritten) {
            QVERIFY(QString::fromUtf8(vorna::test::readFile(userEntry)).contains("Exec=\"" + program + "\" %u"));
            QVERIFY(mime.contains("x-scheme-handler/vrndl=vorna-downloader-vrndl-handler.desktop\n"));
        } else {
            QVERIFY(!QFileInfo::exists(userEntry));
            // No file at all may be left in the user's applications folder, not just the stale
            // entry.
            QVERIFY(QDir(home + "/.local/share/applications").entryList(QDir::Files).isEmpty());
            QVERIFY2(mime.contains("x-scheme-handler/vrndl=com.vorna.Downloader.desktop\n"), qPrintable(mime));
        }
        QCOMPARE(mime.count("x-scheme-handler/vrndl="), 1);
    }

    void startAtLoginTogglesAutostartEntry()
    {
        auto& p = vorna::platform::current();
        std::string error;
        const QString entry = vorna::test::testHome() + "/.config/autostart/vorna-downloader.desktop";
        // Quotes, a space and a percent sign exercise Exec escaping. Inside the quoted path each
        // quote gets a backslash and % is doubled.
        const QString exe = "/opt/Vorna \"dl\" 100%/vd";
        QVERIFY(p.setStartAtLogin("Vorna Downloader", exe.toStdString(), true, error));
        QVERIFY(p.isStartAtLogin("Vorna Downloader"));
        const QString written = QString::fromUtf8(vorna::test::readFile(entry));
        QVERIFY2(written.contains("Exec=\"/opt/Vorna \\\"dl\\\" 100%%/vd\"\n"), qPrintable(written));
        QVERIFY(p.setStartAtLogin("Vorna Downloader", exe.toStdString(), false, error));
        QVERIFY(!QFileInfo::exists(entry));
        // Turning it off again, with no entry left, still reports success.
        QVERIFY(p.setStartAtLogin("Vorna Downloader", exe.toStdString(), false, error));
    }

    // Turning it off removes only an entry that starts this executable.
    void startAtLoginOffKeepsForeignEntries_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("removed");
        QTest::newRow("ours, quoted") << "[Desktop Entry]\nType=Application\nExec=\"/usr/bin/vd\"\n" << true;
        QTest::newRow("ours, bare with arguments") << "[Desktop Entry]\nExec=/usr/bin/vd --hidden\n" << true;
        QTest::newRow("another executable") << "[Desktop Entry]\nExec=\"/usr/local/bin/vd\"\n" << false;
        // /usr/bin/vd2 starts with our path but names another file, so the match is on the whole
        // executable, not a prefix. An Exec outside [Desktop Entry] does not count either.
        QTest::newRow("a prefix of ours") << "[Desktop Entry]\nExec=/usr/bin/vd2\n" << false;
        QTest::newRow("Exec in another group") << "[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=/usr/bin/vd\n" << false;
        QTest::newRow("no Exec") << "[Desktop Entry]\nName=Vorna\n" << false;
    }
    void startAtLoginOffKeepsForeignEntries()
    {
        QFETCH(QString, content);
        QFETCH(bool, removed);
        const QString entry = vorna::test::testHome() + "/.config/autostart/vorna-downloader.desktop";
        vorna::test::writeFile(entry, content.toUtf8());
        std::string error;
        // The call succeeds in every row; only whether the file is gone differs.
        QVERIFY(vorna::platform::current().setStartAtLogin("Vorna Downloader", "/usr/bin/vd", false, error));
        QCOMPARE(!QFileInfo::exists(entry), removed);
        // Removes any kept entry so later tests find no autostart file.
        QFile::remove(entry);
    }

    void driveFullThreshold_data()
    {
        QTest::addColumn<std::vector<std::uint64_t>>("free");
        QTest::addColumn<bool>("full");
        const std::uint64_t MiB = 1048576;
        // 150+249 MiB = 399 MiB counts as full and 150+250 MiB = 400 MiB does not, so the rule
        // looks at the combined free space of all volumes. With no volume at all, the drive counts
        // as full.
        QTest::newRow("150+249 MiB") << std::vector<std::uint64_t>{150 * MiB, 249 * MiB} << true;
        QTest::newRow("150+250 MiB") << std::vector<std::uint64_t>{150 * MiB, 250 * MiB} << false;
        QTest::newRow("no volume") << std::vector<std::uint64_t>{} << true;
        QTest::newRow("one large") << std::vector<std::uint64_t>{4096 * MiB} << false;
    }
    void driveFullThreshold()
    {
        QFETCH(std::vector<std::uint64_t>, free);
        QFETCH(bool, full);
        QCOMPARE(vorna::utils::isDriveFull(free), full);
    }

    // The docks hear one Update signal per call, for our desktop entry, with the values as given
    // (the progress kept within 0..1, the count shown only when there is one).
    void taskbarProgressReachesTheDocks_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("sentProgress");
        QTest::addRow("running") << 0.25 << true << 3 << 0.25;
        QTest::addRow("done, hidden") << 1.0 << false << 0 << 1.0;
        QTest::addRow("past the end") << 1.7 << true << 1 << 1.0;
    }
    void taskbarProgressReachesTheDocks()
    {
        QFETCH(double, progress);
        QFETCH(bool, visible);
        QFETCH(int, count);
        QFETCH(double, sentProgress);
        // The suite normally runs inside its own session bus. Run alone without one, this test is
        // skipped rather than failed.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no session bus (the suite runs in one: scripts/test.sh)");
        LauncherListener listener;
        QVERIFY(listener.bus.isConnected());
        QVERIFY(listener.listen());

        vorna::platform::TaskbarProgress state;
        state.appId = "com.vorna.Downloader";
        state.progress = progress;
        state.progressVisible = visible;
        state.count = count;
        QVERIFY(vorna::platform::current().setTaskbarProgress(state));
        // Delivery is asynchronous, so QTRY waits until exactly one message has arrived.
        QTRY_COMPARE(listener.heard.size(), 1);

        const QDBusMessage& update = listener.heard.constFirst();
        QCOMPARE(update.path(), "/com/vorna/Downloader/LauncherEntry");
        QCOMPARE(update.arguments().size(), 2);
        QCOMPARE(update.arguments().at(0).toString(), "application://com.vorna.Downloader.desktop");
        QVariantMap properties;
        // The second argument is a string-to-variant map, read out of its QDBusArgument.
        update.arguments().at(1).value<QDBusArgument>() >> properties;
        // A progress of 1.7 arrives as 1.0, and count-visible is true only for a count above zero.
        QCOMPARE(properties.value("progress").toDouble(), sentProgress);
        QCOMPARE(properties.value("progress-visible").toBool(), visible);
        QCOMPARE(properties.value("count").toLongLong(), qint64(count));
        QCOMPARE(properties.value("count-visible").toBool(), count > 0);
        // "x" and "d", as the docks read them.
        QCOMPARE(properties.value("count").metaType(), QMetaType::fromType<qlonglong>());
        QCOMPARE(properties.value("progress").metaType(), QMetaType::fromType<double>());

        // Without a desktop entry to name, nothing is sent.
        state.appId.clear();
        QVERIFY(!vorna::platform::current().setTaskbarProgress(state));
    }

    void directoryWritable()
    {
        const QString home = vorna::test::testHome();
        // An existing folder, a missing one whose parent exists, and one whose parent is missing:
        // only the last is refused, so one missing level is allowed.
        QVERIFY(vorna::utils::isDirectoryWritable(home));
        QVERIFY(vorna::utils::isDirectoryWritable(home + "/fresh-folder"));
        QVERIFY(!vorna::utils::isDirectoryWritable(home + "/missing-parent/child"));
    }
};

QTEST_GUILESS_MAIN(TestPlatformLinux)
#include "test_platform_linux.moc"
