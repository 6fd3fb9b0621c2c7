/*
 * Implements the analytics service on top of a MixpanelClient built from the current deployment's
 * token and endpoint. Settings and download reports become named events with flat JSON properties,
 * handed to the client without waiting for the outcome. Both tracking methods check mixpanel_
 * first. A failed send reaches only the log, through the client's error callback. Per-step
 * download records are written to the log only and are never posted.
 */
#include "analytics/AnalitycsServiceImpl.h"

#include "analytics/MixpanelClient.h"
#include "core/Deployment.h"
#include "core/Globals.h"
#include "model/Settings.h"
#include "platform/PlatformQt.h"

#include <QCoreApplication>

namespace vorna {

// Step records go through a logger named "DownloadService", so they are filed under that name
// rather than this service's.
AnalitycsServiceImpl::AnalitycsServiceImpl(QObject* parent)
    : AnalitycsService(parent)
    , log_(getLogger(QStringLiteral("AnalitycsService")))
    , stepLog_(getLogger(QStringLiteral("DownloadService")))
{
}

AnalitycsServiceImpl::~AnalitycsServiceImpl() = default;

void AnalitycsServiceImpl::onInit()
{
    // init contains no co_await, so the client exists once this returns; the returned task is not
    // kept.
    init();
}

QCoro::Task<void> AnalitycsServiceImpl::init()
{
    appVersion_ = QCoreApplication::applicationVersion();
    initMixpanel();
    co_return;
}

void AnalitycsServiceImpl::initMixpanel()
{
    const Deployment& deployment = Deployment::current();
    // The callback captures a copy of the logger rather than this. The client is created as a
    // child of the service.
    Logger log = log_;
    mixpanel_ = new MixpanelClient(deployment.analyticsToken, QUrl(deployment.analyticsEndpoint),
                                   [log](const QString& error) {
                                       log->warn(withError(QStringLiteral("Analytics not sent"),
                                                           QStringLiteral("MixpanelError"), error));
                                   },
                                   this);
}

QString AnalitycsServiceImpl::userCountry()
{
    const QString country = deviceCountryCode(QLocale::system());
    return country.isEmpty() ? QStringLiteral("N/A") : country;
}

QString AnalitycsServiceImpl::downloadAppVersion()
{
    const Version& v = currentVersion;
    // For example, major 2, minor 1, patch 0 and build 57 give "2.1.0+57". Settings events instead
    // carry the application version string read in init.
    return QStringLiteral("%1.%2.%3+%4").arg(v.major).arg(v.minor).arg(v.patch).arg(v.build);
}

void AnalitycsServiceImpl::trackSettings(bool openWithOS, const QString& displayMode, const QString& language,
                                         const QString& defaultFormat, const QString& storageLocation,
                                         int simultaneousDownload, bool coverDownload, bool goodiesDownload)
{
    if (!mixpanel_)
        return;
    MixpanelClient::Json p = MixpanelClient::Json::object();
    p["openWithOS"] = openWithOS;
    p["appOS"] = osName().toStdString();
    p["appOSVersion"] = osVersionText().toStdString();
    p["appVersion"] = appVersion_.toStdString();
    p["displayMode"] = displayMode.toStdString();
    p["language"] = language.toStdString();
    p["defaultFormat"] = defaultFormat.toStdString();
    p["storageLocation"] = storageLocation.toStdString();
    p["simultaneousDownload"] = simultaneousDownload;
    p["coverDownload"] = coverDownload;
    p["goodiesDownload"] = goodiesDownload;
    // The task returned by track is dropped: the post goes on in the background, and a failure
    // shows up only through the log callback.
    mixpanel_->track(QStringLiteral("DownloaderApp Settings"), std::move(p));
}

void AnalitycsServiceImpl::trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality)
{
    if (!mixpanel_)
        return;
    MixpanelClient::Json p = MixpanelClient::Json::object();
    p["userCountry"] = userCountry().toStdString();
    p["itemType"] = itemType.toStdString();
    p["itemFormat"] = itemFormat.toStdString();
    p["itemQuality"] = itemQuality.toStdString();
    p["source"] = "Desktop";
    p["appVersion"] = downloadAppVersion().toStdString();
    mixpanel_->track(QStringLiteral("Downloaded Content"), std::move(p));
}

void AnalitycsServiceImpl::trackDownloadStep(const QString& format, const QString& quality, const QString& trackId,
                                             const QString& isrc, const QString& step, const QString& status)
{
    stepLog_->debug("Download step: {}, stepStatus: {}, itemFormat: {},itemQuality: {}, itemID: {}, itemISRC: {}", step,
                    status, format, quality, trackId, isrc);
}

}  // namespace vorna
