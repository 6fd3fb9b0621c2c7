/*
 * Disk-space, folder and byte-count helpers. The coroutine isDriveFull collects each volume's free
 * bytes from the platform layer and hands them to the plain overload, which adds them up in MiB
 * and compares the sum against 400.
 */
#include "core/Utils.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace vorna::utils {

bool isDriveFull(const std::vector<std::uint64_t>& freeBytesPerVolume)
{
    double freeMiB = 0;
    for (std::uint64_t bytes : freeBytesPerVolume)
        freeMiB += double(bytes) / 1048576.0;
    // For example, volumes with 150 MiB and 300 MiB free add up to 450 and are not full; an empty
    // list adds up to 0 and counts as full.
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

QString filesize(const QString& bytes)
{
    bool ok = false;
    const qint64 n = bytes.toLongLong(&ok);
    if (!ok)
        return QStringLiteral("-");
    if (n < 1024)
        return QStringLiteral("%1 B").arg(n);
    static const char* const units[] = {" KB", " MB", " GB", " TB", " PB"};
    int power = 1;
    // Past TB everything is counted in PB, however large.
    while (power < 5 && double(n) >= std::pow(1024.0, power + 1))
        ++power;
    const double value = double(n) / std::pow(1024.0, power);
    // Whole kibibyte counts read better without decimals; PB counts of 1024 PB or more keep them.
    const bool wholeUnit = n % 1024 == 0 && !(power == 5 && double(n) >= std::pow(1024.0, 6));
    const QString number = wholeUnit ? QString::number(std::round(value), 'f', 0) : QString::number(value, 'f', 2);
    return number + QLatin1String(units[power - 1]);
}

}  // namespace vorna::utils
