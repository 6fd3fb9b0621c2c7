/*
 * Tests the FFmpeg provisioning of FFMpegWindowsConfigurator: fetching an archive over HTTP,
 * checking its SHA-256, keeping it and unpacking it into the data folder, or using the FFmpeg on
 * PATH when no address is configured. Zips are written with libarchive and served by
 * TestHttpServer, whose responses can omit their length, drop the connection or stall, so every
 * path through download, digest check and unpacking can be reached. Progress reports go through
 * recorder into the reports list, which init clears along with the per-test base folder that
 * supportDirectoryPath points at. Static entry points such as extractZipFileIsolate and the
 * after-check hook are tested directly, and each failure is checked to leave no files behind.
 */
#include "convert/FFMpegWindowsConfigurator.h"
#include "core/Deployment.h"
#include "core/Globals.h"
#include "platform/PlatformQt.h"

#include "MediaFixtures.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QtTest>

#include <qcorotask.h>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorna;
using vorna::test::HttpResponse;
using vorna::test::TestHttpServer;

namespace {

// The top folder inside each good archive, also passed to the configurator, so the installed tools
// sit in "<target>/ffmpeg-test-top/bin".
const QString kTop = QStringLiteral("ffmpeg-test-top");

// One archive member: a regular file with its bytes and mode, or a symbolic link whose target is
// held in content.
struct ZipEntry {
    QString name;
    QByteArray content;    // file content, or the link target for a symlink
    bool symlink = false;
    // Only used for regular files; symbolic links are always written with 0777.
    int mode = 0644;
};

}  // namespace
// Needed to use the list as a QTest data column; the macro must stand outside any namespace, so
// the anonymous one is closed and reopened around it.
Q_DECLARE_METATYPE(QList<ZipEntry>)
namespace {

// Writes a zip with libarchive's writer, stored uncompressed so the served size is predictable.
void writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    // libarchive does not create the parent folder of the zip itself.
    QDir().mkpath(QFileInfo(path).absolutePath());
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:compression=store");
    // QVERIFY in a void helper only returns from the helper; the calling test carries on and fails
    // later on the unreadable zip.
    QVERIFY(archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK);
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_copy_pathname(entry, e.name.toUtf8().constData());
        // A link entry carries its target and a size of zero, so no data follows its header.
        if (e.symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_perm(entry, 0777);
            archive_entry_copy_symlink(entry, e.content.constData());
            archive_entry_set_size(entry, 0);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, mode_t(e.mode));
            archive_entry_set_size(entry, e.content.size());
        }
        QVERIFY(archive_write_header(a, entry) == ARCHIVE_OK);
        // Data is written only for regular files with content; an empty file needs only its
        // header.
        if (!e.symlink && !e.content.isEmpty())
            archive_write_data(a, e.content.constData(), size_t(e.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// An executable ffmpeg script, a 400 KiB licence so the download takes several chunks, and ffprobe
// unless withProbe is false.
QList<ZipEntry> goodEntries(bool withProbe = true)
{
    QList<ZipEntry> entries{
        {kTop + "/bin/ffmpeg", "#!/bin/sh\necho fake ffmpeg\n", false, 0755},
        {kTop + "/LICENSE.txt", TestHttpServer::patternBytes(0, 400 * 1024), false, 0644},
    };
    if (withProbe)
        entries << ZipEntry{kTop + "/bin/ffprobe", "#!/bin/sh\necho fake ffprobe\n", false, 0755};
    return entries;
}

// Lower-case hex; the download test passes it upper-cased, so the configurator must accept either
// case.
QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A report with both counts zero marks the moments before and after the transfer rather than
// transfer progress.
bool isZero(const FFMpegProgress& p)
{
    return p.total == 0 && p.received == 0;
}

// QCoro::waitFor never returns from a task that throws: the outcome is caught inside.
QCoro::Task<QString> setupError(FFMpegWindowsConfigurator& configurator)
{
    // Only a thrown exception gives a message; a false result from setupFFMpeg still yields an
    // empty string.
    try {
        co_await configurator.setupFFMpeg({});
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

}  // namespace

Q_DECLARE_METATYPE(vorna::test::HttpResponse)

class TestFFMpegProvisioning : public QObject {
    Q_OBJECT
    QString base;
    QString zipPath;
    QByteArray zipBytes;
    // Filled by recorder in call order and cleared by init before each test.
    QList<FFMpegProgress> reports;

    // The callback keeps a copy of every report so the order and values can be checked afterwards.
    FFMpegWindowsConfigurator::ProgressCallback recorder()
    {
        return [this](const FFMpegProgress& p) { reports << p; };
    }

    // A private folder of ours in the data folder, not the shared temporary folder.
    QString tempFolder() const { return base + "/data/tmp/ffmpeg"; }
    // The install folder the configurator derives from supportDirectoryPath; kTop ends up directly
    // inside it.
    QString targetFolder() const { return base + "/data/Vorna Downloader/ffmpeg"; }
    QString binFolder() const { return targetFolder() + "/" + kTop + "/bin"; }

private slots:
    void initTestCase()
    {
        // Built once and shared by every test that serves or keeps the good archive.
        zipPath = test::testHome() + "/fixtures/good.zip";
        writeZip(zipPath, goodEntries());
        zipBytes = test::readFile(zipPath);
        // Stored without compression, the archive is bigger than the 400 KiB licence alone.
        QVERIFY(zipBytes.size() > 400 * 1024);
    }

    void init()
    {
        // Each test function works under its own folder, removed at the start so earlier runs
        // leave nothing.
        base = test::testHome() + "/" + QString::fromLatin1(QTest::currentTestFunction());
        QDir(base).removeRecursively();
        QDir(tempFolder()).removeRecursively();
        // The configurator derives its temporary and install folders from this global.
        supportDirectoryPath = base + "/data";
        reports.clear();
    }

    void cleanupTestCase() { supportDirectoryPath.clear(); }

    void pathsFollowTheDataAndTemporaryFolders()
    {
        // Port 1 is never contacted here; only path lookups are made.
        FFMpegWindowsConfigurator configurator("http://127.0.0.1:1/x.zip", "00", kTop);
        // The bin path stays empty until something works it out.
        QVERIFY(configurator.binPath().isEmpty());
        QVERIFY(!QCoro::waitFor(configurator.isFFMpegPresent()));  // works the paths out itself
        QCOMPARE(configurator.tempFolderPath(), tempFolder());
        QCOMPARE(configurator.targetPath(), targetFolder());
        QCOMPARE(configurator.binPath(), binFolder());
        QCOMPARE(configurator.archivePath(), tempFolder() + "/ffmpeg.zip");
    }

    void downloadsVerifiesAndUnpacks_data()
    {
        QTest::addColumn<bool>("announceLength");
        QTest::newRow("with length") << true;
        QTest::newRow("without length") << false;
    }

    void downloadsVerifiesAndUnpacks()
    {
        QFETCH(bool, announceLength);
        TestHttpServer server;
        HttpResponse response = HttpResponse::file(zipPath);
        response.omitContentLength = !announceLength;
        // 64 KiB every 10 ms spreads the more than 400 KiB archive over at least seven chunks,
        // giving several transfer reports.
        response.bytesPerTick = 64 * 1024;
        response.tickMs = 10;
        server.serve("/ffmpeg.zip", response);

        // An upper-case digest must still match.
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex(zipBytes).toUpper(), kTop);
        QVERIFY(QCoro::waitFor(configurator.setupFFMpeg(recorder())));

        // Transfer reports first, then the two around the unpacking.
        QVERIFY(reports.size() >= 4);
        // The last two reports are both zero, sent around the unpacking step.
        QVERIFY(isZero(reports.at(reports.size() - 1)) && isZero(reports.at(reports.size() - 2)));
        const QList<FFMpegProgress> transfer = reports.mid(0, reports.size() - 2);
        qint64 last = -1;
        for (const FFMpegProgress& p : transfer) {
            // Without a Content-Length header the total is reported as -1 throughout.
            QCOMPARE(p.total, announceLength ? qint64(zipBytes.size()) : qint64(-1));
            // Received bytes never go backwards, and the last transfer report equals the whole
            // archive.
            QVERIFY(p.received >= last);
            last = p.received;
        }
        QVERIFY2(transfer.size() >= 2, "the body arrives in several chunks");
        QCOMPARE(last, qint64(zipBytes.size()));

        QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));
        // Executable bits survive: the unpacked script runs.
        QByteArray err;
        // The fake ffmpeg script exits 0 only if its executable bit was restored on unpacking.
        QCOMPARE(test::runTool(binFolder() + "/ffmpeg", {}, &err), 0);
        QCOMPARE(test::readFile(targetFolder() + "/" + kTop + "/LICENSE.txt"), TestHttpServer::patternBytes(0, 400 * 1024));
        // The archive stays for a later unpacking, and no temporary files are left beside it or
        // in the install folder.
        QCOMPARE(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"ffmpeg.zip"});
        QCOMPARE(test::readFile(tempFolder() + "/ffmpeg.zip"), zipBytes);
        QCOMPARE(QDir(targetFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{kTop});
    }

    void failedAttemptsLeaveNothing_data()
    {
        QTest::addColumn<HttpResponse>("response");
        QTest::addColumn<QString>("digest");  // "right", "wrong" or "none"
        QTest::addColumn<bool>("transferReports");
        // We never ask twice; Qt's HTTP layer sends a request once more by itself when the
        // connection drops while it is still in a state it deems safe to resend from.
        QTest::addColumn<int>("maxRequests");

        // A 404 has no body to receive, so the single report is the final zero one.
        QTest::newRow("404") << HttpResponse::text("no such build", 404) << "right" << false << 1;
        HttpResponse cut = HttpResponse::file(QString());
        // The connection closes after 100 KiB, which Qt's HTTP layer may retry once by itself,
        // hence up to two requests.
        cut.dropAfter = 100 * 1024;
        QTest::newRow("connection dropped") << cut << "right" << true << 2;
        QTest::newRow("digest mismatch") << HttpResponse::file(QString()) << "wrong" << true << 1;
        // An empty configured digest is treated as a failure even after a complete download.
        QTest::newRow("no digest configured") << HttpResponse::file(QString()) << "none" << true << 1;
    }

    void failedAttemptsLeaveNothing()
    {
        QFETCH(HttpResponse, response);
        QFETCH(QString, digest);
        QFETCH(bool, transferReports);
        QFETCH(int, maxRequests);
        // Rows with status 200 serve the fixture zip; the 404 row keeps its own text body.
        if (response.status == 200)
            response.filePath = zipPath;
        TestHttpServer server;
        server.serve("/ffmpeg.zip", response);

        // "right" is the fixture's digest, "wrong" the digest of other bytes, and "none" an empty
        // string.
        const QString expected = digest == "right" ? sha256Hex(zipBytes)
            : digest == "wrong"                    ? sha256Hex("something else")
                                                   : QString();
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), expected, kTop);
        QVERIFY(!QCoro::waitFor(configurator.setupFFMpeg(recorder())));

        const int requests = server.requestCount("/ffmpeg.zip");
        // At least one request must reach the server, and never more than the row allows.
        QVERIFY2(requests >= 1 && requests <= maxRequests, qPrintable(QString::number(requests)));
        QVERIFY(!reports.isEmpty());
        QVERIFY(isZero(reports.last()));
        if (transferReports)
            QVERIFY(reports.size() >= 2);
        else
            QCOMPARE(reports.size(), 1);
        // A failed attempt leaves the temporary folder empty and installs no top folder.
        QCOMPARE(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(targetFolder() + "/" + kTop));
        QVERIFY(!QCoro::waitFor(configurator.isFFMpegPresent()));
    }

    void keptArchiveIsUnpackedWithoutDownload()
    {
        TestHttpServer server;
        server.serve("/ffmpeg.zip", HttpResponse::file(zipPath));
        // A kept archive whose digest matches is reused as it is.
        test::writeFile(tempFolder() + "/ffmpeg.zip", zipBytes);

        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex(zipBytes), kTop);
        QVERIFY(QCoro::waitFor(configurator.setupFFMpeg(recorder())));
        // No request is made, and the three reports are all zero since nothing is transferred.
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 0);
        QCOMPARE(reports.size(), 3);
        QVERIFY(isZero(reports[0]) && isZero(reports[1]) && isZero(reports[2]));
        QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));
        // The archive is kept after a successful unpack too.
        QVERIFY(QFile::exists(tempFolder() + "/ffmpeg.zip"));
    }

    // A kept archive that fails the check is stale: it is deleted, never unpacked, and the
    // configured archive is fetched in its place.
    void keptArchiveWithWrongDigestIsReplaced()
    {
        TestHttpServer server;
        server.serve("/ffmpeg.zip", HttpResponse::file(zipPath));
        const QByteArray stale = TestHttpServer::patternBytes(3, 4000);
        // 4000 bytes of pattern data whose digest cannot match the configured one.
        test::writeFile(tempFolder() + "/ffmpeg.zip", stale);
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex(zipBytes), kTop);
        QVERIFY(QCoro::waitFor(configurator.setupFFMpeg(recorder())));
        // Exactly one download replaces the stale file, which then holds the served archive.
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 1);
        QCOMPARE(test::readFile(tempFolder() + "/ffmpeg.zip"), zipBytes);
        QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));
        QVERIFY(isZero(reports.last()));
    }

    void keptArchiveWithWrongDigestAndNoDownloadFails()
    {
        TestHttpServer server;
        server.serve("/ffmpeg.zip", HttpResponse::text("gone", 404));
        // The kept bytes are the real archive, but the configured digest belongs to "other", so it
        // counts as stale.
        test::writeFile(tempFolder() + "/ffmpeg.zip", zipBytes);
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex("other"), kTop);
        // With the replacement download answering 404 there is nothing to install, and the stale
        // archive is deleted rather than kept.
        QVERIFY(!QCoro::waitFor(configurator.setupFFMpeg(recorder())));
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 1);
        QVERIFY(!QFile::exists(tempFolder() + "/ffmpeg.zip"));
        QVERIFY(!QFileInfo::exists(targetFolder() + "/" + kTop));
        QVERIFY(isZero(reports.last()));
    }

    void brokenKeptArchiveStaysForTheNextAttempt()
    {
        // Garbage whose digest is configured as correct: the check passes and the unpacking then
        // fails.
        const QByteArray garbage = TestHttpServer::patternBytes(7, 5000);
        test::writeFile(tempFolder() + "/ffmpeg.zip", garbage);
        // The address on port 1 is never used, since the matching kept archive skips the download.
        FFMpegWindowsConfigurator configurator("http://127.0.0.1:1/ffmpeg.zip", sha256Hex(garbage), kTop);
        QVERIFY(!QCoro::waitFor(configurator.setupFFMpeg(recorder())));
        // An archive that passed its check but failed to unpack stays for the next attempt.
        QVERIFY(QFile::exists(tempFolder() + "/ffmpeg.zip"));
        QVERIFY(isZero(reports.last()));
        QCOMPARE(QDir(targetFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void missingProbeCountsAsMissing()
    {
        TestHttpServer server;
        server.serve("/ffmpeg.zip", HttpResponse::file(zipPath));
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex(zipBytes), kTop);
        QVERIFY(QCoro::waitFor(configurator.setupFFMpeg({})));
        QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));

        // ffmpeg alone is not enough; ffprobe must be present too.
        QVERIFY(QFile::remove(binFolder() + "/ffprobe"));
        QVERIFY(!QCoro::waitFor(configurator.isFFMpegPresent()));
        // Provisioning again restores it from the kept archive, replacing what is there.
        test::writeFile(binFolder() + "/ffmpeg", "stale");
        QVERIFY(QCoro::waitFor(configurator.setupFFMpeg({})));
        QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));
        QCOMPARE(test::readFile(binFolder() + "/ffmpeg"), QByteArray("#!/bin/sh\necho fake ffmpeg\n"));
        // Still one request: the second provisioning uses the kept archive.
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 1);
    }

    void hostileArchiveWritesNothingOutside_data()
    {
        QTest::addColumn<QList<ZipEntry>>("entries");
        // The test's base folder; an absolute entry pointing here must not be written.
        const QString outside = test::testHome() + "/hostileArchiveWritesNothingOutside";
        const QList<ZipEntry> good = goodEntries();
        QTest::newRow("dot-dot") << (good + QList<ZipEntry>{{"../escape.txt", "x"}});
        QTest::newRow("dot-dot inside") << (good + QList<ZipEntry>{{kTop + "/../../escape.txt", "x"}});
        QTest::newRow("absolute") << (good + QList<ZipEntry>{{outside + "/escape.txt", "x"}});
        // The link resolves to the parent of the target folder, and the next entry would write
        // through it.
        QTest::newRow("symlink up") << (good + QList<ZipEntry>{{kTop + "/link", "../..", true},
                                                               {kTop + "/link/escape.txt", "x"}});
        QTest::newRow("symlink absolute") << (good + QList<ZipEntry>{{kTop + "/link", outside.toUtf8(), true},
                                                                     {kTop + "/link/escape.txt", "x"}});
        // A link alone, with nothing written through it, is still a way out of the folder.
        QTest::newRow("lone symlink up") << (good + QList<ZipEntry>{{kTop + "/bin/link", "../../../..", true}});
        // The "x/.." pair cancels out, leaving the link at "base/a/b/b", one level outside the
        // target.
        QTest::newRow("lone symlink up and back") << (good + QList<ZipEntry>{{kTop + "/bin/link", "../../../x/../b", true}});
        QTest::newRow("lone symlink absolute") << (good + QList<ZipEntry>{{kTop + "/link", "/etc/passwd", true}});
        // A link at the target root resolving to "base/a/b/target-sibling".
        QTest::newRow("lone symlink via dot") << (good + QList<ZipEntry>{{"link", "./../target-sibling", true}});
    }

    void hostileArchiveWritesNothingOutside()
    {
        QFETCH(QList<ZipEntry>, entries);
        const QString zip = base + "/hostile.zip";
        writeZip(zip, entries);
        // Nested two levels below base, so each "../" escape lands in base/a/b, base/a or base,
        // all checked below.
        const QString target = base + "/a/b/target";

        // Takes a map with "zipFile" and "targetPath" and returns an error message, empty on
        // success.
        const QString error = FFMpegWindowsConfigurator::extractZipFileIsolate(
            {{"zipFile", zip}, {"targetPath", target}});
        QVERIFY2(!error.isEmpty(), "a hostile archive fails to unpack");

        QVERIFY(!QFileInfo::exists(base + "/escape.txt"));
        QVERIFY(!QFileInfo::exists(base + "/a/escape.txt"));
        QVERIFY(!QFileInfo::exists(base + "/a/b/escape.txt"));
        // The test home is checked too, one level above base.
        QVERIFY(!QFileInfo::exists(test::testHome() + "/escape.txt"));
        // Nothing half-unpacked is moved into place either.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Links that stay inside the folder are part of ordinary builds and are installed.
    void containedSymlinksAreInstalled()
    {
        const QString zip = base + "/links.zip";
        // Each link resolves inside the target: next to ffmpeg, to the licence through "./" and up
        // one level from bin.
        writeZip(zip, goodEntries() + QList<ZipEntry>{{kTop + "/bin/ffmpeg-latest", "ffmpeg", true},
                                                      {kTop + "/doc", "./LICENSE.txt", true},
                                                      {kTop + "/bin/license", "../LICENSE.txt", true}});
        const QString target = base + "/target";
        QCOMPARE(FFMpegWindowsConfigurator::extractZipFileIsolate({{"zipFile", zip}, {"targetPath", target}}), QString());
        // symLinkTarget reports the resolved absolute path, here the installed ffmpeg.
        QCOMPARE(QFileInfo(target + "/" + kTop + "/bin/ffmpeg-latest").symLinkTarget(), target + "/" + kTop + "/bin/ffmpeg");
        QVERIFY(QFileInfo(target + "/" + kTop + "/bin/license").isSymLink());
    }

    // The archive folder is ours alone: created closed to others, closed again when found open,
    // and refused when it belongs to someone else.
    void archiveFolderIsPrivate()
    {
        TestHttpServer server;
        server.serve("/ffmpeg.zip", HttpResponse::file(zipPath));
        // The folder is made beforehand and opened to everyone, to check that provisioning closes
        // it again.
        QVERIFY(QDir().mkpath(tempFolder()));
        QVERIFY(QFile::setPermissions(tempFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                                       QFileDevice::ExeOther | QFileDevice::ReadOther));
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex(zipBytes), kTop);
        // An empty message means setupFFMpeg threw nothing.
        QCOMPARE(QCoro::waitFor(setupError(configurator)), QString());
        // Both the ffmpeg folder and its tmp parent must be 0700 and owned by the effective user.
        for (const QString& folder : {tempFolder(), base + "/data/tmp"}) {
            struct stat st {};
            // lstat reports the folder itself, not what a link in its place would point to.
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, mode_t(0700));
            QCOMPARE(st.st_uid, ::geteuid());
        }
        QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));

        // Only root can give the folder to another owner, so the rest runs only as root.
        if (::geteuid() != 0)
            return;
        // Another user's folder in its place: nothing is downloaded or unpacked there.
        QDir(targetFolder()).removeRecursively();
        // Hands the temporary folder to a different uid and gid.
        QCOMPARE(::chown(QFile::encodeName(tempFolder()).constData(), 65534, 65534), 0);
        FFMpegWindowsConfigurator again(server.url("/ffmpeg.zip"), sha256Hex(zipBytes), kTop);
        const QString error = QCoro::waitFor(setupError(again));
        QVERIFY2(error.contains("another user"), qPrintable(error));
        // The count stays at the single earlier request: the refused folder is never downloaded
        // into.
        QCOMPARE(server.requestCount("/ffmpeg.zip"), 1);
        QVERIFY(!QCoro::waitFor(again.isFFMpegPresent()));
    }

    // An archive swapped under its name after the digest check is not what gets unpacked: the
    // check and the unpacking read the same open file.
    void archiveSwappedAfterTheCheckIsNotUnpacked()
    {
        const QString hostile = base + "/hostile.zip";
        QList<ZipEntry> evil = goodEntries();
        // Same layout and names, but a different ffmpeg script, so the installed one shows which
        // archive was unpacked.
        evil[0].content = "#!/bin/sh\necho someone else's ffmpeg\n";
        writeZip(hostile, evil);
        test::writeFile(tempFolder() + "/ffmpeg.zip", zipBytes);
        int swaps = 0;
        // Called once, right after the digest check, to replace the checked file under the same
        // name.
        FFMpegWindowsConfigurator::setAfterDigestCheckHookForTests([&](const QString& archive) {
            ++swaps;
            QFile::remove(archive);
            QFile::copy(hostile, archive);
        });
        FFMpegWindowsConfigurator configurator("http://127.0.0.1:1/ffmpeg.zip", sha256Hex(zipBytes), kTop);
        const bool ok = QCoro::waitFor(configurator.setupFFMpeg({}));
        // Cleared before any check, since a failing QCOMPARE returns early and would leave the
        // hook set for later tests.
        FFMpegWindowsConfigurator::setAfterDigestCheckHookForTests({});
        QCOMPARE(swaps, 1);
        QVERIFY(ok);
        // The installed script is the one from the checked archive, not the swapped one.
        QCOMPARE(test::readFile(binFolder() + "/ffmpeg"), QByteArray("#!/bin/sh\necho fake ffmpeg\n"));
    }

    // A server that stops sending in the middle of the archive ends the attempt after the
    // inactivity limit, like any failed download.
    void stalledDownloadEnds()
    {
        TestHttpServer server;
        HttpResponse stalled = HttpResponse::file(zipPath);
        // The server stops sending after 100 KiB but keeps the connection open.
        stalled.stallAfter = 100 * 1024;
        server.serve("/ffmpeg.zip", stalled);
        const Deployment saved = Deployment::current();
        Deployment d = saved;
        // Lowered to 300 ms so the stall ends the attempt quickly.
        d.transferInactivityTimeoutMs = 300;
        Deployment::setCurrent(d);
        FFMpegWindowsConfigurator configurator(server.url("/ffmpeg.zip"), sha256Hex(zipBytes), kTop);
        QElapsedTimer clock;
        clock.start();
        const bool ok = QCoro::waitFor(configurator.setupFFMpeg(recorder()));
        // Restored before any check, for the same early-return reason as the hook above.
        Deployment::setCurrent(saved);
        QVERIFY(!ok);
        // Well under any transfer timeout, so only the inactivity limit can have ended it.
        QVERIFY2(clock.elapsed() < 20000, "ended by the inactivity limit");
        QVERIFY(isZero(reports.last()));
        QVERIFY(!QFile::exists(tempFolder() + "/ffmpeg.zip"));
    }

    // Without an archive address the FFmpeg of the PATH is used, ffprobe beside it, and nothing is
    // ever fetched; without one there, provisioning fails as a failed download does.
    void emptyArchiveAddressUsesThePath_data()
    {
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<bool>("present");
        QTest::newRow("ffmpeg and ffprobe") << QStringList{"ffmpeg", "ffprobe"} << true;
        QTest::newRow("ffmpeg alone") << QStringList{"ffmpeg"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void emptyArchiveAddressUsesThePath()
    {
        QFETCH(QStringList, tools);
        QFETCH(bool, present);
        const QString bin = base + "/usr/bin";
        QDir().mkpath(bin);
        for (const QString& tool : tools) {
            // Minimal scripts that exit 0, enough to be found and run.
            test::writeFile(bin + "/" + tool, "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(bin + "/" + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // A folder that does not exist comes first, so the lookup must carry on along PATH to
        // reach bin.
        qputenv("PATH", (base + "/empty:" + bin).toLocal8Bit());
        // Restores PATH even when a check returns early.
        const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });

        // An empty address and digest select the system FFmpeg.
        FFMpegWindowsConfigurator configurator("", "", kTop);
        QVERIFY(configurator.usesSystemFFMpeg());
        QCOMPARE(QCoro::waitFor(configurator.isFFMpegPresent()), present);
        // Setup succeeds exactly when both tools are found, and reports once with zeros.
        QCOMPARE(QCoro::waitFor(configurator.setupFFMpeg(recorder())), present);
        QCOMPARE(reports.size(), 1);
        QVERIFY(isZero(reports.first()));
        // The bin path is set as soon as ffmpeg is found, even without ffprobe.
        QCOMPARE(configurator.binPath(), tools.contains("ffmpeg") ? bin : QString());
        // Nothing downloaded, nothing unpacked.
        QVERIFY(!QFileInfo::exists(tempFolder()));
        QVERIFY(!QFileInfo::exists(targetFolder()));

        // FFmpeg installed while the program runs is found at the next look.
        if (!present) {
            for (const char* tool : {"ffmpeg", "ffprobe"}) {
                test::writeFile(bin + "/" + tool, "#!/bin/sh\nexit 0\n");
                QFile::setPermissions(bin + "/" + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            // The presence check looks at PATH again on every call.
            QVERIFY(QCoro::waitFor(configurator.isFFMpegPresent()));
            QCOMPARE(configurator.binPath(), bin);
        }
    }

    void missingMapEntriesDoNothing()
    {
        // A map missing either key returns no error and creates nothing.
        QCOMPARE(FFMpegWindowsConfigurator::extractZipFileIsolate({{"zipFile", zipPath}}), QString());
        QCOMPARE(FFMpegWindowsConfigurator::extractZipFileIsolate({{"targetPath", base + "/t"}}), QString());
        QVERIFY(!QFileInfo::exists(base + "/t"));
    }
};

QTEST_GUILESS_MAIN(TestFFMpegProvisioning)
#include "test_ffmpeg_provisioning.moc"
