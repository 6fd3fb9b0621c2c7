/*
 * Runs the program without a window. CommandLine parses and checks the arguments. HeadlessRunner
 * runs the splash start-up sequence, queues the albums an import left waiting, starts the
 * downloads and reports on standard error: bars redrawn in place on a terminal, one line per track
 * state change otherwise. checkSettled, called from signals and a half-second timer, ends the run
 * once every queued album is final and no work is in flight. interrupt saves the queue and ends
 * with 130. finish emits at most once, so whichever path ends first sets the exit code.
 */
#include "app/HeadlessRunner.h"

#include "analytics/AnalitycsService.h"
#include "core/Detached.h"
#include "core/Globals.h"
#include "core/Leaving.h"
#include "core/Registry.h"
#include "core/Utils.h"
#include "download/DownloadManager.h"
#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "model/AudioFormat.h"
#include "model/ProductState.h"
#include "model/Settings.h"
#include "persistence/DatabaseService.h"
#include "startup/AwaitingActions.h"
#include "startup/SplashController.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <qcorotimer.h>

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace vorna {

namespace {

bool stderrIsTerminal()
{
#if defined(Q_OS_UNIX)
    // Elsewhere than on Unix this is always false, so only state lines are printed and no bars are
    // drawn.
    return isatty(fileno(stderr)) == 1;
#else
    return false;
#endif
}

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Titles come from the store: a control character in one (an escape sequence above all) must not
// reach the terminal, where it could move the cursor, rewrite lines or worse.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            out.append(c);
    return out;
}

QString importFailureLine()
{
    return importFailureReason.isEmpty()
        ? QStringLiteral("The purchase could not be imported.")
        : QStringLiteral("The purchase could not be imported: %1.").arg(importFailureReason);
}

bool isTerminal(ProductState s)
{
    return s == ProductState::finished || s == ProductState::error || s == ProductState::canceled;
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine cl;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // value consumes the next argument by advancing i; with none left it sets error, which
        // stops the loop. For example, ["--format"] gives "--format needs a value".
        auto value = [&](const char* name) -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                cl.error = QStringLiteral("%1 needs a value").arg(QLatin1String(name));
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (arg.startsWith(QLatin1String("vrndl:"), Qt::CaseInsensitive)) {
            if (!cl.url)
                cl.url = arg;
            break;
        }
        if (arg == QLatin1String("--headless")) {
            cl.headless = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            cl.help = true;
        } else if (arg == QLatin1String("--version")) {
            cl.version = true;
        } else if (arg == QLatin1String("--verbose")) {
            cl.verbose = true;
        } else if (arg == QLatin1String("--format")) {
            cl.format = value("--format");
        } else if (arg == QLatin1String("--dest")) {
            cl.dest = value("--dest");
        } else if (arg.startsWith(QLatin1String("--"))) {
            cl.error = QStringLiteral("unknown option %1").arg(arg);
        } else if (!cl.url) {
            cl.url = arg;  // further arguments are ignored, like the first-argument rule says
        }
        if (!cl.error.isEmpty())
            break;
    }
    return cl;
}

QString CommandLine::usage(const QString& program)
{
    QStringList formats;
    for (const AudioFormat& f : AudioFormat::getAudioFormats())
        formats << f.name;
    // The two-argument arg fills %1 and %2 in one pass, so a program name containing "%2" is not
    // replaced again.
    return QStringLiteral(
               "Usage: %1 [--headless] [--format NAME] [--dest DIR] [--verbose] [vrndl://TOKEN/]\n"
               "Downloads the music of a Vorna purchase link, converts and tags it.\n"
               "\n"
               "  --headless     run without a window: import the link, download the queue, then exit\n"
               "  --format NAME  output format of the imported albums: %2\n"
               "  --dest DIR     folder the albums are saved in\n"
               "  --verbose      show every log record (headless mode shows warnings and errors only)\n"
               "  --version      print the version and exit\n"
               "  --help         print this text and exit\n"
               "\n"
               "Options after the vrndl:// link are ignored.\n"
               "Exit codes: 0 done, 1 an album failed or the import failed, 2 unusable arguments,\n"
               "69 the start-up check failed, 130 interrupted.")
        .arg(program, formats.join(QStringLiteral(", ")));
}

bool CommandLine::validate()
{
    if (!error.isEmpty())
        return false;
    if (format && !AudioFormat::byName(*format)) {
        QStringList names;
        for (const AudioFormat& f : AudioFormat::getAudioFormats())
            names << f.name;
        error = QStringLiteral("unknown format \"%1\"; use one of: %2").arg(*format, names.join(QStringLiteral(", ")));
        return false;
    }
    if (dest) {
        // A relative folder is resolved against the current directory and cleaned, so "../out" run
        // from /home/u/music becomes /home/u/out. That absolute path then replaces dest.
        const QString path = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(*dest));
        if (!utils::isDirectoryWritable(path) || !QFileInfo(path).isWritable()) {
            error = QStringLiteral("the folder \"%1\" cannot be written").arg(path);
            return false;
        }
        dest = path;
    }
    return true;
}

