// The tagging service: installing the tool, the configuration file it hands over, how it runs the
// tool and what it logs. A small recording script stands in for the tool where the test needs to
// see its command line and the configuration before the service removes it; the real tool is
// installed from the build.

#include "LogCapture.h"
#include "TestSupport.h"
#include "core/Globals.h"
#include "tagging/TagManagerServiceImpl.h"

#include <QCoro/QCoroTask>
#include <QtTest>

using vorna::TagManagerServiceImpl;
using vorna::TagValues;
using vorna::test::LogCapture;
using vorna::test::readFile;
using vorna::test::writeFile;

// Lets TagValues be a QTest data column in writesTheConfigurationAndRunsTheTool_data.
Q_DECLARE_METATYPE(vorna::TagValues)

namespace {

// Shell script that is installed in place of the tool. Under the folder in VORNA_FAKE_TAGGER_LOG
// it saves its resolved working directory, its arguments one per line, a copy of the configuration
// ($2) and any folder.jpg it sees. It then prints one line to stdout and one to stderr. It kills
// itself when VORNA_FAKE_TAGGER_CRASH is 1, and otherwise exits with VORNA_FAKE_TAGGER_EXIT (0
// when unset). The copy matters because the service deletes the configuration afterwards.
const char* kRecordingTool =
    "#!/bin/sh\n"
    "log=\"$VORNA_FAKE_TAGGER_LOG\"\n"
    "pwd -P > \"$log/cwd\"\n"
    "printf '%s\\n' \"$@\" > \"$log/args\"\n"
    "cp \"$2\" \"$log/config\"\n"
    "if [ -f folder.jpg ]; then cp folder.jpg \"$log/cover\"; fi\n"
    "echo 'fake tagger ran'\n"
    "echo 'fake failure text' >&2\n"
    "if [ \"$VORNA_FAKE_TAGGER_CRASH\" = 1 ]; then kill -KILL $$; fi\n"
    "exit \"${VORNA_FAKE_TAGGER_EXIT:-0}\"\n";

// Track 7 of disc 1 of 2, every value present.
TagValues track7()
{
    TagValues v;
    v.albumTitle = QStringLiteral("Kind of Blue");
    v.albumArtist = QStringLiteral("Miles Davis");
    v.artist = QStringLiteral("Miles Davis Sextet");
    v.composer = QStringLiteral("Bill Evans");
    v.copyright = QStringLiteral("(P) 1959 Columbia");
    v.year = QStringLiteral("1959");
    v.discNumber = QStringLiteral("1");
    v.discTotal = QStringLiteral("2");
    v.genre = QStringLiteral("Jazz");
    v.isrc = QStringLiteral("USSM15900113");
    v.title = QStringLiteral("Blue in Green");
    v.trackId = QStringLiteral("4711");
    v.trackNumber = QStringLiteral("7");
    v.trackTotal = QStringLiteral("12");
    v.work = QStringLiteral("Suite");
    return v;
}

// The exact bytes expected for track7(): twenty key="value" lines in a fixed order, each ending in
// a line feed. comment, encodedby and license are empty, and picture is always folder.jpg.
const QByteArray kTrack7Lines =
    "artist=\"Miles Davis Sextet\"\n"
    "title=\"Blue in Green\"\n"
    "album=\"Kind of Blue\"\n"
    "year=\"1959\"\n"
    "track=\"7\"\n"
    "genre=\"Jazz\"\n"
    "comment=\"\"\n"
    "albumArtist=\"Miles Davis\"\n"
    "composer=\"Bill Evans\"\n"
    "copyright=\"(P) 1959 Columbia\"\n"
    "discnumber=\"1\"\n"
    "disctotal=\"2\"\n"
    "encodedby=\"\"\n"
    "isrc=\"USSM15900113\"\n"
    "license=\"\"\n"
    "picture=\"folder.jpg\"\n"
    "trackId=\"4711\"\n"
    "tracknumber=\"7\"\n"
    "tracktotal=\"12\"\n"
    "work=\"Suite\"\n";

// Takes text by value, so the shared constant is left as it is. QByteArray::replace changes every
// occurrence.
QByteArray replaced(QByteArray text, const QByteArray& before, const QByteArray& after)
{
    return text.replace(before, after);
}

// Keeps only the service's own log lines, matched on the " TagManagerService - " between level and
// message. Lines from other code then cannot upset the exact list comparisons below.
QStringList serviceLines(const LogCapture& capture)
{
    QStringList out;
    for (const QString& line : capture.lines())
        if (line.contains(QLatin1String(" TagManagerService - ")))
            out << line;
    return out;
}

}  // namespace

