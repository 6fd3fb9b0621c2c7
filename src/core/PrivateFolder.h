#pragma once

#include <QString>

namespace vorna {

// Folders that only the current user may enter. The shared temporary folder is open to every
// user of the machine: anything we download to run or unpack, and the socket that takes purchase
// links, lives in a folder of ours instead.

// Creates `path` (and missing parents) and makes sure it is a real folder, not a link, owned by
// the current user and closed to everyone else (mode 0700 on Unix; a folder of ours with other
// permissions is closed). False with the reason in `error` when it cannot be made so.
bool ensurePrivateFolder(const QString& path, QString* error = nullptr);

// The private folder for downloads that are unpacked or started (the FFmpeg archive, the update
// installer): "tmp" in the application data directory. Empty, with the reason in `error`, when it
// cannot be made private.
QString privateTemporaryDirectory(QString* error = nullptr);

}  // namespace vorna
