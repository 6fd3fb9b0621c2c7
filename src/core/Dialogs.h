#pragma once

#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace vorna {

// The modal questions and messages the services put to the user. The window implements them;
// tests and the headless mode answer them without one. Each completes when "closed".
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The store or the start-up check cannot be reached.
    virtual QCoro::Task<bool> showConnectionError() = 0;
    // The purchase information is unavailable.
    virtual QCoro::Task<bool> showDownloadingError() = 0;
    virtual QCoro::Task<bool> showFolderNotWritableError() = 0;
    // Completes true when the user confirms clearing the queue.
    virtual QCoro::Task<bool> showClearQueueDialog() = 0;
    // A plain message with one "Ok" button (disk full and the like); texts already localised.
    virtual QCoro::Task<bool> showMessage(const QString& title, const QString& text) = 0;
    // Offers the update to `version`. `install` runs the update action when the user accepts; it
    // completes false when the installer could not be verified (the offer then stays open).
    virtual QCoro::Task<void> showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()> install) = 0;
};

// Answers every dialog in the log: messages are acknowledged, the queue is not cleared and
// update offers are declined.
class LoggingDialogs : public Dialogs {
public:
    QCoro::Task<bool> showConnectionError() override;
    QCoro::Task<bool> showDownloadingError() override;
    QCoro::Task<bool> showFolderNotWritableError() override;
    QCoro::Task<bool> showClearQueueDialog() override;
    QCoro::Task<bool> showMessage(const QString& title, const QString& text) override;
    QCoro::Task<void> showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()> install) override;
};

// The dialogs in force (LoggingDialogs until the window installs its own).
Dialogs& dialogs();
void setDialogs(std::shared_ptr<Dialogs> dialogs);

}  // namespace vorna
