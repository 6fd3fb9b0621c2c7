// Drives N tracks through the conversion queue and prints the wall time of the conversions, or
// (with --commands) prints the FFmpeg argument lists it would run, one per line, tab-separated,
// so that a shell loop can run exactly the same commands beside it.

#include "analytics/AnalitycsService.h"
#include "convert/AudioConvertServiceImpl.h"
#include "model/AlbumModel.h"
#include "model/TrackModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// Every override has an empty body, so events reported through this object go nowhere. Q_OBJECT on
// a class in a .cpp file is why the file ends by including its own moc output.
class SilentAnalytics : public vorna::AnalitycsService {
    Q_OBJECT
public:
    void trackSettings(bool, const QString&, const QString&, const QString&, const QString&, int, bool,
                       bool) override
    {
    }
    void trackDownload(const QString&, const QString&, const QString&) override {}
    void trackDownloadStep(const QString&, const QString&, const QString&, const QString&, const QString&,
                           const QString&) override
    {
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // app.arguments() holds the program name at index 0, so five entries means the four positional
    // arguments. --commands is found anywhere by contains().
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_convert SOURCE.flac WORKDIR COUNT FORMAT [--commands]\n");
        return 2;
    }
    const QString source = args.at(1);
    const QString work = args.at(2);
    // A COUNT that is not a number gives toInt() 0.
    const int count = args.at(3).toInt();
    const QString format = args.at(4);
    const bool commandsOnly = args.contains(QStringLiteral("--commands"));

    // The silent analytics is registered before any conversion service exists, so a lookup of
    // AnalitycsService gets this object.
    vorna::Registry::instance().lazyPut(QStringLiteral("AnalitycsService"), [] { return new SilentAnalytics; });

    QList<vorna::ConvertJob> jobs;
    const QString album = QDir(work).filePath(QStringLiteral("Album"));
    // mkpath creates WORKDIR/Album and its original subfolder in one call.
    QDir().mkpath(album + QStringLiteral("/original"));
    for (int i = 1; i <= count; ++i) {
        auto track = std::make_shared<vorna::TrackModel>();
        track->trackId = QString::number(i);
        track->selectedFormat = format;
        track->bitDepth = 24;
        track->samplingRate = 96000;
        track->extension = QStringLiteral(".flac");
        track->downloadFolder = album + QStringLiteral("/original");
        // The field width is a minimum: i=3 gives "03 - Track.flac", and i=120 gives "120 -
        // Track.flac".
        track->downloadFilename = QStringLiteral("%1 - Track.flac").arg(i, 2, 10, QLatin1Char('0'));
        track->outputFolder = album;
        const QString original = track->downloadFullPath();
        // Thanks to the short-circuit, the source is copied only when the original is missing, so
        // a rerun over the same WORKDIR reuses earlier copies. In --commands mode nothing is
        // copied.
        if (!commandsOnly && !QFile::exists(original) && !QFile::copy(source, original)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(original));
            return 1;
        }
        jobs << vorna::ConvertJob{std::make_shared<vorna::AlbumModel>(), track, {}};
    }

    if (commandsOnly) {
        // buildCommand is static, so the argument lists come without constructing the service.
        for (const vorna::ConvertJob& job : jobs)
            std::printf("%s\n", qPrintable(vorna::AudioConvertServiceImpl::buildCommand(*job.track).toCli().join(
                                    QLatin1Char('\t'))));
        return 0;
    }

    // Not initialised on purpose: "ffmpeg" from the PATH, the same binary the shell loop runs.
    vorna::AudioConvertServiceImpl service;
    int done = 0;
    int failed = 0;
    QElapsedTimer timer;
    // A job counts as failed when it has no convertedPath or its file is missing. When the last
    // job arrives, the time is printed to stderr and the exit code is 1 if any failed.
    QObject::connect(&service, &vorna::AudioConvertService::converted, &app, [&](const vorna::ConvertJob& job) {
        if (!job.convertedPath || !QFile::exists(*job.convertedPath))
            ++failed;
        if (++done == count) {
            std::fprintf(stderr, "queue_ms=%lld failed=%d\n", static_cast<long long>(timer.elapsed()), failed);
            app.exit(failed ? 1 : 0);
        }
    });
    // The timer starts after all copies, so queue_ms covers only queueing and conversion.
    timer.start();
    for (const vorna::ConvertJob& job : jobs)
        service.addToConvertionQueue(job);
    return app.exec();
}

#include "bench_convert.moc"
