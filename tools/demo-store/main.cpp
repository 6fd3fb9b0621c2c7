// demo-store --dir WORK --deployment FILE [--fail TRACK:N]... [--throttle BYTES:MS] [--title-prefix TEXT]
//            [--feed-version V] [--catalog demo|road] [--ffmpeg-throttle BYTES:MS]
// Runs until it is stopped; prints "ready <url>" on standard output once it answers.

#include "DemoStore.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>

// Reads the options as key and value pairs, starts the store, announces it on standard output and
// serves until SIGTERM or SIGINT. It exits with 2 for bad arguments and 1 for a failed start.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // quit() makes app.exec() return, so main ends normally instead of the process being killed
    // mid-transfer.
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });

    DemoStore::Options options;
    const QStringList args = app.arguments().mid(1);
    // Arguments are taken two at a time, so a trailing key with no value is silently ignored.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--dir")) {
            options.workDir = QDir(value).absolutePath();
        } else if (key == QLatin1String("--deployment")) {
            options.deploymentFile = QDir(value).absolutePath();
        } else if (key == QLatin1String("--fail")) {
            // "--fail 3:2" maps track id "3" to 2 failing GETs; a count that is not a number
            // becomes 0.
            options.failFirst.insert(value.section(QLatin1Char(':'), 0, 0), value.section(QLatin1Char(':'), 1).toInt());
        } else if (key == QLatin1String("--catalog")) {
            if (value != QLatin1String("demo") && value != QLatin1String("road")) {
                std::fprintf(stderr, "demo-store: unknown catalog %s (demo or road)\n", qPrintable(value));
                return 2;
            }
            options.catalog = value;
        } else if (key == QLatin1String("--feed-version")) {
            options.feedVersion = value;
        } else if (key == QLatin1String("--throttle")) {
            // "--throttle 4096:50" means 4096 bytes every 50 ms; a missing or non-numeric part
            // becomes 0.
            options.throttleBytesPerTick = value.section(QLatin1Char(':'), 0, 0).toInt();
            options.throttleTickMs = value.section(QLatin1Char(':'), 1).toInt();
        } else if (key == QLatin1String("--ffmpeg-throttle")) {
            options.ffmpegBytesPerTick = value.section(QLatin1Char(':'), 0, 0).toInt();
            options.ffmpegTickMs = value.section(QLatin1Char(':'), 1).toInt();
        } else if (key == QLatin1String("--title-prefix")) {
            options.titlePrefix = value;
        } else {
            std::fprintf(stderr, "demo-store: unknown option %s\n", qPrintable(key));
            return 2;
        }
    }
    // Both paths are required; every other option keeps its default from Options.
    if (options.workDir.isEmpty() || options.deploymentFile.isEmpty()) {
        std::fprintf(stderr, "usage: demo-store --dir WORK --deployment FILE [--fail TRACK:N] [--throttle BYTES:MS] [--title-prefix TEXT] [--catalog demo|road] [--feed-version V] [--ffmpeg-throttle BYTES:MS]\n");
        return 2;
    }
    DemoStore store(options);
    if (!store.start())
        return 1;
    // The line is printed only after start() succeeded. Flushing makes a reader on a pipe see it
    // before the event loop blocks.
    std::printf("ready %s\n", qPrintable(store.url()));
    std::fflush(stdout);
    return app.exec();
}
