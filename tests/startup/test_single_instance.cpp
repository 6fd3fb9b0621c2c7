// The single-instance socket carries purchase links, which are secrets: it lives in a place only
// the user reaches, and a link is handed only to a server of the same user.

#include "startup/SingleInstance.h"

#include "TestSupport.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorna;
using namespace vorna::test;

namespace {

constexpr uid_t kOtherUid = 65534;  // "nobody"

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

uid_t ownerOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_uid;
}

// A folder other users may write to, as /tmp is.
QString sharedFolder(QTemporaryDir& dir)
{
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    return dir.path();
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void linkReachesTheRunningInstance()
    {
        QTemporaryDir dir(testHome() + "/si-XXXXXX");
        const QString name = SingleInstance::defaultServerName(dir.path());
        SingleInstance first(name);
        QVERIFY(first.listen());
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        // The second start's hand-over blocks until acknowledged, which needs this loop: it runs
        // on a thread of its own, as it would in a process of its own.
        std::atomic<bool> sent = false;
        std::thread second([&] { sent = SingleInstance(name).sendToRunning(QStringLiteral("vrndl://secret/"), 5000); });
        QTRY_COMPARE(received.count(), 1);
        second.join();
        QCOMPARE(received.first().first().toString(), QStringLiteral("vrndl://secret/"));
        QVERIFY(sent);
    }

    // Where the socket lives: the runtime folder when it is private to the user, otherwise a
    // private folder of ours under the data folder, never the shared temporary folder.
    void socketLivesInAPrivateFolder_data()
    {
        QTest::addColumn<QString>("runtimeMode");  // "unset", "private", "open"
        QTest::addColumn<bool>("usesRuntime");
        QTest::newRow("no runtime folder") << "unset" << false;
        QTest::newRow("private runtime folder") << "private" << true;
        QTest::newRow("runtime folder open to others") << "open" << false;
    }
    void socketLivesInAPrivateFolder()
    {
        QFETCH(QString, runtimeMode);
        QFETCH(bool, usesRuntime);
        QTemporaryDir data(testHome() + "/data-XXXXXX");
        // Short, as runtime folders are (/run/user/ID): below the test's home, the socket's path
        // would outgrow the address limit in a deeper checkout and fall back on the data folder.
        QTemporaryDir runtime(QStringLiteral("/tmp/vorna-run-XXXXXX"));
        if (runtimeMode == "open")
            sharedFolder(runtime);
        else
            QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        if (runtimeMode == "unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString name = SingleInstance::defaultServerName(data.path());
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);

        const QString folder = QFileInfo(name).absolutePath();
        QCOMPARE(folder, usesRuntime ? runtime.path() : data.path() + "/run");
        QCOMPARE(ownerOf(folder), ::geteuid());
        QCOMPARE(modeOf(folder) & 0077, mode_t(0));
        SingleInstance instance(name);
        QVERIFY(instance.listen());
        QCOMPARE(ownerOf(name), ::geteuid());
    }

    // A data folder too deep for a socket address falls back to a private folder of ours in the
    // temporary folder.
    void deepDataFolderFallsBackToAPrivateTemporaryFolder()
    {
        const QString deep = testHome() + "/" + QString(90, QLatin1Char('d'));
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString name = SingleInstance::defaultServerName(deep);
        if (!saved.isNull())
            qputenv("XDG_RUNTIME_DIR", saved);
        const QString folder = QFileInfo(name).absolutePath();
        QCOMPARE(folder, QDir::tempPath() + QStringLiteral("/vorna-%1").arg(::geteuid()));
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(ownerOf(folder), ::geteuid());
        SingleInstance instance(name);
        QVERIFY(instance.listen());
    }

    // A data folder whose "run" folder another user made first is not used.
    void foreignRunFolderIsRefused()
    {
        QTemporaryDir data(testHome() + "/data-XXXXXX");
        QVERIFY(QDir().mkpath(data.path() + "/run"));
        if (::geteuid() != 0)
            QSKIP("needs root to give the folder away");
        QCOMPARE(::chown(QFile::encodeName(data.path() + "/run").constData(), kOtherUid, kOtherUid), 0);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        QString error;
        const QString name = SingleInstance::defaultServerName(data.path(), &error);
        if (!saved.isNull())
            qputenv("XDG_RUNTIME_DIR", saved);
        QVERIFY(name.isEmpty());
        QVERIFY2(error.contains("another user"), qPrintable(error));
    }

    // A server of another user gets nothing: not when its socket file is someone else's, and not
    // when the file looks like ours but someone else serves it.
    void serverOfAnotherUserGetsNothing_data()
    {
        QTest::addColumn<bool>("otherProcess");  // the server runs under another uid
        QTest::addColumn<bool>("fileOwnedByUs"); // its socket file was given to us
        QTest::newRow("socket file of another user") << false << false;
        QTest::newRow("served by another user") << true << false;
        QTest::newRow("served by another user, file ours") << true << true;
    }
    void serverOfAnotherUserGetsNothing()
    {
        QFETCH(bool, otherProcess);
        QFETCH(bool, fileOwnedByUs);
        if (::geteuid() != 0)
            QSKIP("needs root to act as another user");
        QTemporaryDir dir(QDir::tempPath() + "/vorna-si-XXXXXX");
        const QString name = sharedFolder(dir) + "/instance";
        const QString received = dir.path() + "/received";

        QLocalServer ownServer;
        QProcess foreign;
        int ownConnections = 0;
        if (otherProcess) {
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            const QString perl = QStandardPaths::findExecutable("perl");
            if (setpriv.isEmpty() || perl.isEmpty())
                QSKIP("setpriv and perl are needed to run a server as another user");
            // A listener of another user that writes whatever it is sent into a file.
            const QString script = QStringLiteral(
                "use IO::Socket::UNIX; my $s = IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => $ARGV[0], "
                "Listen => 5) or die $!; chmod 0777, $ARGV[0]; print \"ready\\n\"; $| = 1; "
                "while (my $c = $s->accept) { my $got = ''; $c->recv($got, 4096); "
                "open(my $f, '>>', $ARGV[1]); print $f \"connection:$got\\n\"; close $f; print $c \"ok\\n\"; close $c; }");
            foreign.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", perl, "-e", script, name, received});
            QVERIFY(foreign.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(foreign.canReadLine() || foreign.waitForReadyRead(200), 10000);
            QCOMPARE(ownerOf(name), kOtherUid);
            if (fileOwnedByUs)
                QCOMPARE(::chown(QFile::encodeName(name).constData(), 0, 0), 0);
        } else {
            QVERIFY(ownServer.listen(name));
            connect(&ownServer, &QLocalServer::newConnection, this, [&] { ++ownConnections; });
            QCOMPARE(::chown(QFile::encodeName(name).constData(), kOtherUid, kOtherUid), 0);
        }

        SingleInstance second(name);
        QVERIFY(!second.sendToRunning(QStringLiteral("vrndl://secret/"), 3000));
        QVERIFY2(!second.refusedReason().isEmpty(), "the refusal is explained");
        QVERIFY2(second.refusedReason().contains("another user"), qPrintable(second.refusedReason()));
        QTest::qWait(300);
        QCOMPARE(ownConnections, 0);
        QVERIFY2(!readFile(received).contains("secret"), readFile(received).constData());
        if (otherProcess) {
            foreign.kill();
            foreign.waitForFinished(5000);
        }
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
