// The window start through the real program, offscreen, against the demo store.

#include "DemoStoreProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <QtTest>

using namespace vorna::test;

namespace {

// One control as assistive technology sees it.
struct Control {
    int depth = 0;
    QString role;
    QStringList states;
    QString name;
    QString description;
};

const Control* findControl(const QList<Control>& controls, const QString& role, const QString& name)
{
    for (const Control& c : controls)
        if (c.role == role && c.name == name)
            return &c;
    return nullptr;
}

// The texts of a list item's own line: what sits under it, leaving out the list items nested in
// it (an album's tracks).
QStringList ownTexts(const QList<Control>& controls, const QString& itemName)
{
    QStringList out;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (controls[i].role != QLatin1String("ListItem") || controls[i].name != itemName)
            continue;
        const int depth = controls[i].depth;
        int nestedAt = -1;
        for (qsizetype j = i + 1; j < controls.size() && controls[j].depth > depth; ++j) {
            if (nestedAt >= 0 && controls[j].depth > nestedAt)
                continue;
            nestedAt = -1;
            if (controls[j].role == QLatin1String("ListItem"))
                nestedAt = controls[j].depth;
            else if (controls[j].role == QLatin1String("StaticText"))
                out << controls[j].name;
        }
        break;
    }
    return out;
}

// The tree as text, for a failure.
QString describe(const QList<Control>& controls)
{
    QStringList out;
    for (const Control& c : controls)
        out << QString(c.depth, QLatin1Char(' ')) + c.role + " [" + c.states.join(',') + "] " + c.name + " | " + c.description;
    return out.join('\n');
}

// QVERIFY with the controls printed whole when it fails (QtTest cuts long messages short).
#define VERIFY_TREE(condition, controls)                                           \
    do {                                                                           \
        if (!(condition)) {                                                        \
            qInfo().noquote() << describe(controls);                               \
            QFAIL(#condition);                                                     \
        }                                                                          \
    } while (false)

// One run of the program with its window, its log lines collected as they come.
struct WindowRun {
    QProcess process;
    QStringList lines;

    WindowRun(const Store& store, const QString& dataHome, const QStringList& args = {},
              const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = environment(store, dataHome, extra);
        process.setProcessEnvironment(env);
        process.start(program(), args);
        process.waitForStarted(10000);
    }
    ~WindowRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    static QProcessEnvironment environment(const Store& store, const QString& dataHome, const QProcessEnvironment& extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORNA_DEPLOYMENT", store.deployment());
        env.insert("XDG_DATA_HOME", dataHome);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(extra);
        return env;
    }
    void read()
    {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("uidriver: ")))
                replies << line.mid(10);
            else
                lines << line;
        }
    }

    // ---- the accessible controls, through the program's driver on its standard input

    QStringList replies;

    // Sends one command and returns its reply lines (empty when none came).
    QStringList ask(const QString& command, int timeoutMs = 30000)
    {
        replies.clear();
        process.write(command.toUtf8() + '\n');
        QElapsedTimer t;
        t.start();
        for (;;) {
            read();
            if (!replies.isEmpty() && replies.last() == QLatin1String("end")) {
                replies.removeLast();
                return replies;
            }
            if (t.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return {};
            process.waitForReadyRead(100);
        }
    }
    QString press(const QString& role, const QString& name)
    {
        const QStringList reply = ask(QStringLiteral("press %1 %2").arg(role, name));
        return reply.value(0, QStringLiteral("no reply"));
    }
    QList<Control> tree()
    {
        QList<Control> out;
        for (const QString& line : ask(QStringLiteral("tree"))) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // The line was trimmed: an empty description at its end is gone.
            if (f.size() >= 4)
                out << Control{f[0].toInt(), f[1], f[2].split(QLatin1Char(',')), f[3], f.value(4)};
        }
        return out;
    }
    // Asks for the tree until `found` holds for it; the last tree in `last`.
    bool waitForTree(const std::function<bool(const QList<Control>&)>& found, int timeoutMs, QList<Control>* last = nullptr)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const QList<Control> controls = tree();
            if (last)
                *last = controls;
            if (found(controls))
                return true;
            if (t.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(300);
        }
    }
    // Waits for a log line containing `part`.
    bool waitFor(const QString& part, int timeoutMs = 180000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            read();
            if (count(part) > 0)
                return true;
            if (t.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(200);
        }
    }
    int count(const QString& part) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }
    QStringList matching(const QString& part) const
    {
        QStringList out;
        for (const QString& line : lines)
            if (line.contains(part))
                out << line;
        return out;
    }
    // Closes the window the way SIGTERM does and waits for the program to end.
    int close()
    {
        process.terminate();
        if (!process.waitForFinished(60000)) {
            qInfo("the program did not end within a minute of SIGTERM");
            return -1;
        }
        read();
        const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (code != 0)  // a sanitizer's report, or why the program gave up, is on its error channel
            qInfo().noquote() << "the program ended with" << code << "\n"
                              << process.readAllStandardError().right(20000);
        return code;
    }
};

