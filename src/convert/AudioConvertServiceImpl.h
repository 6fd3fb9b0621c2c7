#pragma once

#include "analytics/AnalitycsService.h"
#include "convert/AudioConvertService.h"
#include "convert/ConvertQueue.h"
#include "convert/FFMpegCommand.h"
#include "convert/FFMpegHelper.h"
#include "convert/FFMpegWindowsConfigurator.h"
#include "core/Logger.h"

#include <QPointer>

#include <qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vorna {

class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts every downloaded track into its album's chosen format with FFmpeg, one at a time.
class AudioConvertServiceImpl : public AudioConvertService {
    Q_OBJECT
public:
    // Looks up "AnalitycsService" in the registry; throws RegistryError when it is not registered.
    explicit AudioConvertServiceImpl(QObject* parent = nullptr);
    ~AudioConvertServiceImpl() override;

    // Works out where FFmpeg lives; started by the registry, nobody waits for it.
    void onInit() override;

    void addToConvertionQueue(ConvertJob job) override;
    void clearConvertionQueue() override;

    // Converts one job and returns it, with `convertedPath` set when FFmpeg was run. Never throws.
    QCoro::Task<ConvertJob> convert(ConvertJob job);

    // The FFmpeg command for a track. Throws ConvertError when the format is unknown or a field
    // it needs is missing.
    static FFMpegCommand buildCommand(const TrackModel& track);

    FFMpegHelper& ffmpeg() { return *ffmpeg_; }
    FFMpegWindowsConfigurator* configurator() const { return configurator_; }
    ConvertQueue* queue() const { return queue_; }

private:
    ConvertQueue* queue_;
    FFMpegWindowsConfigurator* configurator_;
    std::unique_ptr<FFMpegHelper> ffmpeg_;
    QPointer<AnalitycsService> analytics_;
    Logger log_;
};

}  // namespace vorna
