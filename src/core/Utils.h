#pragma once

#include <QString>

#include <qcorotask.h>

namespace vorna::utils {

// True when the free space of all mounted volumes together is below 400 MiB.
QCoro::Task<bool> isDriveFull();
bool isDriveFull(const std::vector<std::uint64_t>& freeBytesPerVolume);

// Tries to create the folder (not its parents; an existing folder counts as success).
bool isDirectoryWritable(const QString& path);

// A byte count as the screens show it: "1000 B", "1.50 KB", "1 MB"; "-" when `bytes` is not a
// whole number.
QString filesize(const QString& bytes);

}  // namespace vorna::utils