QString dataDir(const QString& dataHome)
{
    return dataHome + "/Vorna/Vorna Downloader";
}

}  // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Splash, start-up sequence, then the home shell is drawn; closing the window ends the
    // program normally and leaves the store written.
    void startReachesTheHomeShell()
    {
        Store store("start");
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        WindowRun run(store, dataHome);
        QVERIFY2(run.waitFor("Navigator - Route /home"), qPrintable(run.lines.join('\n')));
        QVERIFY2(run.waitFor("Home shell drawn"), qPrintable(run.lines.join('\n')));
        QCOMPARE(run.count("Navigator - Route /splash"), 1);
        QCOMPARE(run.close(), 0);
        QVERIFY(QFile::exists(dataDir(dataHome) + "/downloader.gs"));
        QCOMPARE(run.count("SEVERE"), 0);
    }

    // The views on the way to the home shell are built on the controls' templates alone: loading
    // a style (its plugins, and every singleton it declares compiled with the first view that
    // imports it) is a fifth of the window's start. Only pages opened later may bring one in.
    void homeShellLoadsNoControlStyle()
    {
        Store store("nostyle");
        QVERIFY(store.ready());
        QProcessEnvironment extra;
        extra.insert("QML_IMPORT_TRACE", "1");
        WindowRun run(store, store.dir() + "/data", {}, extra);
        QVERIFY2(run.waitFor("Home shell drawn"), qPrintable(run.lines.join('\n')));
        QVERIFY2(run.count("addLibraryImport") > 0, "the import trace is not in the log");
        QStringList styles;
        for (const QString& line : run.lines) {
            if (line.contains("Home shell drawn"))
                break;
            if (line.contains("addLibraryImport") && line.contains("\"QtQuick.Controls"))
                styles << line;
        }
        QVERIFY2(styles.isEmpty(), qPrintable(styles.join('\n')));
        QCOMPARE(run.close(), 0);
    }

    // Whatever the store holds for the language and the theme, the window opens, in English and
    // the light palette, with one WARNING about it.
    void unreadableInterfaceSettings_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("thememode");
        QTest::addColumn<int>("warnings");
        QTest::newRow("unknown theme") << "en" << "ThemeMode.sepia" << 1;
        QTest::newRow("garbage theme") << "en" << "\u00ff\u0001<>" << 1;
        QTest::newRow("unknown language") << "zz" << "ThemeMode.light" << 1;
    }
    void unreadableInterfaceSettings()
    {
        QFETCH(QString, language);
        QFETCH(QString, thememode);
        QFETCH(int, warnings);
        Store store("settings");
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        // An upgraded record: a first-version record has its language replaced by the device's.
        QJsonObject settings{{"language", language}, {"country", "QQ"}, {"thememode", thememode}, {"settingsVersion", 1}};
        const QJsonObject file{{"settings", QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))}};
        writeFile(dataDir(dataHome) + "/downloader.gs", QJsonDocument(file).toJson());

        WindowRun run(store, dataHome);
        QVERIFY2(run.waitFor("Home shell drawn"), qPrintable(run.lines.join('\n')));
        QVERIFY2(run.waitFor("Theme light: light palette", 10000) || run.count("Theme light: light palette") > 0,
                 qPrintable(run.lines.join('\n')));
        // The offscreen platform says it cannot raise a window; that is the test's display, not
        // the settings.
        QStringList warned = run.matching(" WARNING ");
        warned.removeIf([](const QString& line) { return line.contains("This plugin does not support"); });
        QVERIFY2(warned.size() == warnings, qPrintable(warned.join('\n')));
        QCOMPARE(run.close(), 0);
    }

    // The road of a purchase in the window, driven only through its accessible controls (found
    // by role and name, pressed through their accessible actions), as a screen reader user
    // would: a link handed over by a second start opens the awaiting overlay; the first format
    // chosen becomes everyone's; the albums go to the queue in the default folder, the downloads
    // start, and both albums end "Ready" with their tagged files on disk.
    void purchaseThroughAccessibleControls_data()
    {
        QTest::addColumn<bool>("closedMidway");
        QTest::newRow("in one go") << false;
        QTest::newRow("closed midway") << true;
    }
    void purchaseThroughAccessibleControls()
    {
        Store store("driven");
        QVERIFY(store.ready());
        const QString dataHome = store.dir() + "/data";
        const QString home = store.dir() + "/home";
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment extra;
        extra.insert("HOME", home);
        extra.insert("XDG_CONFIG_HOME", home + "/.config");  // no user-dirs.dirs: Documents is under HOME
        extra.insert("VORNA_UI_DRIVER", "stdin");
        auto run = std::make_unique<WindowRun>(store, dataHome, QStringList{}, extra);
        QVERIFY2(run->waitFor("Home shell drawn"), qPrintable(run->lines.join('\n')));
        QList<Control> controls;
        VERIFY_TREE(run->waitForTree([](const QList<Control>& c) { return findControl(c, "Button", "Start download"); }, 30000, &controls),
                    controls);
        QVERIFY(!findControl(controls, "Button", "Add to queue"));

        // The browser starts the program again with the link; it hands it over and leaves.
        QProcess second;
        second.setProcessEnvironment(WindowRun::environment(store, dataHome, extra));
        second.start(program(), {"vrndl://demo-purchase/"});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);

        // The overlay: first launch, so no format yet and nothing can be queued.
        VERIFY_TREE(run->waitForTree([](const QList<Control>& c) { return findControl(c, "Button", "Add to queue"); }, 120000, &controls),
                    controls);
        QVERIFY(findControl(controls, "Button", "Add to queue")->states.contains("disabled"));
        const QString music = home + "/Documents";
        VERIFY_TREE(findControl(controls, "StaticText", music), controls);  // the default folder
        // The picker is announced as a combo box; it tells its choice as its description.
        const Control* picker = findControl(controls, "ComboBox", "Output format of this album");
        VERIFY_TREE(picker, controls);
        QCOMPARE(picker->description, QStringLiteral("Please select"));

        // The first album's picker, its "MP3" entry.
        QCOMPARE(run->press("ComboBox", "Output format of this album"), QStringLiteral("ok"));
        VERIFY_TREE(run->waitForTree([](const QList<Control>& c) { return findControl(c, "MenuItem", "MP3"); }, 10000, &controls),
                    controls);
        // The two group headings are entries that cannot be chosen.
        for (const QString heading : {"Lossless", "Lossy"}) {
            const Control* entry = findControl(controls, "MenuItem", heading);
            QVERIFY2(entry && entry->states.contains("disabled"), qPrintable(heading));
        }
        QCOMPARE(run->press("MenuItem", "MP3"), QStringLiteral("ok"));
        // The first choice is everyone's: both pickers show it, and the queue can take them.
        VERIFY_TREE(run->waitForTree(
                        [](const QList<Control>& c) {
                            const Control* add = findControl(c, "Button", "Add to queue");
                            return add && !add->states.contains("disabled");
                        },
                        10000, &controls),
                    controls);
        QVERIFY(!findControl(controls, "MenuItem", "MP3"));  // the menu has closed
        for (const Control& c : controls)
            if (c.name == "Output format of this album")
                QCOMPARE(c.description, QStringLiteral("MP3"));

        QCOMPARE(run->press("Button", "Add to queue"), QStringLiteral("ok"));
        VERIFY_TREE(run->waitForTree(
                        [](const QList<Control>& c) {
                            return !findControl(c, "Button", "Add to queue") && findControl(c, "ListItem", "Single Light");
                        },
                        30000, &controls),
                    controls);
        VERIFY_TREE(findControl(controls, "AlertMessage", "Info 2 products added"), controls);
        QVERIFY(!ownTexts(controls, "Northern Lights (Deluxe)").contains("Ready"));

        QCOMPARE(run->press("Button", "Start download"), QStringLiteral("ok"));
        QFETCH(bool, closedMidway);
        if (closedMidway) {
            // Closed while the tracks are fetched and converted: the program ends cleanly, leaves
            // no converter writing into the music folder, and the next start finishes the queue.
            QVERIFY2(run->waitFor("Running FFmpeg for"), qPrintable(run->lines.join('\n')));
            QCOMPARE(run->close(), 0);
            QCOMPARE(run->count("SEVERE"), 0);
            QProcess left;
            left.start("pgrep", {"-a", "-f", "--", home + "/"});
            QVERIFY(left.waitForFinished(10000));
            QVERIFY2(left.exitCode() == 1, left.readAllStandardOutput().constData());

            run = std::make_unique<WindowRun>(store, dataHome, QStringList{}, extra);
            QVERIFY2(run->waitFor("Home shell drawn"), qPrintable(run->lines.join('\n')));
            VERIFY_TREE(run->waitForTree([](const QList<Control>& c) { return findControl(c, "ListItem", "Single Light"); },
                                         30000, &controls),
                        controls);
            QCOMPARE(run->press("Button", "Start download"), QStringLiteral("ok"));
        }
        const auto bothReady = [](const QList<Control>& c) {
            return ownTexts(c, "Northern Lights (Deluxe)").contains("Ready") && ownTexts(c, "Single Light").contains("Ready");
        };
        if (!run->waitForTree(bothReady, 300000, &controls))
            qInfo().noquote() << run->lines.join('\n');
        VERIFY_TREE(bothReady(controls), controls);
        QVERIFY(findControl(controls, "Button", "Open folder"));  // a finished album offers its folder

        const QString album = music + "/The Demo Band/Northern Lights (Deluxe)";
        const QStringList tracks{album + "/1/1-Aurora.mp3", album + "/1/2-Borealis.mp3", album + "/2/1-Midnight Sun.mp3",
                                 music + "/The Demo Band/Single Light/1/1-Single Light.mp3"};
        const QStringList titles{"Aurora", "Borealis", "Midnight Sun", "Single Light"};
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            QVERIFY2(QFileInfo(tracks[i]).size() > 0, qPrintable(tracks[i]));
            QProcess probe;
            probe.start("ffprobe", {"-v", "error", "-show_entries", "format_tags=title,album", "-of", "json", tracks[i]});
            QVERIFY(probe.waitForFinished(30000));
            const QJsonObject tags =
                QJsonDocument::fromJson(probe.readAllStandardOutput()).object()["format"].toObject()["tags"].toObject();
            QCOMPARE(tags["title"].toString(), titles[i]);
        }
        QVERIFY(QFileInfo(album + "/goodies/Digital Booklet.pdf").size() > 0);
        QCOMPARE(run->close(), 0);
        QCOMPARE(run->count("SEVERE"), 0);
    }

    // No display: one clear message and exit code 2, never Qt's abort.
    void noDisplay()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("XDG_DATA_HOME", testHome() + "/nodisplay");
        p.setProcessEnvironment(env);
        p.start(program(), QStringList{});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains("The window cannot be shown: DISPLAY is not set"), qPrintable(err));
        QVERIFY2(err.contains("--headless"), qPrintable(err));
        QCOMPARE(err.trimmed().count('\n'), 0);
    }
};

QTEST_GUILESS_MAIN(TestWindow)
#include "test_window.moc"
