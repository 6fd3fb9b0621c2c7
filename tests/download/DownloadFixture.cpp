#include "DownloadFixture.h"

#include "analytics/AnalitycsServiceImpl.h"
#include "analytics/MixpanelClient.h"
#include "convert/AudioConvertServiceImpl.h"
#include "core/Deployment.h"
#include "core/Globals.h"
#include "model/Settings.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"
#include "tagging/TagManagerServiceImpl.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <qcorotask.h>

namespace vorna::test {

namespace {

QString fixtureDir()
{
    return testHome() + QStringLiteral("/fixtures");
}

void runFfmpeg(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("ffmpeg failed: %s", p.readAllStandardError().constData());
}

}  // namespace

QString flacFixture()
{
    const QString path = fixtureDir() + QStringLiteral("/tone.flac");
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(fixtureDir());
        runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.5"), QStringLiteral("-c:a"),
                   QStringLiteral("flac"), QStringLiteral("-sample_fmt"), QStringLiteral("s16"), path});
    }
    return path;
}

QString coverFixture()
{
    const QString path = fixtureDir() + QStringLiteral("/cover.jpg");
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(fixtureDir());
        runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("color=c=red:s=16x16:d=1"), QStringLiteral("-frames:v"), QStringLiteral("1"), path});
    }
    return path;
}

DownloadEnv::DownloadEnv(const QString& name, int simultaneous)
    : dialogs(std::make_shared<RecordingDialogs>())
{
    auto& registry = Registry::instance();
    registry.clear();
    KeyValueStore::closeAll();
    dir = testHome() + QStringLiteral("/") + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    supportDirectoryPath = dir;
    base = dir + QStringLiteral("/Music");
    QDir().mkpath(base);
    // Debian's FFmpeg where the conversion service looks for the one it provisions.
    const QString bin = dir + QStringLiteral("/Vorna Downloader/ffmpeg/") + Deployment::current().ffmpegArchiveTopFolder
        + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile::link(QStringLiteral("/usr/bin/ffmpeg"), bin + QStringLiteral("/ffmpeg"));
    QFile::link(QStringLiteral("/usr/bin/ffprobe"), bin + QStringLiteral("/ffprobe"));

    Deployment deployment = Deployment::defaults();
    deployment.storeApiHost = server.url();
    Deployment::setCurrent(deployment);
    setDialogs(dialogs);

    registry.lazyPut(QStringLiteral("DatabaseService"), [] { return new DatabaseServiceImpl; });
    registry.lazyPut(QStringLiteral("AnalitycsService"), [] { return new AnalitycsServiceImpl; });
    registry.lazyPut(QStringLiteral("DownloadService"), [] { return new DownloadServiceImpl; });
    registry.lazyPut(QStringLiteral("AudioConvertService"), [] { return new AudioConvertServiceImpl; });
    registry.lazyPut(QStringLiteral("TagManagerService"), [] {
        auto* tagger = new TagManagerServiceImpl;
        tagger->setAssetPath(binaryDir() + QStringLiteral("/src/assets/tools/id3-tag-cli"));
        return tagger;
    });

    db = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
    settings = QCoro::waitFor(db->getSettings());
    settings->storageLocation = base;
    settings->coverDownload = true;
    settings->goodiesDownload = true;
    settings->simultaneousDownload = simultaneous;
    service = registry.find<DownloadServiceImpl>(QStringLiteral("DownloadService"));
    service->setRetryDelay(std::chrono::milliseconds(50));
    service->setDriveFullCheck([]() -> QCoro::Task<bool> { co_return false; });

    server.serve("/cover.jpg", HttpResponse::file(coverFixture()));
}

DownloadEnv::~DownloadEnv()
{
    settle(10000);
    Registry::instance().clear();
    KeyValueStore::closeAll();
    setDialogs(std::make_shared<LoggingDialogs>());
}

AlbumPtr DownloadEnv::makeAlbum(const QString& albumId, const QString& title, int tracks, qint64 createdMs)
{
    wire::Album a;
    a.id = albumId;
    a.title = title;
    a.releasedAt = 1500000000;
    a.tracksCount = tracks;
    a.artists = {wire::Composer{QStringLiteral("The Band")}};
    a.image.large = server.url(QStringLiteral("/cover.jpg"));
    a.genre.name = QStringLiteral("Jazz");
    wire::Purchase purchase;
    purchase.bitDepth = 16;
    purchase.samplingRate = 44100;
    purchase.id = albumId;
    AlbumPtr album = AlbumModel::create(a, 1, QStringLiteral("FLAC"), base, {}, purchase, createdMs);
    for (int n = 1; n <= tracks; ++n) {
        wire::Track t;
        t.id = albumId.size() * 1000 + n;
        t.title = QStringLiteral("Track %1").arg(n);
        t.trackDisc = 1;
        t.trackPosition = n;
        t.album.id = albumId;
        t.performer.name = QStringLiteral("The Band");
        const QString path = QStringLiteral("/files/%1-%2.flac").arg(albumId).arg(n);
        server.serve(path.toUtf8(), HttpResponse::file(flacFixture()));
        album->tracks.append(TrackModel::create(t, QStringLiteral("The Band"), server.url(path),
                                                QStringLiteral("tok-%1-%2").arg(albumId).arg(n), QStringLiteral(".flac"),
                                                QStringLiteral("FLAC"), album->genre, album->releaseDate, purchase));
    }
    return album;
}

void DownloadEnv::enqueue(const QList<AlbumPtr>& albums)
{
    service->queueList().append(albums);
    emit service->queueListChanged();
    service->refreshListCount();
}

bool DownloadEnv::settle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Quiet for a few turns in a row: retries and the album refreshes run after the last task.
    int quiet = 0;
    while (!deadline.hasExpired()) {
        if (service && Registry::instance().isBuilt(QStringLiteral("DownloadService")) && service->hasWorkInFlight())
            quiet = 0;
        else if (++quiet > 5)
            return true;
        QTest::qWait(20);
    }
    return false;
}

QStringList DownloadEnv::steps() const
{
    static const QRegularExpression re(QStringLiteral("Download step: ([^,]+), stepStatus: ([^,]+),"));
    QStringList out;
    for (const QString& line : logs.lines()) {
        const auto m = re.match(line);
        if (m.hasMatch())
            out << m.captured(1) + QStringLiteral(" ") + m.captured(2);
    }
    return out;
}

int DownloadEnv::stepCount(const QString& step, const QString& status) const
{
    return int(steps().count(step + QStringLiteral(" ") + status));
}

}  // namespace vorna::test
