#pragma once

#include "core/Registry.h"

#include <QString>

namespace vorna {

// Usage events and the per-step records of a track's road. Nobody waits for it.
class AnalitycsService : public Service {
    Q_OBJECT
public:
    using Service::Service;

    virtual void trackSettings(bool openWithOS, const QString& displayMode, const QString& language,
                               const QString& defaultFormat, const QString& storageLocation,
                               int simultaneousDownload, bool coverDownload, bool goodiesDownload) = 0;
    virtual void trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality) = 0;
    virtual void trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                                   const QString& isrc, const QString& step, const QString& status) = 0;
};

}  // namespace vorna
