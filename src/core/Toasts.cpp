/*
 * Holds the toasts and the folder picker in force, each in a function-local static shared pointer
 * whose fallback only writes to the log. Setting null puts the fallback back, so the accessors
 * never dereference an empty pointer.
 */
#include "core/FolderPicker.h"
#include "core/Logger.h"
#include "core/Toasts.h"

namespace vorna {

namespace {
std::shared_ptr<Toasts>& currentToasts()
{
    // Made on the first call, so a notice shown before any setToasts still goes to the log.
    static std::shared_ptr<Toasts> toasts = std::make_shared<LoggingToasts>();
    return toasts;
}

std::shared_ptr<FolderPicker>& currentPicker()
{
    static std::shared_ptr<FolderPicker> picker = std::make_shared<NoFolderPicker>();
    return picker;
}
}  // namespace

void LoggingToasts::show(const QString& title, const QString& text)
{
    getLogger(QStringLiteral("Toasts"))->info("{}: {}", title, text);
}

Toasts& toasts()
{
    return *currentToasts();
}

void setToasts(std::shared_ptr<Toasts> toasts)
{
    currentToasts() = toasts ? std::move(toasts) : std::make_shared<LoggingToasts>();
}

QCoro::Task<std::optional<QString>> NoFolderPicker::pickFolder(const QString& startFolder)
{
    getLogger(QStringLiteral("FolderPicker"))->info("No window to pick a folder in; keeping {}", startFolder);
    // Resolves to nullopt without asking anyone; startFolder appears only in the log line.
    co_return std::nullopt;
}

FolderPicker& folderPicker()
{
    return *currentPicker();
}

void setFolderPicker(std::shared_ptr<FolderPicker> picker)
{
    currentPicker() = picker ? std::move(picker) : std::make_shared<NoFolderPicker>();
}

}  // namespace vorna
