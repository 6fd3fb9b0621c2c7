/*
 * Records every download event and step in public lists, then passes each call on to the real
 * service so its behaviour is unchanged. The query helpers read fields 4 and 5 of each step, which
 * are the step and the status.
 */
#include "RecordingAnalytics.h"

namespace vorna::test {

void RecordingAnalytics::trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality)
{
    // The event is recorded before the real service handles it.
    downloads << QStringList{itemType, itemFormat, itemQuality};
    AnalitycsServiceImpl::trackDownload(itemType, itemFormat, itemQuality);
}

void RecordingAnalytics::trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                                           const QString& isrc, const QString& step, const QString& status)
{
    steps << QStringList{format, quality, trackId, isrc, step, status};
    AnalitycsServiceImpl::trackDownloadStep(format, quality, trackId, isrc, step, status);
}

QStringList RecordingAnalytics::stepNames() const
{
    QStringList out;
    for (const QStringList& s : steps)
        out << s.at(4) + QLatin1Char(' ') + s.at(5);
    return out;
}

int RecordingAnalytics::stepCount(const QString& step, const QString& status) const
{
    int n = 0;
    for (const QStringList& s : steps)
        n += s.at(4) == step && s.at(5) == status;
    return n;
}

}  // namespace vorna::test
