#pragma once

#include <QString>

#include <qcorotask.h>

#include <memory>
#include <optional>

namespace vorna {

// Asks the user for a folder. The window opens the platform's own picker; without a window there
// is nobody to ask and the answer is "cancelled".
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folder ("/" separators), or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder(const QString& startFolder) = 0;
};

class NoFolderPicker : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> pickFolder(const QString& startFolder) override;
};

FolderPicker& folderPicker();
void setFolderPicker(std::shared_ptr<FolderPicker> picker);

}  // namespace vorna
