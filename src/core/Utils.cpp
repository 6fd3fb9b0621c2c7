#include "core/Utils.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

namespace vorna::utils {

bool isDriveFull(const std::vector<std::uint64_t>& freeBytesPerVolume)
{
    double freeMiB = 0;
    for (std::uint64_t bytes : freeBytesPerVolume)
        freeMiB += double(bytes) / 1048576.0;
    return freeMiB < 400.0;
}

QCoro::Task<bool> isDriveFull()
{
    std::vector<std::uint64_t> free;
    for (const auto& volume : platform::current().volumes())
        free.push_back(volume.freeBytes);
    co_return isDriveFull(free);
}

bool isDirectoryWritable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    return QDir().mkdir(path);
}

}  // namespace vorna::utils
