#pragma once

// Qt-typed answers of the platform layer, for the rest of the program.

#include "platform/Platform.h"

#include <QString>

namespace vorna {

// The per-user application data directory: the platform's data folder followed by the company
// and the product name ("Vorna/Vorna Downloader"), created when missing. "/" separators.
QString applicationDataDirectory();
// The same, for the start of the program: empty, with the reason in `error`, when the platform
// names no absolute data folder or it cannot be created, so nothing runs on a relative path.
QString applicationDataDirectory(QString* error);

QString documentsDirectory();
QString downloadsDirectory();
QString temporaryDirectory();
QString osVersionText();
QString osName();

// Company and product names, as in the executable's version information.
inline constexpr const char* kCompanyName = "Vorna";
inline constexpr const char* kProductName = "Vorna Downloader";

// Replaces characters that may not appear in a file name by "_" and drops trailing dots.
QString sanitizeFolderName(const QString& name);

}  // namespace vorna
