// Downloads every address of a list with DownloadManager, C at a time, and exits when all have
// ended. Usage: bench_transfer CONCURRENCY OUTPUT_FOLDER LIST_FILE
// where each line of LIST_FILE is "<address> <file name>".
#include "download/DownloadManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace vorna;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // As the program does when it is started with a link: the transfer library loads on a worker
    // thread while the rest starts (here: reading the list, making the jobs).
    DownloadManager::prepareTransfers();
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_transfer CONCURRENCY OUTPUT_FOLDER LIST_FILE\n");
        return 2;
    }
    const int concurrency = args[1].toInt();
    const QDir out(args[2]);
    QFile list(args[3]);
    if (concurrency < 1 || !out.exists() || !list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }
    QList<QPair<QString, QString>> items;
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (parts.size() == 2)
            items.append({parts[0], parts[1]});
    }

    DownloadManager manager;
    manager.setMaxConcurrentDownloads(concurrency);
    int finished = 0;
    int failed = 0;
    QObject::connect(&manager, &DownloadManager::taskStarted, &app, [&](DownloadTask* task) {
        QObject::connect(task, &DownloadTask::stateChanged, &app, [&](DownloadState s) {
            if (s == DownloadState::finished)
                ++finished;
            else if (s == DownloadState::failed || s == DownloadState::canceled)
                ++failed;
            if (finished + failed == items.size())
                app.quit();
        });
    });

    QElapsedTimer clock;
    clock.start();
    for (const auto& [url, name] : items)
        manager.addJob(makeDownloadJob(url, out.filePath(name), DownloadType::track, nullptr, name));
    if (!items.isEmpty())
        app.exec();
    std::printf("%d finished, %d failed in %.3f s\n", finished, failed, clock.elapsed() / 1000.0);
    return failed == 0 ? 0 : 1;
}
