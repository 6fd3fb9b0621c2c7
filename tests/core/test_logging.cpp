/*
 * Pins the log line layout, the level names, the error suffix, and the rotating, idle-closing file
 * sink, plus how named loggers and Qt messages reach the log file. Helpers build spdlog records
 * with a chosen time and run them through LineFormatter. A FakeClock gives the sink a time the
 * test can set, so rotation and idle checks happen on demand. init gives each test function its
 * own emptied folder, so one test's files never reach another.
 */
#include "core/Logger.h"

#include "TestSupport.h"

#include <QRegularExpression>
#include <QtTest>

#include <spdlog/details/log_msg.h>

using namespace std::chrono;
using vorna::LogFileSink;

namespace {

// The time is set after construction because the log_msg constructor stamps the current time, and
// these tests need exact, repeatable times.
spdlog::details::log_msg record(const char* logger, spdlog::level::level_enum lvl, const char* text,
                                system_clock::time_point at)
{
    spdlog::details::log_msg msg(spdlog::source_loc{}, logger, lvl, text);
    msg.time = at;
    return msg;
}

// Runs one record through LineFormatter and returns the bytes as UTF-8 text, with the trailing
// newline.
QString format(const spdlog::details::log_msg& msg)
{
    vorna::LineFormatter f;
    spdlog::memory_buf_t buf;
    f.format(msg, buf);
    return QString::fromUtf8(buf.data(), qsizetype(buf.size()));
}

struct FakeClock {
    system_clock::time_point now = system_clock::now();
    // The returned lambda captures this, so the FakeClock must outlive every sink given its
    // function. Tests move time forward by adding to now.
    LogFileSink::Clock fn() { return [this] { return now; }; }
};

// Empty pieces are dropped, so a file's trailing newline adds no line.
QStringList lines(const QString& path)
{
    return QString::fromUtf8(vorna::test::readFile(path)).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class TestLogging : public QObject {
    Q_OBJECT
    QString dir;

private slots:
    void init()
    {
        // The folder is named after the running test function, then wiped and recreated, so a
        // rerun starts empty.
        dir = vorna::test::testHome() + "/logs-" + QString::fromLatin1(QTest::currentTestFunction());
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }

    // The printed fraction depends on the part below a millisecond. 123000 µs has none and prints
    // three digits, 123456 µs prints all six, and zero still prints .000.
    void lineFormat_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("whole milliseconds") << 123000 << ".123 ";
        QTest::newRow("with microseconds") << 123456 << ".123456 ";
        QTest::newRow("zero") << 0 << ".000 ";
    }
    void lineFormat()
    {
        QFETCH(int, micros);
        QFETCH(QString, fraction);
        // The date is built in local time, so the expected text holds in any time zone. The
        // microseconds are added on top of the millisecond epoch value.
        QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9));
        const auto at = system_clock::time_point(milliseconds(local.toMSecsSinceEpoch())) + microseconds(micros);
        const QString line = format(record("DownloadService", vorna::level::severe, "Boom", at));
        QCOMPARE(line, "2024-03-05 14:07:09" + fraction + "SEVERE DownloadService - Boom\n");
    }

    void levelNames()
    {
        QCOMPARE(QString(vorna::levelName(vorna::level::finest)), QStringLiteral("FINEST"));
        QCOMPARE(QString(vorna::levelName(vorna::level::finer)), QStringLiteral("FINER"));
        QCOMPARE(QString(vorna::levelName(vorna::level::info)), QStringLiteral("INFO"));
        QCOMPARE(QString(vorna::levelName(vorna::level::warning)), QStringLiteral("WARNING"));
        QCOMPARE(QString(vorna::levelName(vorna::level::severe)), QStringLiteral("SEVERE"));
    }

    void errorIsAttached()
    {
        // withError appends a newline, three hashes, the exception's type name, a colon and its
        // message.
        const std::runtime_error e("disk on fire");
        QCOMPARE(QString::fromStdString(vorna::withError("Save failed", e)),
                 QStringLiteral("Save failed\n### std::runtime_error: disk on fire"));
    }

    // Rotation happens at start and at the first record once the check interval has passed:
    // .2 -> .3 (the old .3 is gone), .1 -> .2, logs.txt -> .1, and a fresh file begins with
    // the "Rotated log." line.
    void rotatesAtDueCheck()
    {
        const QString path = dir + "/logs.txt";
        vorna::test::writeFile(path + ".1", "one\n");
        vorna::test::writeFile(path + ".2", "two\n");
        vorna::test::writeFile(path + ".3", "three\n");
        FakeClock clock;
        LogFileSink::Options options;
        options.maxBytes = 200;
        options.clock = clock.fn();
        LogFileSink sink(path, options);  // small file: no rotation at start
        QVERIFY(!QFile::exists(path));

        // Ten records a second apart pass maxBytes, yet .1 stays untouched: size alone does not
        // rotate until the check interval has passed.
        for (int i = 0; i < 10; ++i) {
            clock.now += seconds(1);
            sink.log(record("T", vorna::level::info, "a record long enough to fill the file", clock.now));
        }
        QVERIFY(QFileInfo(path).size() >= 200);
        QCOMPARE(vorna::test::readFile(path + ".1"), QByteArray("one\n"));  // not due yet

        // Five minutes later the check is due. The record that triggers it still lands at the end
        // of the old file, which then becomes .1. The new file holds only the rotation notice,
        // with logger name _.
        clock.now += minutes(5);
        sink.log(record("T", vorna::level::info, "after five minutes", clock.now));
        QCOMPARE(vorna::test::readFile(path + ".3"), QByteArray("two\n"));
        QCOMPARE(vorna::test::readFile(path + ".2"), QByteArray("one\n"));
        QVERIFY(lines(path + ".1").last().endsWith("T - after five minutes"));
        const QStringList fresh = lines(path);
        QCOMPARE(fresh.size(), 1);
        QVERIFY2(fresh.first().endsWith(" INFO _ - Rotated log."), qPrintable(fresh.first()));

        // Writing continues in the new file: the notice plus this record make two lines.
        clock.now += seconds(1);
        sink.log(record("T", vorna::level::info, "next", clock.now));
        QCOMPARE(lines(path).size(), 2);
    }

    void rotatesAtStartWhenLarge()
    {
        const QString path = dir + "/logs.txt";
        // 300 bytes against a 200-byte limit makes the constructor rotate at once. The whole old
        // file moves to .1, and the new one starts with the notice.
        vorna::test::writeFile(path, QByteArray(300, 'x'));
        LogFileSink::Options options;
        options.maxBytes = 200;
        LogFileSink sink(path, options);
        QCOMPARE(QFileInfo(path + ".1").size(), 300);
        QVERIFY(lines(path).first().endsWith("_ - Rotated log."));
    }

    // The idle limit is pinned at 120 seconds: at 119 the file stays open, and at 120 it closes.
    // The next record reopens it and appends rather than truncating, so there are two lines.
    void closesWhenIdleAndReopens()
    {
        const QString path = dir + "/logs.txt";
        FakeClock clock;
        LogFileSink::Options options;
        options.clock = clock.fn();
        LogFileSink sink(path, options);
        sink.log(record("T", vorna::level::info, "first", clock.now));
        QVERIFY(sink.isOpen());
        clock.now += seconds(119);
        sink.closeIfIdle();
        QVERIFY(sink.isOpen());
        clock.now += seconds(1);
        sink.closeIfIdle();
        QVERIFY(!sink.isOpen());
        sink.log(record("T", vorna::level::info, "second", clock.now));
        QVERIFY(sink.isOpen());
        QCOMPARE(lines(path).size(), 2);
    }

    // Loggers of every name reach the file, and so do Qt's own messages.
    void namedLoggersAndQtMessagesReachTheFile()
    {
        // The file is read right after logging, so these lines must already be on disk by then.
        vorna::initLogger(dir);
        // debug maps to the FINER level name, and the é checks that formatted arguments stay UTF-8
        // in the file.
        vorna::getLogger("DownloadService")->debug("traced {}", QStringLiteral("é"));
        QCOMPARE(vorna::getLogger("DownloadService"), vorna::getLogger("DownloadService"));
        // qWarning goes through Qt's message handling and must come out as a WARNING line from a
        // logger named Qt.
        qWarning("from Qt");
        const QString text = QString::fromUtf8(vorna::test::readFile(dir + "/logs.txt"));
        QVERIFY2(text.contains(" FINER DownloadService - traced é\n"), qPrintable(text));
        QVERIFY2(text.contains(" WARNING Qt - from Qt\n"), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "test_logging.moc"
