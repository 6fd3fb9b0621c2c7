/*
 * Tests KeyValueStore, a JSON object held in memory and persisted in a directory as a primary
 * ".gs" file plus a ".bak" copy. Opening creates both files as "{}" when they are missing, and it
 * reads an existing store without writing. When the primary is corrupt, opening recovers from the
 * copy or falls back to an empty object, then logs and rewrites both files. Writes change memory
 * at once and are gathered into one file write per event-loop turn, passing through a ".tmp" name
 * under a ".gs.lock" lock. A refused write leaves the files alone and stays pending. Instances can
 * also be read ahead, shared per directory through open, and released by closeAll.
 */
#include "persistence/KeyValueStore.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using vorna::KeyValueStore;
using Json = KeyValueStore::Json;

namespace {

// Compared as whole log lines. kCorrupted is expected once for any bad primary, and kLost only
// when the copy is present but unusable.
const QString kCorrupted = QStringLiteral("WARNING DatabaseService - Corrupted box, recovering backup file");
const QString kLost = QStringLiteral("SEVERE DatabaseService - Can not recover Corrupted box");

// Removes what an earlier run left, then creates the directory, so each test starts from nothing
// under its own name.
QString freshDir(const char* name)
{
    const QString dir = vorna::test::testHome() + "/" + QString::fromLatin1(name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void createsBothFilesWithTheEmptyObject()
    {
        // The subdirectories do not exist yet, so the constructor must create the whole path.
        // Creating both files counts as a single file write.
        const QString dir = freshDir("create") + "/not/yet/there";
        vorna::test::LogCapture logs;
        KeyValueStore store(dir, "downloader");
        QCOMPARE(vorna::test::readFile(dir + "/downloader.gs"), QByteArray("{}"));
        QCOMPARE(vorna::test::readFile(dir + "/downloader.bak"), QByteArray("{}"));
        QCOMPARE(store.fileWriteCount(), 1);
        QVERIFY(!store.contains("settings"));
        QVERIFY2(logs.lines().isEmpty(), qPrintable(logs.lines().join('\n')));
    }

    void readsAnExistingStoreWithoutWriting()
    {
        const QString dir = freshDir("read");
        // Values are strings that themselves hold JSON text, hence the double escaping. The store
        // returns them as strings, without parsing them.
        const QByteArray content = "{\"settings\":\"{\\\"a\\\":1}\",\"history\":\"{\\\"albums\\\":\\\"[]\\\"}\"}";
        vorna::test::writeFile(dir + "/downloader.gs", content);
        // The first pass constructs the store directly. The second reads ahead and then opens the
        // shared instance, and closeAll releases it so nothing carries over to the next pass.
        for (const bool ahead : {false, true}) {
            vorna::test::LogCapture logs;
            if (ahead)
                KeyValueStore::readAhead(dir, "downloader");
            const auto store = ahead ? KeyValueStore::open(dir, "downloader") : std::make_shared<KeyValueStore>(dir, "downloader");
            QCOMPARE(store->read("settings").value(), Json("{\"a\":1}"));
            QCOMPARE(store->read("history").value(), Json("{\"albums\":\"[]\"}"));
            QVERIFY(!store->read("other"));
            QCOMPARE(store->fileWriteCount(), 0);
            // Only reading must not create the backup copy.
            QVERIFY(!QFile::exists(dir + "/downloader.bak"));
            QVERIFY(logs.lines().isEmpty());
            KeyValueStore::closeAll();
        }
    }

    // The deepest nesting that is read: the object and 63 levels of arrays inside it (one more
    // is refused, see recoversFromTheCopy).
    void readsNestingUpToTheBound()
    {
        const QString dir = freshDir("nesting");
        // The outer object counts as one level and the 63 arrays bring the total to 64, the bound.
        // The 65-level row in recoversFromTheCopy_data is refused.
        const QByteArray content = "{\"a\":" + QByteArray(63, '[') + QByteArray(63, ']') + "}";
        vorna::test::writeFile(dir + "/downloader.gs", content);
        vorna::test::LogCapture logs;
        KeyValueStore store(dir, "downloader");
        QVERIFY2(logs.lines().isEmpty(), qPrintable(logs.lines().join('\n')));
        // The input has no whitespace, so the compact dump must reproduce it byte for byte.
        QCOMPARE(QByteArray::fromStdString(store.contents().dump()), content);
        QCOMPARE(store.fileWriteCount(), 0);
    }

    void recoversFromTheCopy_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QByteArray>("copy");  // "<absent>" for no file
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("lost");
        const QByteArray good = "{\"settings\":\"{\\\"v\\\":1}\",\"n\":7}";
        // chopped(5) cuts the tail off the good text, leaving an unterminated object.
        QTest::newRow("truncated store") << QByteArray(good).chopped(5) << good << good << false;
        QTest::newRow("store not an object") << QByteArray("[1,2]") << good << good << false;
        QTest::newRow("store is null") << QByteArray("null") << good << good << false;
        QTest::newRow("bad utf-8 in store") << QByteArray("{\"a\":\"\xff\xfe\"}") << good << good << false;
        QTest::newRow("empty store, copy holds data") << QByteArray() << good << good << false;
        // When the copy is blank, absent or null, the store falls back to "{}" without the kLost
        // line. That log line is kept for a copy that exists but does not parse or is not an
        // object.
        QTest::newRow("blank copy") << QByteArray("{\"a\":") << QByteArray(" \n\t ") << QByteArray("{}") << false;
        QTest::newRow("copy absent") << QByteArray("{\"a\":") << QByteArray("<absent>") << QByteArray("{}") << false;
        QTest::newRow("null copy") << QByteArray("{\"a\":") << QByteArray("null") << QByteArray("{}") << false;
        QTest::newRow("both corrupt") << QByteArray("{\"a\":") << QByteArray("{\"b\"") << QByteArray("{}") << true;
        // The copy "\"text\"" is valid JSON but a string, not an object, so it counts as lost.
        QTest::newRow("copy not an object") << QByteArray("garbage") << QByteArray("\"text\"") << QByteArray("{}") << true;
        // Read whole, such a file used to crash the next save: writing it recursed once per level.
        const QByteArray deep = "{\"a\":" + QByteArray(20000, '[') + QByteArray(20000, ']') + "}";
        QTest::newRow("store nested 20000 deep") << deep << good << good << false;
        QTest::newRow("copy nested 20000 deep") << QByteArray("{\"a\":") << deep << QByteArray("{}") << true;
        QTest::newRow("store nested 65 deep") << "{\"a\":" + QByteArray(64, '[') + QByteArray(64, ']') + "}" << good << good << false;
    }
    void recoversFromTheCopy()
    {
        QFETCH(QByteArray, store);
        QFETCH(QByteArray, copy);
        QFETCH(QByteArray, expected);
        QFETCH(bool, lost);
        // Opened at once, and read ahead on a thread before it is opened (as the program starts):
        // the same recovery, records and writes, on the opening thread.
        for (const bool ahead : {false, true}) {
            const QString dir = freshDir("recover");
            vorna::test::writeFile(dir + "/downloader.gs", store);
            if (copy != "<absent>")
                vorna::test::writeFile(dir + "/downloader.bak", copy);

            vorna::test::LogCapture logs;
            if (ahead)
                KeyValueStore::readAhead(dir, "downloader");
            const auto kv = ahead ? KeyValueStore::open(dir, "downloader") : std::make_shared<KeyValueStore>(dir, "downloader");
            QCOMPARE(QByteArray::fromStdString(kv->contents().dump()), expected);
            // kCorrupted appears exactly once per pass, even when the copy is bad as well.
            QCOMPARE(logs.count(kCorrupted), 1);
            QCOMPARE(logs.count(kLost), lost ? 1 : 0);
            // The recovered state is written back to both files at once.
            QCOMPARE(vorna::test::readFile(dir + "/downloader.gs"), expected);
            QCOMPARE(vorna::test::readFile(dir + "/downloader.bak"), expected);
            KeyValueStore::closeAll();
        }
    }

    // Writes of one turn share one file write, which holds the last value; the next turn writes
    // again. Both files carry the compact object whose values are the texts given.
    void coalescesWritesOfOneTurn()
    {
        const QString dir = freshDir("coalesce");
        KeyValueStore store(dir, "downloader");
        // Taken after construction, so the counts below ignore the write that created the files.
        const int before = store.fileWriteCount();
        QSignalSpy flushes(&store, &KeyValueStore::flushed);

        store.write("settings", "{\"simultaneousDownload\":1}");
        store.write("settings", "{\"simultaneousDownload\":3}");
        store.write("history", "{\"albums\":\"[]\"}");
        QCOMPARE(store.read("settings").value(), Json("{\"simultaneousDownload\":3}"));  // memory at once
        // The file still holds the empty object written at creation, because the flush waits for
        // the event loop.
        QCOMPARE(vorna::test::readFile(dir + "/downloader.gs"), QByteArray("{}"));       // file later
        QVERIFY(flushes.wait(5000));
        // Runs pending events so that a second flush from the same turn, if there were one, would
        // be counted.
        QCoreApplication::processEvents();
        QCOMPARE(flushes.count(), 1);
        QCOMPARE(store.fileWriteCount(), before + 1);
        const QByteArray expected =
            "{\"settings\":\"{\\\"simultaneousDownload\\\":3}\",\"history\":\"{\\\"albums\\\":\\\"[]\\\"}\"}";
        QCOMPARE(vorna::test::readFile(dir + "/downloader.gs"), expected);
        QCOMPARE(vorna::test::readFile(dir + "/downloader.bak"), expected);

        // A write in a later turn produces a write of its own, raising the count to two.
        store.write("settings", "{\"simultaneousDownload\":4}");
        QVERIFY(flushes.wait(5000));
        QCOMPARE(store.fileWriteCount(), before + 2);
        QVERIFY(vorna::test::readFile(dir + "/downloader.gs").contains("4}"));
        // No temporary file stays behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files).filter(".tmp"), QStringList());
    }

    // A write the disk refuses leaves the files as they were, says so, and is tried again.
    void failedWriteKeepsTheFilesAndRetries()
    {
        const QString dir = freshDir("refused");
        KeyValueStore store(dir, "downloader");
        store.write("settings", "first");
        store.flushNow();
        const QByteArray before = vorna::test::readFile(dir + "/downloader.gs");
        // A directory at the temporary name blocks the temporary file, so the flush is refused.
        QVERIFY(QDir().mkpath(dir + "/downloader.gs.tmp"));  // the temporary name cannot be a file now

        vorna::test::LogCapture logs;
        store.write("settings", "second");
        store.flushNow();
        QCOMPARE(logs.countContaining("SEVERE DatabaseService - Store not written"), 1);
        QCOMPARE(vorna::test::readFile(dir + "/downloader.gs"), before);
        QCOMPARE(vorna::test::readFile(dir + "/downloader.bak"), before);
        // The refused write stays pending. Once the obstacle is removed, the next flush writes
        // "second".
        QVERIFY(store.hasPendingWrite());

        QVERIFY(QDir(dir + "/downloader.gs.tmp").removeRecursively());
        store.flushNow();
        QVERIFY(!store.hasPendingWrite());
        QCOMPARE(vorna::test::readFile(dir + "/downloader.gs"), QByteArray("{\"settings\":\"second\"}"));
    }

    void reopensWhatWasWritten()
    {
        const QString dir = freshDir("reopen");
        // Mixes a quote, a backslash and non-ASCII UTF-8 bytes to check the encoding in both
        // directions.
        const QString text = QString::fromUtf8("Fr\xc3\xa9\x64\xc3\xa9ric \xe2\x80\x94 \"quoted\" \\ \xf0\x9f\x8e\xb5");
        {
            KeyValueStore store(dir, "downloader");
            store.write("settings", text.toStdString());
            // write also takes non-string JSON values, here an integer.
            store.write("n", 42);
            // Destroyed with the write still pending: it must not be lost.
        }
        // These values reached disk only through the pending write at destruction.
        KeyValueStore again(dir, "downloader");
        QCOMPARE(QString::fromStdString(again.read("settings")->get<std::string>()), text);
        QCOMPARE(again.read("n").value(), Json(42));
        // The file holds the raw UTF-8 bytes, not escaped sequences.
        QVERIFY(vorna::test::readFile(dir + "/downloader.gs").contains("Fr\xc3\xa9"));
    }

    // Another writer holding the lock keeps our file write waiting until it lets go.
    void waitsForTheLockOfAnotherWriter()
    {
        const QString dir = freshDir("lock");
        { KeyValueStore create(dir, "downloader"); }
        // Takes an exclusive flock on the store's lock file. The helper process below must block
        // on it when it writes.
        const int fd = ::open(QFile::encodeName(dir + "/downloader.gs.lock").constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);

        QProcess writer;
        writer.start(vorna::test::binaryDir() + "/tests/persistence/store_writer",
                     {dir, "--once", "settings", "from the other process"});
        QVERIFY(writer.waitForStarted(10000));
        QByteArray output;
        // readAllStandardOutput returns only new bytes, so output accumulates them until "opened"
        // shows up.
        QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput()).contains("opened"), 10000);
        QTest::qWait(300);
        // After 300 ms the writer is still running and the file lacks its value, showing that it
        // waits on the lock.
        QCOMPARE(writer.state(), QProcess::Running);
        QVERIFY(!vorna::test::readFile(dir + "/downloader.gs").contains("other process"));

        ::flock(fd, LOCK_UN);
        ::close(fd);
        // Once the lock is released, the writer finishes cleanly and both files carry its value.
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(vorna::test::readFile(dir + "/downloader.gs").contains("from the other process"));
        QVERIFY(vorna::test::readFile(dir + "/downloader.bak").contains("from the other process"));
    }

    void sharedInstancePerDirectory()
    {
        const QString dir = freshDir("shared");
        auto a = KeyValueStore::open(dir, "downloader");
        // A path ending in "/." resolves to the same shared instance, while a different name gets
        // a separate one.
        auto b = KeyValueStore::open(dir + "/.", "downloader");
        QCOMPARE(a.get(), b.get());
        QVERIFY(KeyValueStore::open(dir, "other").get() != a.get());
        KeyValueStore::closeAll();
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