// init() gives every test a fresh temporary root. It holds the support folder where the service
// installs its tool, a fake track in a nested album folder, and the script's capture folder.
class TestTagManager : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root_;
    QString support_;
    QString folder_;
    QString audio_;
    QString capture_;
    QString fakeTool_;

    // The configuration name the tests expect beside this track; the script receives it as its
    // second argument.
    QString tagPath() const { return folder_ + "/7.flac.tag"; }

    TagValues values() const
    {
        TagValues v = track7();
        v.path = audio_;
        return v;
    }

    // With no support_/tagger present, the service installs this script as its tool at the first
    // writeTags.
    void useRecordingTool(TagManagerServiceImpl& service)
    {
        service.setAssetPath(fakeTool_);
    }

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder, so an installed tool or
        // leftover file cannot reach the next test.
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        // canonicalFilePath resolves symlinks, so folder_ can match what the script records with
        // pwd -P.
        const QString root = QFileInfo(root_->path()).canonicalFilePath();
        support_ = root + "/support";
        // A global read by the service; it is set before any service in the test is built.
        vorna::supportDirectoryPath = support_;
        folder_ = root + "/music/Miles Davis/Kind of Blue/CD 1";
        audio_ = folder_ + "/07 - Blue in Green.flac";
        // The track is never read by the script, so plain text is enough.
        writeFile(audio_, "not really audio");
        capture_ = root + "/capture";
        QVERIFY(QDir().mkpath(capture_));
        fakeTool_ = root + "/fake-tagger.sh";
        writeFile(fakeTool_, kRecordingTool);
        // The script inherits this environment. The other two variables are cleared because
        // failingToolIsLoggedAndItsConfigurationRemoved sets them.
        qputenv("VORNA_FAKE_TAGGER_LOG", capture_.toUtf8());
        qunsetenv("VORNA_FAKE_TAGGER_EXIT");
        qunsetenv("VORNA_FAKE_TAGGER_CRASH");
    }

    // Uses the real tool from VORNA_TAGGER_ASSET. Three blocks run in order on one service: first
    // installation, an existing file kept as it is, and reinstallation after deletion.
    void installsOnceKeepsWhatIsThereAndReinstallsWhenDeleted()
    {
        TagManagerServiceImpl service;
        service.setAssetPath(qEnvironmentVariable("VORNA_TAGGER_ASSET"));
        const QByteArray asset = readFile(qEnvironmentVariable("VORNA_TAGGER_ASSET"));
        QVERIFY(!asset.isEmpty());
        const QString installed = support_ + "/tagger";

        {
            LogCapture log;
            QCOMPARE(QCoro::waitFor(service.getExecutablePath()), installed);
            QCOMPARE(serviceLines(log), QStringList({
                                            "FINEST TagManagerService - Loading asset",
                                            "FINEST TagManagerService - Creating buffer",
                                            "FINEST TagManagerService - Creating support dir",
                                            "FINEST TagManagerService - Installing tagger in " + installed,
                                            "FINEST TagManagerService - Tagger installed",
                                        }));
            QCOMPARE(readFile(installed), asset);
            QVERIFY(QFileInfo(installed).isExecutable());
            // Nothing but the tool is left in the folder (no temporary file).
            QCOMPARE(QDir(support_).entryList(QDir::Files | QDir::Hidden), QStringList({"tagger"}));
        }
        {
            // An installed tool is never replaced, whatever the asset holds.
            QFile old(installed);
            // Different content in the installed file shows it is kept as found: the log has
            // "Tagger exists" and no installation steps.
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("the tool of an older version");
            old.close();
            LogCapture log;
            QCOMPARE(QCoro::waitFor(service.getExecutablePath()), installed);
            QCOMPARE(serviceLines(log), QStringList({
                                            "FINEST TagManagerService - Loading asset",
                                            "FINEST TagManagerService - Creating buffer",
                                            "FINEST TagManagerService - Tagger exists",
                                        }));
            QCOMPARE(readFile(installed), QByteArray("the tool of an older version"));
        }
        {
            // After deletion the next lookup installs again, exactly once.
            QVERIFY(QFile::remove(installed));
            LogCapture log;
            QCOMPARE(QCoro::waitFor(service.getExecutablePath()), installed);
            QCOMPARE(log.count("FINEST TagManagerService - Installing tagger in " + installed), 1);
            QCOMPARE(readFile(installed), asset);
            QVERIFY(QFileInfo(installed).isExecutable());
        }
    }

    // A missing asset makes getExecutablePath return the literal text "ERROR".
    void missingToolAbortsAndKeepsTheConfiguration()
    {
        TagManagerServiceImpl service;
        service.setAssetPath(root_->path() + "/no-such-asset");
        LogCapture log;
        QCOMPARE(QCoro::waitFor(service.getExecutablePath()), QStringLiteral("ERROR"));
        QVERIFY(log.contains("SEVERE TagManagerService - Could not install the tagger"));

        // writeTags then logs that text as the tool path and fails without starting a process.
        QVERIFY(!QCoro::waitFor(service.writeTags(values())));
        QCOMPARE(log.count("SEVERE TagManagerService - Tagger not found at ERROR, aborting tag"), 1);
        QVERIFY(!log.contains("Starting process"));
        // The configuration was written before the tool lookup and is left in place, unlike the
        // failures after a run, which remove it.
        QCOMPARE(readFile(tagPath()), kTrack7Lines);
    }

    // The configuration is written verbatim, replaces any leftover of the same name, and the tool
    // runs in the track's folder with the two names.
    void writesTheConfigurationAndRunsTheTool_data()
    {
        QTest::addColumn<TagValues>("tags");
        QTest::addColumn<QByteArray>("expected");

        QTest::addRow("every value") << track7() << kTrack7Lines;

        TagValues sparse = track7();
        sparse.discTotal.clear();
        sparse.genre.clear();
        sparse.composer.clear();
        sparse.isrc.clear();
        QByteArray sparseLines = kTrack7Lines;
        sparseLines.replace("disctotal=\"2\"", "disctotal=\"\"")
            .replace("genre=\"Jazz\"", "genre=\"\"")
            .replace("composer=\"Bill Evans\"", "composer=\"\"")
            .replace("isrc=\"USSM15900113\"", "isrc=\"\"");
        QTest::addRow("no genre, composer, ISRC or disc count") << sparse << sparseLines;

        TagValues quoted = track7();
        // Quotes are written without escaping: title="So "What"".
        quoted.title = QStringLiteral("So \"What\"");
        QTest::addRow("title with double quotes")
            << quoted << replaced(kTrack7Lines, "title=\"Blue in Green\"", "title=\"So \"What\"\"");

        TagValues injected = track7();
        // The line feed and the fake artist line go into the file as they are, followed by a line
        // holding only the closing quote. Only the tool's parser keeps this from setting artist.
        injected.title = QStringLiteral("Blue\"\nartist=\"Someone Else\"\n");
        QTest::addRow("line break that tries to add a key")
            << injected
            << replaced(kTrack7Lines, "title=\"Blue in Green\"\n", "title=\"Blue\"\nartist=\"Someone Else\"\n\"\n");

        TagValues unicode = track7();
        unicode.artist = QString::fromUtf8("Björk & 坂本龍一");
        QTest::addRow("non-ASCII in UTF-8")
            << unicode << replaced(kTrack7Lines, "Miles Davis Sextet", QString::fromUtf8("Björk & 坂本龍一").toUtf8());
    }

    void writesTheConfigurationAndRunsTheTool()
    {
        QFETCH(TagValues, tags);
        QFETCH(QByteArray, expected);
        tags.path = audio_;
        // Forty leftover lines are longer than any expected output, so a write that did not
        // truncate would leave a tail and fail the comparison.
        writeFile(tagPath(), QByteArray("artist=\"left by a crash\"\n").repeated(40));

        TagManagerServiceImpl service;
        useRecordingTool(service);
        LogCapture log;
        QVERIFY(QCoro::waitFor(service.writeTags(tags)));

        QCOMPARE(readFile(capture_ + "/config"), expected);
        // The names are relative because the tool runs in the track's folder: --config, the
        // configuration, then the track.
        QCOMPARE(readFile(capture_ + "/args"), QByteArray("--config\n7.flac.tag\n07 - Blue in Green.flac\n"));
        QCOMPARE(QString::fromUtf8(readFile(capture_ + "/cwd")).trimmed(), folder_);
        // Removed once the tool has finished; the script's copy is what is compared above.
        QVERIFY(!QFileInfo::exists(tagPath()));

        const QString tool = support_ + "/tagger";
        const QStringList lines = serviceLines(log);
        // "Starting tagger..." comes before installation because the tool is installed at the
        // first writeTags. On success the log carries the tool's stdout, line feed included, but
        // not its stderr.
        const QStringList expectedTail = {
            "FINEST TagManagerService - Starting tagger...",
            "FINEST TagManagerService - Loading asset",
            "FINEST TagManagerService - Creating buffer",
            "FINEST TagManagerService - Creating support dir",
            "FINEST TagManagerService - Installing tagger in " + tool,
            "FINEST TagManagerService - Tagger installed",
            "FINEST TagManagerService - Tagger found in " + tool,
            "FINEST TagManagerService - Starting process for file 07 - Blue in Green.flac in dir " + folder_,
            "FINER TagManagerService - Exited process : fake tagger ran\n",
            "FINER TagManagerService - Process terminated correctly",
            "FINER TagManagerService - Removing temp file",
        };
        QCOMPARE(lines, expectedTail);
    }

    void failingToolIsLoggedAndItsConfigurationRemoved_data()
    {
        QTest::addColumn<QByteArray>("exitVariable");
        QTest::addColumn<QString>("severe");
        // Each row sets one variable to 1: an exit code of 1, or a kill signal. Only the kill adds
        // "Tagger crashed: " before the tool's stderr.
        QTest::addRow("exit code 1") << QByteArray("VORNA_FAKE_TAGGER_EXIT") << "SEVERE TagManagerService - fake failure text\n";
        QTest::addRow("killed") << QByteArray("VORNA_FAKE_TAGGER_CRASH")
                                << "SEVERE TagManagerService - Tagger crashed: fake failure text\n";
    }

    void failingToolIsLoggedAndItsConfigurationRemoved()
    {
        QFETCH(QByteArray, exitVariable);
        QFETCH(QString, severe);
        // init() clears the variable again before the next test.
        qputenv(exitVariable.constData(), "1");

        TagManagerServiceImpl service;
        useRecordingTool(service);
        LogCapture log;
        QVERIFY(!QCoro::waitFor(service.writeTags(values())));
        QCOMPARE(log.count(severe), 1);
        QVERIFY(!log.contains("Process terminated correctly"));
        // Even after a failure the configuration is removed exactly once. The script's copy shows
        // the whole file was handed over first.
        QCOMPARE(log.count("FINER TagManagerService - Removing temp file"), 1);
        QVERIFY(!QFileInfo::exists(tagPath()));
        QCOMPARE(readFile(capture_ + "/config"), kTrack7Lines);
    }

    void toolThatCannotStartFails()
    {
        // An installed file that is not a runnable program stays (it is never replaced), and every
        // tagging fails with the reason in the log.
        writeFile(support_ + "/tagger", "not a program");
        // Read and write for the owner only, with no execute bit, so it cannot be started. The
        // script is not installed because a file already has the name.
        QVERIFY(QFile::setPermissions(support_ + "/tagger", QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        TagManagerServiceImpl service;
        useRecordingTool(service);
        LogCapture log;
        QVERIFY(!QCoro::waitFor(service.writeTags(values())));
        QVERIFY(log.contains("SEVERE TagManagerService - Tagging failed for " + audio_));
        QVERIFY(!QFileInfo::exists(tagPath()));
    }

    void coverIsPlacedBesideTheTrack_data()
    {
        QTest::addColumn<bool>("coverExists");
        QTest::addRow("cover replaces an older folder.jpg") << true;
        QTest::addRow("missing cover leaves the older one") << false;
    }

    void coverIsPlacedBesideTheTrack()
    {
        QFETCH(bool, coverExists);
        // Both covers begin with the same three bytes; the newer one is about 200,000 bytes long,
        // so a partial copy would not compare equal.
        const QByteArray older = "\xFF\xD8\xFF older cover";
        const QByteArray newer = QByteArray("\xFF\xD8\xFF") + QByteArray(200000, 'c');
        writeFile(folder_ + "/folder.jpg", older);
        // The cover lives in a sibling "original" folder, not beside the track.
        const QString cover = root_->path() + "/music/Miles Davis/Kind of Blue/original/folder.jpg";
        if (coverExists)
            writeFile(cover, newer);

        TagValues v = values();
        v.coverFile = cover;
        TagManagerServiceImpl service;
        useRecordingTool(service);
        LogCapture log;
        QVERIFY(QCoro::waitFor(service.writeTags(v)));

        // With no cover the older folder.jpg stays and one SEVERE line names the cover. The script
        // saw the same bytes in its working folder, so the copy happens before the tool runs.
        const QByteArray expected = coverExists ? newer : older;
        QCOMPARE(readFile(folder_ + "/folder.jpg"), expected);
        QCOMPARE(readFile(capture_ + "/cover"), expected);
        QCOMPARE(log.countContaining("SEVERE TagManagerService - Could not copy the cover " + cover), coverExists ? 0 : 1);
        // Only the track and folder.jpg remain: no configuration and no temporary copy.
        QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"07 - Blue in Green.flac", "folder.jpg"}));
    }
};

QTEST_GUILESS_MAIN(TestTagManager)
#include "test_tag_manager.moc"
