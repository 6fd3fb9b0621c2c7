#include "DownloadFixture.h"

#include "core/Registry.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "persistence/KeyValueStore.h"

#include "AlbumBuilder.h"
#include "MediaFixtures.h"
#include "RecordingAnalytics.h"
#include "ServiceFixture.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

#include <qcorotask.h>

namespace vorna::test {

DownloadEnv::DownloadEnv(const QString& name, int simultaneous)
    : dialogs(std::make_shared<RecordingDialogs>())
{
    dir = testHome() + QStringLiteral("/") + name;
    ServiceSetup setup;
    setup.services = {QStringLiteral("DatabaseService"), QStringLiteral("AnalitycsService"),
                      QStringLiteral("DownloadService"), QStringLiteral("AudioConvertService"),
                      QStringLiteral("TagManagerService")};
    setup.recordAnalytics = true;
    setup.storeHost = server.url();
    setup.provideFfmpeg = true;
    registerServices(dir, setup);
    base = dir + QStringLiteral("/Music");
    QDir().mkpath(base);
    setDialogs(dialogs);

    auto& registry = Registry::instance();
    db = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
    settings = QCoro::waitFor(db->getSettings());
    settings->storageLocation = base;
    settings->coverDownload = true;
    settings->goodiesDownload = true;
    settings->simultaneousDownload = simultaneous;
    service = registry.find<DownloadServiceImpl>(QStringLiteral("DownloadService"));
    service->setRetryDelay(std::chrono::milliseconds(50));
    service->setDriveFullCheck([]() -> QCoro::Task<bool> { co_return false; });
    analytics = recordedAnalytics();

    server.serve("/cover.jpg", HttpResponse::file(coverFixture()));
}

DownloadEnv::~DownloadEnv()
{
    settle(10000);
    resetServices();
    setDialogs(std::make_shared<LoggingDialogs>());
}

AlbumPtr DownloadEnv::makeAlbum(const QString& albumId, const QString& title, int tracks, qint64 createdMs)
{
    return AlbumBuilder(albumId, title)
        .tracks(tracks)
        .createdMs(createdMs)
        .baseFolder(base)
        .cover(server.url(QStringLiteral("/cover.jpg")))
        .trackUrl([&](int n) {
            const QString path = QStringLiteral("/files/%1-%2.flac").arg(albumId).arg(n);
            server.serve(path.toUtf8(), HttpResponse::file(flacFixture()));
            return server.url(path);
        })
        .trackToken([&](int n) { return QStringLiteral("tok-%1-%2").arg(albumId).arg(n); })
        .build();
}

void DownloadEnv::enqueue(const QList<AlbumPtr>& albums)
{
    service->queue()->append(DownloadQueue::List::queue, albums);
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
    return analytics->stepNames();
}

int DownloadEnv::stepCount(const QString& step, const QString& status) const
{
    return analytics->stepCount(step, status);
}

}  // namespace vorna::test
