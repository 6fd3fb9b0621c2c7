#include "ui/home/TaskbarProgress.h"

#include "download/DownloadService.h"
#include "model/AlbumModel.h"
#include "ui/lists/StateLabels.h"

#include <algorithm>
#include <cmath>

namespace vorna::ui {

namespace {

// The states of an album that still has work before it.
bool isToDo(ProductState state)
{
    switch (state) {
    case ProductState::pending:
    case ProductState::downloading:
    case ProductState::downloaded:
    case ProductState::converting:
    case ProductState::converted:
    case ProductState::inprogress:
    case ProductState::paused: return true;
    default: return false;
    }
}

}  // namespace

TaskbarProgress::TaskbarProgress(DownloadService* downloads, QWindow* window, QObject* parent)
    : QObject(parent), downloads_(downloads), window_(window)
{
    timer_.setSingleShot(true);
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &TaskbarProgress::push);
    connect(downloads, &DownloadService::countsChanged, this, &TaskbarProgress::schedule);
    connect(downloads, &DownloadService::isPausedChanged, this, &TaskbarProgress::schedule);
    connect(downloads, &DownloadService::albumChanged, this, &TaskbarProgress::schedule);
    connect(downloads, &DownloadService::trackProgress, this, &TaskbarProgress::schedule);
    schedule();
}

void TaskbarProgress::schedule()
{
    if (!timer_.isActive())
        timer_.start();
}

TaskbarProgress::State TaskbarProgress::update()
{
    State state;
    if (!downloads_)
        return state;
    const DownloadQueue& queue = *downloads_->queue();
    const bool running = downloads_->activeCount() > 0 || downloads_->isPaused();
    double done = 0;
    double weight = 0;
    int toDo = 0;
    for (const AlbumPtr& album : queue.queue()) {
        const bool open = isToDo(album->currentState);
        if (open && running)
            run_.insert(album->id);
        if (!run_.contains(album->id))
            continue;
        // Albums weigh by their tracks, so a single next to a box set moves the bar fairly.
        const double tracks = std::max<qsizetype>(1, album->tracks.size());
        done += tracks * (album->currentState == ProductState::finished ? 1.0 : albumProgress(queue, *album));
        weight += tracks;
        toDo += open ? 1 : 0;
    }
    if (toDo == 0) {
        run_.clear();  // the run is over: the next one starts from nothing
        return state;
    }
    state.count = toDo;
    state.visible = running;
    state.paused = downloads_->isPaused();
    state.progress = weight > 0 ? done / weight : 0;
    return state;
}

void TaskbarProgress::push()
{
    State state = update();
    // Steps of a tenth of a percent are all a taskbar can draw.
    state.progress = std::round(state.progress * 1000) / 1000;
    if (shown_ && *shown_ == state)
        return;
    platform::TaskbarProgress message;
    message.window = window_ ? std::intptr_t(window_->winId()) : 0;
    message.appId = "com.vorna.Downloader";
    message.progress = state.progress;
    message.progressVisible = state.visible;
    message.paused = state.paused;
    message.count = state.visible ? state.count : 0;
    if (!platform::current().setTaskbarProgress(message)) {
        // No taskbar to tell (no dock, no session bus): try again with the next change.
        log_->debug("Taskbar progress not shown");
        return;
    }
    shown_ = state;
    ++sent_;
}

}  // namespace vorna::ui
