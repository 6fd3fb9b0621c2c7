#include "persistence/KeyValueStore.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "TestTime.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <signal.h>

using Json = vorna::KeyValueStore::Json;

namespace {

// Must match store_writer.
std::string payloadFor(qint64 n)
{
    std::string out = std::to_string(n) + ":";
    const std::size_t size = std::size_t(2000 + (n % 400) * 250);
    for (std::size_t i = 0; out.size() < size; ++i)
        out.push_back(char('a' + (n + qint64(i)) % 26));
    return out;
}

// The counter of a file that must be complete: a JSON object whose payload belongs to its counter.
// -1 for the empty object of a store that was never written.
qint64 completeState(const QString& path, QString& problem)
{
    const QByteArray bytes = vorna::test::readFile(path);
    Json state;
    try {
        state = Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception& e) {
        problem = path + ": not JSON (" + QString::number(bytes.size()) + " bytes): " + e.what();
        return -2;
    }
    if (!state.is_object()) {
        problem = path + ": not an object";
        return -2;
    }
    if (state.empty())
        return -1;
    if (!state.contains("counter") || !state.contains("payload")) {
        problem = path + ": a key is missing";
        return -2;
    }
    const qint64 n = state["counter"].get<qint64>();
    if (state["payload"].get<std::string>() != payloadFor(n)) {
        problem = path + ": payload of another state";
        return -2;
    }
    return n;
}

}  // namespace

class TestStoreKill : public QObject {
    Q_OBJECT
private slots:
    // A writer killed at any moment leaves a store that opens whole, without recovery, holding
    // the newest state it reported or the one it was writing; the copy is at most one behind.
    void killedWriterLeavesACompleteStore()
    {
        const QString dir = vorna::test::testHome() + "/kill";
        QDir(dir).removeRecursively();
        const QString writerPath = vorna::test::binaryDir() + "/tests/persistence/store_writer";
        QVERIFY2(QFile::exists(writerPath), qPrintable(writerPath));

        auto* random = QRandomGenerator::global();
        qint64 acknowledged = -1;  // newest counter a writer reported as written
        bool everWritten = false;
        int killsWhileWriting = 0;
        qint64 previousCopy = -1;
        for (int round = 0; round < 50; ++round) {
            QProcess writer;
            writer.start(writerPath, {dir});
            QVERIFY(writer.waitForStarted(vorna::test::scaled(10000)));
            // Counted from the writer's first line: loading a program takes from milliseconds to
            // seconds (sanitizer build, busy machine), and a kill during the load tests nothing.
            QVERIFY(writer.waitForReadyRead(vorna::test::scaled(10000)));
            // Some kills land while the store is being opened, most while it is being written.
            const int delayMs = round % 5 == 0 ? int(random->bounded(40)) : 40 + int(random->bounded(250));
            QTest::qWait(delayMs);
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(vorna::test::scaled(10000)));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            const bool opened = lines.contains("opened");
            qint64 reported = acknowledged;
            for (const QByteArray& line : lines) {
                if (line.startsWith("flushed "))
                    reported = line.mid(8).toLongLong();
            }
            if (reported > acknowledged)
                ++killsWhileWriting;
            everWritten = everWritten || opened;

            const QString gs = dir + "/downloader.gs";
            if (!everWritten && !QFile::exists(gs))
                continue;  // killed before the store was first created
            QVERIFY2(QFile::exists(gs), qPrintable(QString("round %1: store missing").arg(round)));

            QString problem;
            const qint64 state = completeState(gs, problem);
            QVERIFY2(state >= -1, qPrintable(QString("round %1: %2").arg(round).arg(problem)));
            // The newest reported state, or the one that was being written when the kill came.
            if (reported >= 0)
                QVERIFY2(state == reported || state == reported + 1,
                         qPrintable(QString("round %1: store at %2, reported %3").arg(round).arg(state).arg(reported)));
            if (QFile::exists(dir + "/downloader.bak")) {
                const qint64 copy = completeState(dir + "/downloader.bak", problem);
                QVERIFY2(copy >= -1, qPrintable(QString("round %1: %2").arg(round).arg(problem)));
                // Written right after the store: the same state, the one before, or (when this
                // round's first write was cut between the two) still the copy of the last round.
                QVERIFY2(copy == state || copy == state - 1 || copy == previousCopy || (copy == -1 && state <= 1),
                         qPrintable(QString("round %1: copy at %2, store at %3").arg(round).arg(copy).arg(state)));
                previousCopy = copy;
            }

            // And the program's own reading agrees, without falling back on the copy.
            vorna::test::LogCapture logs;
            {
                vorna::KeyValueStore store(dir, "downloader");
                if (state >= 0)
                    QCOMPARE(store.read("counter").value(), Json(state));
            }
            QVERIFY2(!logs.contains("Corrupted box"), qPrintable(QString("round %1").arg(round)));
            acknowledged = std::max(acknowledged, state);
        }
        // The kills must have met the writer at work, or the test proved nothing.
        QVERIFY2(acknowledged > 20, qPrintable(QString::number(acknowledged)));
        QVERIFY2(killsWhileWriting > 10, qPrintable(QString::number(killsWhileWriting)));
    }
};

QTEST_GUILESS_MAIN(TestStoreKill)
#include "test_store_kill.moc"
