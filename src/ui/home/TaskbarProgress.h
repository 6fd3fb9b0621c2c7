#pragma once

#include "core/Logger.h"
#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <optional>

namespace vorna {
class DownloadService;
}

namespace vorna::ui {

// The downloads' progress on the window's taskbar button (Windows) or launcher icon (Linux docks).
//
// A run begins when an album starts downloading and ends when no album of it is left to do; the
// bar shows the share of the run's bytes on disk, so an album that finishes keeps counting as
// done instead of dropping out and pulling the bar back. Updates are gathered and told to the
// system at most every `interval`, and only when what it shows changes.
class TaskbarProgress : public QObject {
    Q_OBJECT

public:
    static constexpr int interval = 500;  // ms

    struct State {
        double progress = 0;
        bool visible = false;
        bool paused = false;
        int count = 0;  // albums of the run still to do
        bool operator==(const State&) const = default;
    };

    TaskbarProgress(DownloadService* downloads, QWindow* window, QObject* parent = nullptr);

    // What the taskbar shows for the queue as it is now (and the run it belongs to).
    State update();
    int sent() const { return sent_; }

private:
    void schedule();
    void push();

    QPointer<DownloadService> downloads_;
    QPointer<QWindow> window_;
    QSet<QString> run_;  // ids of the albums of the current run
    QTimer timer_;
    std::optional<State> shown_;
    int sent_ = 0;
    Logger log_ = getLogger(QStringLiteral("TaskbarProgress"));
};

}  // namespace vorna::ui