QCoro::Task<bool> HeadlessDialogs::showDownloadingError()
{
    // run reads this count after the start-up sequence to decide that importing the given link
    // failed.
    ++downloadingErrors;
    co_return co_await LoggingDialogs::showDownloadingError();
}

HeadlessRunner::HeadlessRunner(CommandLine options, std::shared_ptr<HeadlessDialogs> dialogs, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      dialogs_(std::move(dialogs)),
      log_(getLogger(QStringLiteral("Headless")))
{
}

HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::finish(int code)
{
    if (done_)
        return;
    done_ = true;
    if (drawnBars_ > 0)
        std::fputc('\n', stderr);
    emit finished(code);
}

QCoro::Task<void> HeadlessRunner::run()
{
    running_ = true;
    // running_ drops on every way out of run, including the early co_returns; interrupt counts its
    // pending tasks by it.
    const auto returned = qScopeGuard([this] { running_ = false; });
    // A link to fetch means downloads: the transfer library loads while the start-up check runs.
    if (options_.url)
        DownloadManager::prepareTransfers();
    // The splash sequence ends the run through this callback when it stops the start; done_ is
    // then set.
    splash_ = new SplashController([this](int code) { finish(code); }, this);
    co_await splash_->onInit();
    if (done_)
        co_return;  // the start-up check failed, or an update ran

    auto& registry = Registry::instance();
    downloads_ = registry.find<DownloadService>(QStringLiteral("DownloadService"));
    connect(downloads_, &DownloadService::albumChanged, this, &HeadlessRunner::onAlbumChanged);
    connect(downloads_, &DownloadService::trackProgress, this, &HeadlessRunner::onProgress);
    connect(downloads_, &DownloadService::countsChanged, this, &HeadlessRunner::checkSettled);
    // A link opened while we run is imported by the listener; queue what it brings.
    connect(downloads_, &DownloadService::isLoadingChanged, this, [this] {
        // Loading that ends with albums waiting means a link arrived during the run. Those albums
        // are queued detached, and a failure ends the run with 1.
        if (!downloads_->isLoading() && !downloads_->awaitingList().isEmpty())
            detached(queueAwaiting(), log_, QStringLiteral("Imported albums not queued"), [this] { finish(1); });
    });

    if (options_.url && dialogs_->downloadingErrors > 0) {
        printLine(importFailureLine());
        finish(1);
        co_return;
    }
    co_await queueAwaiting();
    if (downloads_->queueList().isEmpty()) {
        printLine(options_.url && !importFailureReason.isEmpty() ? importFailureLine()
                                                                 : QStringLiteral("Nothing to download."));
        // With a link, an empty queue is a failure even without a reason: it prints "Nothing to
        // download." and exits 1. Without a link, the same case exits 0.
        finish(options_.url ? 1 : 0);
        co_return;
    }
    // started_ is set before the downloads begin, so checkSettled can end the run and
    // queueAwaiting restarts the downloads after later imports.
    started_ = true;
    co_await downloads_->downloadProducts();

    // Whatever state changes come later are seen through the signals; this timer only guards
    // against a settle that produced no signal at all.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &HeadlessRunner::checkSettled);
    timer->start(500);
    checkSettled();
}

QCoro::Task<void> HeadlessRunner::queueAwaiting()
{
    // queueing_ keeps a second call, from the loading signal, from starting while one is
    // suspended; checkSettled also waits while it is set.
    if (queueing_ || downloads_->awaitingList().isEmpty())
        co_return;
    queueing_ = true;
    auto& registry = Registry::instance();
    auto* database = registry.find<DatabaseService>(QStringLiteral("DatabaseService"));
    auto* analytics = registry.find<AnalitycsService>(QStringLiteral("AnalitycsService"));
    Settings* settings = database->settings();
    if (!settings)
        settings = co_await database->getSettings();
    AwaitingActions actions(*downloads_, *database, *analytics);

    // The format is --format, else the stored default, else "FLAC". The folder is --dest, else the
    // stored location, else an empty string.
    const QString format = options_.format.value_or(settings->defaultAudioFormat.value_or(QStringLiteral("FLAC")));
    const QList<AlbumPtr> waiting = downloads_->awaitingList();
    for (const AlbumPtr& album : waiting)
        co_await actions.updateAlbumFormat(album->id, format);
    const QString dest = options_.dest.value_or(settings->storageLocation.value_or(QString()));
    const qsizetype queuedBefore = downloads_->queueList().size();
    // An unwritable folder ends the run with 2; queueing_ stays set, and checkSettled returns on
    // done_ first.
    if (!co_await actions.addToQueue(dest)) {
        printLine(QStringLiteral("The folder \"%1\" cannot be written.").arg(dest));
        finish(2);
        co_return;
    }
    // The count is the queue's growth, so albums queued before this call are left out.
    printLine(QStringLiteral("%1 album(s) queued in %2 as %3.")
                  .arg(downloads_->queueList().size() - queuedBefore)
                  .arg(QDir::toNativeSeparators(dest), format));
    queueing_ = false;
    if (started_)
        co_await downloads_->downloadProducts();
}

void HeadlessRunner::onAlbumChanged(const AlbumPtr& album)
{
    if (!album)
        return;
    for (const TrackPtr& track : album->tracks) {
        const QString key = album->id + QLatin1Char('/') + track->trackId;
        const QString state = productStateName(track->currentState);
        // Only changes are printed: the last state name is kept per track key, so a repeated state
        // prints nothing.
        if (lastStates_.value(key) == state)
            continue;
        lastStates_.insert(key, state);
        if (track->currentState != ProductState::downloading)
            bars_.remove(key);
        if (!stderrIsTerminal())
            printLine(QStringLiteral("%1 / %2: %3").arg(printable(album->title), printable(track->trackTitle), state));
    }
    checkSettled();
}

void HeadlessRunner::onProgress(const AlbumPtr& album, const TrackPtr& track, double progress)
{
    if (!stderrIsTerminal() || !album || !track)
        return;
    bars_.insert(album->id + QLatin1Char('/') + track->trackId, Bar{printable(track->trackTitle), progress});
    // Bars are updated on every call but redrawn at most every 100 ms. The first call draws at
    // once because the timer has not started yet.
    if (!lastDraw_.isValid() || lastDraw_.elapsed() > 100) {
        lastDraw_.restart();
        drawBars();
    }
}

void HeadlessRunner::drawBars()
{
    // Redraw the block of bars in place: up to the first bar, then one line per transfer.
    QByteArray out;
    // ESC [n F moves the cursor up n lines to the start of the block; ESC [2K clears each line
    // before it is rewritten.
    if (drawnBars_ > 0)
        out += "\x1b[" + QByteArray::number(drawnBars_) + "F";
    int lines = 0;
    for (const Bar& bar : std::as_const(bars_)) {
        const int width = 30;
        // progress is a fraction: 0.42 fills 12 of the 30 cells, leaves 18 dots and shows "42%".
        const int filled = int(bar.progress * width);
        out += "\x1b[2K" + bar.title.left(40).leftJustified(40).toUtf8() + " [" + QByteArray(filled, '#') +
               QByteArray(width - filled, '.') + "] " + QByteArray::number(int(bar.progress * 100)) + "%\n";
        ++lines;
    }
    // drawnBars_ never shrinks. With 3 bars drawn and 1 left, the cursor goes up 3, one bar is
    // written and the 2 lines below it are cleared.
    for (int i = lines; i < drawnBars_; ++i)
        out += "\x1b[2K\n";
    drawnBars_ = std::max(lines, drawnBars_);
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}

void HeadlessRunner::checkSettled()
{
    // No verdict is given while the queue can still change: before the start, during queueing, or
    // while an import loads.
    if (done_ || !started_ || queueing_ || !downloads_ || downloads_->isLoading())
        return;
    const QList<AlbumPtr>& queue = downloads_->queueList();
    for (const AlbumPtr& album : queue)
        if (!isTerminal(album->currentState))
            return;
    if (downloads_->hasWorkInFlight())
        return;
    int failed = 0;
    for (const AlbumPtr& album : queue) {
        // Error and canceled both count as failed. For example, 5 queued with 1 error and 1
        // canceled print two lines, then "3 of 5 album(s) finished.", and exit 1.
        if (album->currentState != ProductState::finished) {
            ++failed;
            printLine(QStringLiteral("%1: %2").arg(printable(album->title), productStateName(album->currentState)));
        }
    }
    printLine(QStringLiteral("%1 of %2 album(s) finished.").arg(queue.size() - failed).arg(queue.size()));
    finish(failed == 0 ? 0 : 1);
}

QCoro::Task<void> HeadlessRunner::interrupt()
{
    if (done_)
        co_return;
    printLine(QStringLiteral("Interrupted: saving the queue; the next run resumes it."));
    // Transfers pause and a conversion under way stops; the work in flight ends before the
    // queue is saved as it stands.
    Leaving::begin();
    if (downloads_)
        downloads_->pauseAllDownloads();
    // This task is counted, and so is run() while the start is still under way.
    const auto own = [this] { return running_ ? 2 : 1; };
    co_await Leaving::settle(log_, own);
    if (downloads_)
        co_await downloads_->saveHistory();
    // Let the store write its file before the process ends.
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    // If the queue settled during the waits above, finish has already run with 0 or 1, and this
    // 130 is ignored.
    finish(130);
}

}  // namespace vorna
