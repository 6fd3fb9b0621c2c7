#pragma once

#include "core/Dialogs.h"

#include <QStringList>

#include <optional>

namespace vorna::test {

// Remembers which dialogs the services opened and closes each at once. An update offer is
// accepted (its install action run) when `acceptUpdate` is set; clearing the queue is
// confirmed when `confirmClear` is set.
class RecordingDialogs : public Dialogs {
public:
    QStringList calls;
    bool acceptUpdate = false;
    bool confirmClear = false;  // the answer to the clear-queue question
    std::optional<bool> updateResult;

    QCoro::Task<bool> showConnectionError() override;
    QCoro::Task<bool> showDownloadingError() override;
    QCoro::Task<bool> showFolderNotWritableError() override;
    QCoro::Task<bool> showClearQueueDialog() override;
    QCoro::Task<bool> showMessage(const QString& title, const QString& text) override;
    QCoro::Task<void> showUpdateDialog(const QString& version, std::function<QCoro::Task<bool>()> install) override;
};

}  // namespace vorna::test
