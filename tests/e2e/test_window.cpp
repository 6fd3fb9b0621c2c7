// The window start through the real program, offscreen, against the demo store.

#include "DemoStoreProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace vorna::test;

namespace {

// One run of the program with its window, its log lines collected as they come.
struct WindowRun {
    QProcess process;
    QStringList lines;

    WindowRun(const Store& store, const QString& dataHome, const QStringList& args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VORNA_DEPLOYMENT", store.deployment());
        env.insert("XDG_DATA_HOME", dataHome);
        env.insert("QT_QPA_PLATFORM", "offscreen");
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
    void read()
    {
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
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
        if (!process.waitForFinished(60000))
            return -1;
        read();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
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
