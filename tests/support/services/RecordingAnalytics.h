#pragma once

#include "analytics/AnalitycsServiceImpl.h"

#include <QList>
#include <QStringList>

namespace vorna::test {

// The real analytics service, which also keeps every download event and step it was told, so
// that tests read them instead of searching the log.
class RecordingAnalytics : public AnalitycsServiceImpl {
    Q_OBJECT
public:
    void trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality) override;
    void trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                           const QString& isrc, const QString& step, const QString& status) override;

    QList<QStringList> downloads;  // {itemType, itemFormat, itemQuality}
    QList<QStringList> steps;      // {format, quality, trackId, isrc, step, status}

    // "Downloading Retry", "Converting Done" ... in the order told.
    QStringList stepNames() const;
    int stepCount(const QString& step, const QString& status) const;
};

}  // namespace vorna::test
