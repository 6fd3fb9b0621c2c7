#pragma once

#include "convert/FFMpegCommand.h"
#include "core/Logger.h"

#include <QString>

#include <qcorotask.h>

#include <optional>

namespace vorna {

class FFMpegWindowsConfigurator;

// Runs one FFmpeg command as a child process and waits for it on the event loop.
class FFMpegHelper {
public:
    // The configurator is borrowed; it must outlive the helper.
    FFMpegHelper(FFMpegWindowsConfigurator* configurator, Logger log);

    // The executable: inside the configurator's bin folder once it is known, else from the PATH.
    QString executable() const;

    // Completes with the output path when FFmpeg exits with 0, with nothing otherwise.
    // Throws std::runtime_error (with the process's error text) when FFmpeg cannot be started.
    QCoro::Task<std::optional<QString>> runSync(FFMpegCommand command);

    FFMpegWindowsConfigurator* configurator() const { return configurator_; }

private:
    FFMpegWindowsConfigurator* configurator_;
    Logger log_;
};

}  // namespace vorna
