/*
 * Tests the audio conversion service, from the FFmpeg command it builds for each output format,
 * through real conversions read back with ffprobe, to how failures, the one-at-a-time queue,
 * clearing and the program leaving are handled. initTestCase makes two FLAC sources once and links
 * the system ffmpeg and ffprobe into the bin folder the service looks in, below the global
 * supportDirectoryPath. init then points supportDirectoryPath back at that data folder, gives each
 * test function its own output folder and registers the services with recorded analytics, so every
 * test starts from the same state. The leaving test must stay last because leaving cannot be
 * undone.
 */
#include "convert/AudioConvertServiceImpl.h"
#include "convert/ConvertQueue.h"
#include "convert/FFMpegHelper.h"
#include "core/Deployment.h"
#include "core/Globals.h"
#include "core/Leaving.h"
#include "model/AlbumModel.h"
#include "model/AudioFormat.h"
#include "model/TrackModel.h"

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "RecordingAnalytics.h"
#include "ServiceFixture.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QtTest>

#include <qcorotask.h>
#include <qcorotimer.h>

using namespace vorna;
using namespace std::chrono_literals;
using vorna::test::RecordingAnalytics;

namespace {

// SHA-256 of the whole file, compared before and after a conversion to prove the downloaded
// original is left untouched.
QByteArray digestOf(const QString& path)
{
    return QCryptographicHash::hash(test::readFile(path), QCryptographicHash::Sha256);
}

}  // namespace

// Each slot builds its own service or queue and collects what comes out of the converted signal;
// nothing carries over between slots except the data folder and its FFmpeg links.
class TestConvertService : public QObject {
    Q_OBJECT
    QString home;
    QString cdSource;     // 16-bit, 44.1 kHz
    QString hiresSource;  // 24-bit, 96 kHz, with a cover picture
    // Rebuilt by init from the running test function's name, so each function writes into a
    // separate album folder.
    QString albumDir;

    // The recorder that registerServices installs when recordAnalytics is set; a successful
    // conversion must leave its steps empty.
    RecordingAnalytics* analytics() { return test::recordedAnalytics(); }

    // A track whose download sits in the album's "original" folder, as the download step leaves it.
    TrackPtr makeTrack(const QString& id, const QString& format, const QString& source, qint64 bits, qint64 rate,
                       const QString& album = {})
    {
        // An empty album argument falls back to the current test's album folder.
        const QString dir = album.isEmpty() ? albumDir : album;
        auto track = std::make_shared<TrackModel>();
        track->trackId = id;
        track->selectedFormat = format;
        track->bitDepth = bits;
        track->samplingRate = rate;
        track->isrc = "ISRC" + id;
        track->extension = ".flac";
        // The download lives in "<album>/original" and the output folder is the album itself, so a
        // converted file lands one level above its source.
        track->downloadFolder = dir + "/original";
        track->downloadFilename = id + " - Track.flac";
        track->outputFolder = dir;
        QDir().mkpath(dir + "/original");
        // QFile::copy does not overwrite an existing file, so any copy left by an earlier run is
        // removed first.
        QFile::remove(*track->downloadFolder + "/" + *track->downloadFilename);
        // With an empty source no file is made at all, which is enough for tests that only build
        // the command.
        if (!source.isEmpty())
            QFile::copy(source, *track->downloadFolder + "/" + *track->downloadFilename);
        return track;
    }

    // A fresh, empty album and no converted path, which is what a job looks like before
    // conversion.
    ConvertJob job(TrackPtr track) { return ConvertJob{std::make_shared<AlbumModel>(), std::move(track), {}}; }

    // The bin folder the service looks in, holding Debian's FFmpeg.
    static QString binFolder(const QString& dataDir)
    {
        // Built from supportDirectoryPath at call time, so it follows any later change to the data
        // folder.
        return dataDir + "/Vorna Downloader/ffmpeg/" + Deployment::current().ffmpegArchiveTopFolder + "/bin";
    }

private slots:
    void initTestCase()
    {
        home = test::testHome();
        cdSource = home + "/sources/cd.flac";
        hiresSource = home + "/sources/hires.flac";
        test::makeFlac(cdSource, 44100, 16, false);
        test::makeFlac(hiresSource, 96000, 24, true);

        // The service reads this global to find its bin folder.
        supportDirectoryPath = home + "/data";
        QDir().mkpath(binFolder(supportDirectoryPath));
        // Symbolic links to the system tools stand where the bundled FFmpeg would be unpacked, so
        // the service finds them without any download.
        QFile::link("/usr/bin/ffmpeg", binFolder(supportDirectoryPath) + "/ffmpeg");
        QFile::link("/usr/bin/ffprobe", binFolder(supportDirectoryPath) + "/ffprobe");
    }

