#pragma once

#include "core/Version.h"

#include <QString>

#include <optional>

// Process-wide values. They live for the whole run and are touched only on the UI thread.
namespace vorna {

// Purchase token waiting to be imported: set from the first argument and by every scheme URL,
// consumed by the start-up check.
inline std::optional<QString> pendingToken;

// Absolute path of the per-user application data directory ("/" separators).
inline QString supportDirectoryPath;

// User-Agent for store requests; unset until the start-up sequence has read the version.
inline std::optional<QString> userAgent;

// Why the last purchase import brought nothing, in a few words for a person ("host not found",
// "the store does not know this link"...); empty when it brought albums. Set by the import, read
// by the front-ends, which have nothing else to tell the user than that it failed.
inline QString importFailureReason;

// Replaced by the running program's version once the update feed has answered.
inline Version currentVersion{1, 0, 0, {}, {}};

}  // namespace vorna
