#pragma once

#include "analytics/AnalitycsService.h"
#include "analytics/MixpanelClient.h"
#include "core/Logger.h"

#include <QPointer>
#include <QString>

#include <qcorotask.h>

namespace vorna {


class AnalitycsServiceImpl : public AnalitycsService {
    Q_OBJECT
public:
    explicit AnalitycsServiceImpl(QObject* parent = nullptr);
    ~AnalitycsServiceImpl() override;

    void onInit() override;
    // Reads the program's version and creates the analytics client. Events before its end are dropped.
    QCoro::Task<void> init();

    void trackSettings(bool openWithOS, const QString& displayMode, const QString& language,
                       const QString& defaultFormat, const QString& storageLocation, int simultaneousDownload,
                       bool coverDownload, bool goodiesDownload) override;
    void trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality) override;
    void trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                           const QString& isrc, const QString& step, const QString& status) override;

    // The country reported with downloads: the device's, or "N/A" when its locale names none.
    static QString userCountry();
    // The running version as reported with downloads: "major.minor.patch+build".
    static QString downloadAppVersion();

    bool isReady() const { return mixpanel_ != nullptr; }

private:
    void initMixpanel();

    QPointer<MixpanelClient> mixpanel_;
    QString appVersion_;
    Logger log_;
    Logger stepLog_;
};

}  // namespace vorna
