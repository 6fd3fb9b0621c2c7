#pragma once

#include "core/Dialogs.h"
#include "core/Logger.h"
#include "model/ModelTypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <optional>

namespace vorna {

class DownloadService;
class SplashController;

// What the command line asks for.
struct CommandLine {
    bool headless = false;
    bool help = false;      // --help, -h
    bool version = false;   // --version
    bool verbose = false;   // --verbose: every log record on standard output in headless mode
    std::optional<QString> format;  // --format NAME
    std::optional<QString> dest;    // --dest DIR
    std::optional<QString> url;     // vrndl://TOKEN/
    QString error;                  // set when the arguments are unusable

    // Options count only before the link: the first vrndl:// argument ends the parsing and what
    // follows it is ignored, so a link cannot smuggle in options of its own (a double quote in a
    // link splits it into several arguments when Windows starts us).
    static CommandLine parse(const QStringList& arguments);
    static QString usage(const QString& program);
    // Checks the format name and the folder; fills `error` on failure.
    bool validate();
};

// Dialogs answered in the log, remembering whether the purchase import failed.
class HeadlessDialogs : public LoggingDialogs {
public:
    QCoro::Task<bool> showDownloadingError() override;
    int downloadingErrors = 0;
};

// Runs the start-up sequence and the download of the queue without a window, reporting progress
// on standard error. Exit codes: 0 every queued album finished; 1 an album ended in error or was
// cancelled, or the import failed; 69 the start-up check failed; 130 interrupted (queue saved).
class HeadlessRunner : public QObject {
    Q_OBJECT
public:
    HeadlessRunner(CommandLine options, std::shared_ptr<HeadlessDialogs> dialogs, QObject* parent = nullptr);
    ~HeadlessRunner() override;

    QCoro::Task<void> run();

    // Saves the queue and ends with 130; the next run picks the queue up again.
    QCoro::Task<void> interrupt();

signals:
    void finished(int exitCode);

private:
    QCoro::Task<void> queueAwaiting();
    void onAlbumChanged(const AlbumPtr& album);
    void onProgress(const AlbumPtr& album, const TrackPtr& track, double progress);
    void checkSettled();
    void finish(int code);
    void drawBars();

    CommandLine options_;
    std::shared_ptr<HeadlessDialogs> dialogs_;
    SplashController* splash_ = nullptr;
    DownloadService* downloads_ = nullptr;
    bool started_ = false;
    bool done_ = false;
    bool running_ = false;  // run() has not returned yet
    bool queueing_ = false;
    bool terminal_ = false;
    QHash<QString, QString> lastStates_;        // "albumId/trackId" -> state name
    struct Bar {
        QString title;
        double progress = 0;
    };
    QHash<QString, Bar> bars_;                 // running transfers by "albumId/trackId"
    int drawnBars_ = 0;
    QElapsedTimer lastDraw_;
    Logger log_;
};

}  // namespace vorna
