#pragma once

#include "core/Registry.h"
#include "model/ModelTypes.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace vorna {

// One downloaded track to convert; `convertedPath` is set once a conversion has produced a path.
struct ConvertJob {
    AlbumPtr album;
    TrackPtr track;
    std::optional<QString> convertedPath;
};

// Converts downloaded tracks one at a time, application-wide, in arrival order.
class AudioConvertService : public Service {
    Q_OBJECT
public:
    using Service::Service;

    virtual void addToConvertionQueue(ConvertJob job) = 0;
    // Drops the waiting jobs; the running conversion finishes and is still published.
    virtual void clearConvertionQueue() = 0;

signals:
    // Every finished job, in completion order; listeners see only jobs finished after they connected.
    void converted(const vorna::ConvertJob& job);
};

}  // namespace vorna

Q_DECLARE_METATYPE(vorna::ConvertJob)