    void init()
    {
        // Restored in case failuresArePublishedWithoutPath pointed it at a folder without FFmpeg.
        supportDirectoryPath = home + "/data";
        albumDir = home + "/out/" + QString::fromLatin1(QTest::currentTestFunction()) + "/Artist/Album";
        // Removes everything this function wrote on an earlier run, including the album folder
        // below it.
        QDir(home + "/out/" + QString::fromLatin1(QTest::currentTestFunction())).removeRecursively();
        test::ServiceSetup setup;
        setup.services = {"AnalitycsService"};
        setup.recordAnalytics = true;
        // Keeps the data folder, and with it the FFmpeg links made in initTestCase.
        setup.freshDataDir = false;
        test::registerServices(home + "/data", setup);
    }

    void cleanupTestCase()
    {
        // Drops the services registered by init so nothing outlives the test case.
        Registry::instance().clear();
        supportDirectoryPath.clear();
    }

    // formatWords are the words expected between "-y" and the output path; an empty list means the
    // format needs no codec or rate options for that source, as with WAV from 16-bit while WAV
    // from 24-bit adds pcm_s24le.
    void commandPerFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("bits");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QStringList>("formatWords");
        QTest::addColumn<QString>("extension");
        QTest::newRow("FLAC") << "FLAC" << 24LL << 96000LL << QStringList{} << "flac";
        QTest::newRow("ALAC") << "ALAC" << 24LL << 96000LL << QStringList{"-c:v", "copy", "-c:a", "alac"} << "m4a";
        QTest::newRow("AIFF 16") << "AIFF" << 16LL << 44100LL << QStringList{} << "aif";
        QTest::newRow("AIFF 24") << "AIFF" << 24LL << 96000LL << QStringList{"-c:a", "pcm_s24be"} << "aif";
        QTest::newRow("WAV 16") << "WAV" << 16LL << 44100LL << QStringList{} << "wav";
        QTest::newRow("WAV 24") << "WAV" << 24LL << 96000LL << QStringList{"-c:a", "pcm_s24le", "-ar", "0"} << "wav";
        // The "CD" formats always force 16-bit samples and 44100 Hz, whatever the source carries.
        QTest::newRow("FLAC CD") << "FLAC CD" << 24LL << 96000LL
                                 << QStringList{"-c:a", "flac", "-sample_fmt", "s16", "-ar", "44100"} << "flac";
        QTest::newRow("ALAC CD") << "ALAC CD" << 24LL << 96000LL
                                 << QStringList{"-c:v", "copy", "-c:a", "alac", "-sample_fmt", "s16p", "-ar", "44100"}
                                 << "m4a";
        QTest::newRow("AIFF CD") << "AIFF CD" << 24LL << 96000LL
                                 << QStringList{"-c:a", "pcm_s16be", "-sample_fmt", "s16", "-ar", "44100"} << "aif";
        QTest::newRow("WAV CD") << "WAV CD" << 24LL << 96000LL << QStringList{"-c:a", "pcm_s16le", "-ar", "44100"}
                                << "wav";
        // WMA is resampled only when the source is above 44.1 kHz: the 96 kHz row adds "-ar
        // 44100", the 44.1 kHz row adds nothing.
        QTest::newRow("WMA 44.1 kHz") << "WMA" << 16LL << 44100LL << QStringList{} << "wma";
        QTest::newRow("WMA 96 kHz") << "WMA" << 24LL << 96000LL << QStringList{"-ar", "44100"} << "wma";
        QTest::newRow("MP3") << "MP3" << 16LL << 44100LL << QStringList{"-b:a", "320k"} << "mp3";
        QTest::newRow("AAC") << "AAC" << 24LL << 96000LL
                             << QStringList{"-b:a", "320k", "-c:v", "copy", "-c:a", "aac"} << "m4a";
    }

    void commandPerFormat()
    {
        QFETCH(QString, format);
        QFETCH(qint64, bits);
        QFETCH(qint64, rate);
        QFETCH(QStringList, formatWords);
        QFETCH(QString, extension);
        // A folder that carries the extension text too: only the file's own extension changes.
        const TrackPtr track = makeTrack("01", format, {}, bits, rate, "/music/Live.flac Sessions/Disc.flac");
        // For instance an ALAC track keeps "/music/Live.flac Sessions/Disc.flac" unchanged and
        // only "01 - Track.flac" becomes "01 - Track.m4a".
        const QStringList expected = QStringList{"-i", "/music/Live.flac Sessions/Disc.flac/original/01 - Track.flac",
                                                 "-loglevel", "info", "-y"}
            + formatWords + QStringList{"/music/Live.flac Sessions/Disc.flac/01 - Track." + extension};
        // buildCommand is static and reads only the track, so no service or FFmpeg is needed here.
        QCOMPARE(AudioConvertServiceImpl::buildCommand(*track).toCli(), expected);
    }

    // Every format for real with Debian's FFmpeg, read back with ffprobe.
    void convertsForReal_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("hires");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("sampleFormat");  // empty: not checked
        QTest::addColumn<int>("sampleRate");        // 0: not checked
        QTest::addColumn<int>("bits");              // bits_per_raw_sample, 0: not checked
        QTest::addColumn<int>("minBitRate");        // 0: not checked
        QTest::addColumn<bool>("picture");

        QTest::newRow("FLAC from CD") << "FLAC" << false << "flac" << "s16" << 44100 << 16 << 0 << false;
        QTest::newRow("FLAC from hi-res") << "FLAC" << true << "flac" << "s32" << 96000 << 24 << 0 << false;
        // Rows with picture set come from the hi-res source, which carries a cover, and expect it
        // copied as one video stream.
        QTest::newRow("ALAC") << "ALAC" << true << "alac" << "s32p" << 96000 << 24 << 0 << true;
        QTest::newRow("AIFF 16") << "AIFF" << false << "pcm_s16be" << "s16" << 44100 << 0 << 0 << false;
        QTest::newRow("AIFF 24") << "AIFF" << true << "pcm_s24be" << "" << 96000 << 24 << 0 << false;
        QTest::newRow("WAV 16") << "WAV" << false << "pcm_s16le" << "s16" << 44100 << 0 << 0 << false;
        QTest::newRow("WAV 24") << "WAV" << true << "pcm_s24le" << "" << 96000 << 24 << 0 << false;
        QTest::newRow("FLAC CD") << "FLAC CD" << true << "flac" << "s16" << 44100 << 16 << 0 << false;
        QTest::newRow("ALAC CD") << "ALAC CD" << true << "alac" << "s16p" << 44100 << 16 << 0 << true;
        QTest::newRow("AIFF CD") << "AIFF CD" << true << "pcm_s16be" << "s16" << 44100 << 0 << 0 << false;
        QTest::newRow("WAV CD") << "WAV CD" << true << "pcm_s16le" << "s16" << 44100 << 0 << 0 << false;
        QTest::newRow("WMA from CD") << "WMA" << false << "wmav2" << "" << 44100 << 0 << 0 << false;
        QTest::newRow("WMA from hi-res") << "WMA" << true << "wmav2" << "" << 44100 << 0 << 0 << false;
        // Bit rates are checked as lower bounds only, since the encoder reports its own measured
        // rate.
        QTest::newRow("MP3") << "MP3" << true << "mp3" << "" << 0 << 0 << 320000 << false;
        QTest::newRow("AAC") << "AAC" << true << "aac" << "" << 96000 << 0 << 300000 << true;
    }

    void convertsForReal()
    {
        QFETCH(QString, format);
        QFETCH(bool, hires);
        QFETCH(QString, codec);
        QFETCH(QString, sampleFormat);
        QFETCH(int, sampleRate);
        QFETCH(int, bits);
        QFETCH(int, minBitRate);
        QFETCH(bool, picture);

        AudioConvertServiceImpl service;
        service.onInit();
        // Confirms that onInit found the linked FFmpeg in the data folder rather than some other
        // copy.
        QCOMPARE(service.ffmpeg().executable(), binFolder(supportDirectoryPath) + "/ffmpeg");

        // The track's declared depth and rate match the chosen source, since the command depends
        // on them.
        const TrackPtr track = makeTrack("01", format, hires ? hiresSource : cdSource, hires ? 24 : 16,
                                         hires ? 96000 : 44100);
        const QString source = track->downloadFullPath();
        const QByteArray before = digestOf(source);

        // waitFor spins the event loop until the conversion coroutine finishes.
        const ConvertJob done = QCoro::waitFor(service.convert(job(track)));
        // The expected file name follows the format's registered extension, the same one
        // buildCommand uses.
        const QString extension = AudioFormat::byName(format)->extension;
        QCOMPARE(done.convertedPath, std::optional<QString>(albumDir + "/01 - Track." + extension));
        QCOMPARE(digestOf(source), before);  // the original is left alone

        const QJsonObject probed = test::probe(*done.convertedPath);
        const QJsonObject audio = test::firstStream(probed, "audio");
        QCOMPARE(audio.value("codec_name").toString(), codec);
        if (!sampleFormat.isEmpty())
            QCOMPARE(audio.value("sample_fmt").toString(), sampleFormat);
        if (sampleRate)
            QCOMPARE(audio.value("sample_rate").toString().toInt(), sampleRate);
        if (bits)
            QCOMPARE(audio.value("bits_per_raw_sample").toString().toInt(), bits);
        if (minBitRate)
            QVERIFY2(audio.value("bit_rate").toString().toInt() >= minBitRate,
                     qPrintable(audio.value("bit_rate").toString()));
        if (picture)
            QCOMPARE(test::streamCount(probed, "video"), 1);
        // A successful conversion records no analytics steps; only failures are reported.
        QVERIFY(analytics()->steps.isEmpty());
    }

    void failuresArePublishedWithoutPath_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("ffmpegInstalled");
        QTest::addColumn<bool>("outputFolder");
        // OGG is not a known format, FLAC fails because FFmpeg cannot be found, and MP3 fails
        // because the track has no output folder.
        QTest::newRow("unknown format") << "OGG" << true << true;
        QTest::newRow("ffmpeg cannot start") << "FLAC" << false << true;
        QTest::newRow("no output folder") << "MP3" << true << false;
    }

    void failuresArePublishedWithoutPath()
    {
        QFETCH(QString, format);
        QFETCH(bool, ffmpegInstalled);
        QFETCH(bool, outputFolder);
        // A data folder with no FFmpeg in it, so the process cannot start.
        if (!ffmpegInstalled)
            supportDirectoryPath = home + "/no-ffmpeg";

        AudioConvertServiceImpl service;
        service.onInit();
        QList<ConvertJob> published;
        // Jobs arrive only through the converted signal, so they are collected here.
        connect(&service, &AudioConvertService::converted, this, [&](const ConvertJob& j) { published << j; });

        const TrackPtr track = makeTrack("07", format, cdSource, 16, 44100);
        // Without an output folder there is nowhere to write the converted file.
        if (!outputFolder)
            track->outputFolder.reset();
        test::LogCapture logs;
        service.addToConvertionQueue(job(track));
        // QTRY_COMPARE keeps the event loop running until the queued job is published or the
        // timeout passes.
        QTRY_COMPARE(published.size(), 1);

        QCOMPARE(published.first().track, track);
        QVERIFY(!published.first().convertedPath);
        // A single analytics row per failure, made of format, quality, track id, ISRC and the two
        // step names.
        const QList<QStringList> expectedSteps{{format, track->quality(), "07", "ISRC07", "Converting", "Failed"}};
        QCOMPARE(analytics()->steps, expectedSteps);
        // Exactly one severe log line is written for each failed conversion.
        QCOMPARE(logs.countContaining("SEVERE DownloadService - "), 1);
        // The queue goes idle again after a failure instead of waiting on it.
        QVERIFY(!service.queue()->running());
    }

    // With no download folder there is nothing to convert: the job is published unchanged, FFmpeg
    // is never started and nothing is logged as an error.
    void trackWithoutDownloadFolderIsPublishedUnchanged()
    {
        AudioConvertServiceImpl service;
        service.onInit();
        QList<ConvertJob> published;
        connect(&service, &AudioConvertService::converted, this, [&](const ConvertJob& j) { published << j; });
        const TrackPtr track = makeTrack("03", "FLAC", cdSource, 16, 44100);
        track->downloadFolder.reset();

        test::LogCapture logs;
        service.addToConvertionQueue(job(track));
        QTRY_COMPARE(published.size(), 1);
        QVERIFY(!published.first().convertedPath);
        QVERIFY(analytics()->steps.isEmpty());
        QVERIFY2(!logs.contains("FFMpegHelper"), "FFmpeg was not started");
        QVERIFY(!logs.contains("SEVERE"));
    }

    // The queue on its own, with tasks whose length we control.
    void queueRunsOneTaskAtATimeInOrder()
    {
        // Used directly here, without the service, so task lengths and completion order are fully
        // controlled.
        ConvertQueue queue;
        QStringList events;
        QStringList published;
        connect(&queue, &ConvertQueue::converted, this,
                [&](const ConvertJob& j) { published << j.track->trackId; });
        // Returns a factory that builds the coroutine only when the queue calls it; id and ms are
        // copied, events is shared by reference.
        auto task = [&events](QString id, int ms) {
            return [&events, id, ms]() -> QCoro::Task<ConvertJob> {
                events << "start " + id;
                co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
                events << "end " + id;
                auto track = std::make_shared<TrackModel>();
                track->trackId = id;
                // No album is needed by the queue itself; only the track id is read by the
                // handler.
                co_return ConvertJob{nullptr, track, {}};
            };
        };
        // The longest first: a queue that ran them side by side would finish 3 before 1.
        queue.add(task("1", 60));
        queue.add(task("2", 30));
        queue.add(task("3", 5));
        // Adding to an idle queue starts the first task at once.
        QVERIFY(queue.running());
        QTRY_COMPARE(published, QStringList({"1", "2", "3"}));
        // Each start follows the previous end, so no two tasks ever overlap.
        QCOMPARE(events, QStringList({"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
        QVERIFY(!queue.running());

        // Idle again: a new task starts at once.
        queue.add(task("4", 5));
        // The new task runs up to its first co_await inside add, so its start is already recorded
        // when add returns.
        QCOMPARE(events.last(), QString("start 4"));
        QTRY_COMPARE(published.size(), 4);
    }

    void aThrowingTaskDoesNotStopTheQueue()
    {
        ConvertQueue queue;
        QStringList published;
        connect(&queue, &ConvertQueue::converted, this,
                [&](const ConvertJob& j) { published << j.track->trackId; });
        // This task throws only after its first suspension, so the failure comes from a running
        // coroutine, not from add.
        queue.add([]() -> QCoro::Task<ConvertJob> {
            co_await QCoro::sleepFor(5ms);
            throw std::runtime_error("boom");
        });
        queue.add([]() -> QCoro::Task<ConvertJob> {
            auto track = std::make_shared<TrackModel>();
            track->trackId = "after";
            co_return ConvertJob{nullptr, track, {}};
        });
        // Created after the adds but before the 5 ms sleep ends, so it still catches the failure
        // line.
        test::LogCapture logs;
        // Only the second job is published; the throwing task produces no job.
        QTRY_COMPARE(published, QStringList{"after"});
        QVERIFY(!queue.running());
        QCOMPARE(logs.countContaining("SEVERE DownloadService - Conversion task failed"), 1);
    }

    void threeJobsAreConvertedAndPublishedInOrder()
    {
        AudioConvertServiceImpl service;
        service.onInit();
        QStringList published;
        QList<ConvertJob> jobs;
        connect(&service, &AudioConvertService::converted, this, [&](const ConvertJob& j) {
            published << j.track->trackId;
            jobs << j;
        });
        // Three real conversions from the hi-res source, all to WAV CD.
        for (const QString id : {"01", "02", "03"})
            service.addToConvertionQueue(job(makeTrack(id, "WAV CD", hiresSource, 24, 96000)));
        // Real FFmpeg runs need far longer than QTRY's default timeout.
        QTRY_COMPARE_WITH_TIMEOUT(published, QStringList({"01", "02", "03"}), 30000);
        for (const ConvertJob& j : jobs)
            QVERIFY(j.convertedPath && QFileInfo(*j.convertedPath).size() > 0);
    }

    void clearingKeepsTheRunningConversion()
    {
        AudioConvertServiceImpl service;
        service.onInit();
        QList<ConvertJob> published;
        connect(&service, &AudioConvertService::converted, this, [&](const ConvertJob& j) {
            published << j;
            // Once the first is out the second starts in the same turn; clear while it runs.
            if (published.size() == 1)
                QTimer::singleShot(0, &service, [&service] {
                    QVERIFY(service.queue()->running());
                    service.clearConvertionQueue();
                });
        });
        for (const QString id : {"01", "02", "03"})
            service.addToConvertionQueue(job(makeTrack(id, "MP3", hiresSource, 24, 96000)));
        QTRY_VERIFY_WITH_TIMEOUT(!service.queue()->running(), 30000);
        // Only the first and the running second are published; the third, still waiting when the
        // queue was cleared, never runs.
        QCOMPARE(published.size(), 2);
        QCOMPARE(published.at(1).track->trackId, QString("02"));
        QVERIFY(published.at(1).convertedPath && QFile::exists(*published.at(1).convertedPath));
        // The cleared job never started, so no file for track 03 exists.
        QVERIFY(!QFile::exists(albumDir + "/03 - Track.mp3"));
    }

    // Keep this one last: once the program is leaving, it stays so.
    // The program leaving mid-conversion: FFmpeg is stopped rather than left writing into the
    // music folder, its job is not published (the track is done again at the next start), and
    // nothing further starts.
    void leavingStopsTheRunningConversion()
    {
        FFMpegHelper helper(nullptr, getLogger("FFMpegHelper"));
        const QString output = albumDir + "/endless.wav";
        QVERIFY(QDir().mkpath(albumDir));
        ConvertQueue queue;
        QStringList published;
        connect(&queue, &ConvertQueue::converted, this, [&](const ConvertJob& j) { published << j.track->trackId; });
        // Starts as a non-empty value so the check after leaving can tell that runSync really
        // returned an empty result.
        std::optional<QString> result = QStringLiteral("not ended");
        auto convert = [&](QString id, FFMpegCommand command) {
            return [&, id, command]() -> QCoro::Task<ConvertJob> {
                // runSync gives an empty optional when FFmpeg is stopped, and that value is stored
                // for the check below.
                result = co_await helper.runSync(command);
                auto track = std::make_shared<TrackModel>();
                track->trackId = id;
                // Would be published with output as its converted path; the test expects it never
                // to be published.
                co_return ConvertJob{nullptr, track, output};
            };
        };
        // Read at its own pace, the tone takes ten minutes to convert.
        FFMpegCommand endless;
        // "-re" makes FFmpeg read the input at its own rate, so the 600-second lavfi tone keeps
        // the process busy for ten minutes.
        endless.inputs = {{{"-re", "-f", "lavfi", "-i", "sine=frequency=440:duration=600"}}};
        endless.args = {args::logLevelInfo(), args::overwrite()};
        endless.outputFilepath = output;
        queue.add(convert("endless", endless));
        // A second task waits behind the first and must never start once leaving begins.
        queue.add(convert("next", endless));
        // Waits until FFmpeg is really writing before leaving begins.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0, 30000);  // FFmpeg is writing

        // Once begun, leaving stays for the rest of the process, which is why this test runs last.
        Leaving::begin();
        QTRY_VERIFY_WITH_TIMEOUT(!queue.running(), 30000);
        QCOMPARE(result, std::optional<QString>());
        QVERIFY(published.isEmpty());
        // Leaving drops the queued "next" task as well.
        QCOMPARE(queue.pendingCount(), 0);

        // Nothing starts any more: neither a queued task nor FFmpeg itself.
        queue.add(convert("late", endless));
        // A task added after leaving is neither started nor kept.
        QVERIFY(!queue.running());
        QFile::remove(output);
        // runSync refuses to start FFmpeg at all: it returns empty at once and no output file
        // appears.
        QCOMPARE(QCoro::waitFor(helper.runSync(endless)), std::optional<QString>());
        QVERIFY(!QFile::exists(output));
    }
};

// No GUI is needed; QCoro and the queue only need an event loop.
QTEST_GUILESS_MAIN(TestConvertService)
#include "test_convert_service.moc"
