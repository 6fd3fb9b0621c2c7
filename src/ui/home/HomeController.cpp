#include "ui/home/HomeController.h"

#include "core/Registry.h"
#include "download/DownloadServiceImpl.h"
#include "ui/app/Navigator.h"

namespace vorna::ui {

HomeController::HomeController(QObject* parent)
    : HomeController(Registry::instance().find<DownloadService>(QStringLiteral("DownloadService")), parent)
{
}

HomeController::HomeController(DownloadService* downloads, QObject* parent)
    : BaseController(QStringLiteral("HomeController"), parent), downloads_(downloads)
{
    if (!downloads_)
        return;
    lastAwaitingCount_ = downloads_->awaitingCount();
    connect(downloads_, &DownloadService::isLoadingChanged, this, &HomeController::isLoadingChanged);
    connect(downloads_, &DownloadService::countsChanged, this, [this] {
        if (downloads_->awaitingCount() != lastAwaitingCount_) {
            lastAwaitingCount_ = downloads_->awaitingCount();
            emit awaitingCountChanged();
        }
    });
    // After an import the queue entry is selected, so that the title speaks of the queue the
    // albums are headed for; the page shown stays as it is. A failed import has shown its error
    // and changes nothing here.
    if (auto* impl = qobject_cast<DownloadServiceImpl*>(downloads_.data()))
        connect(impl, &DownloadServiceImpl::importFinished, this, [this](int) { setMenuIndex(0); });
}

void HomeController::setMenuIndex(int index)
{
    if (index == menuIndex_)
        return;
    menuIndex_ = index;
    emit menuIndexChanged();
}

QString HomeController::titleKey() const
{
    return menuIndex_ == 1 ? QStringLiteral("settings_title") : QStringLiteral("home_dl_queue_title");
}

QString HomeController::subtitleKey() const
{
    return menuIndex_ == 1 ? QStringLiteral("home_awaiting_queue_desc") : QStringLiteral("home_dl_queue_desc");
}

bool HomeController::isLoading() const
{
    return downloads_ && downloads_->isLoading();
}

int HomeController::awaitingCount() const
{
    return downloads_ ? downloads_->awaitingCount() : 0;
}

void HomeController::setInnerRoute(const QString& route)
{
    if (route == innerRoute_)
        return;
    innerRoute_ = route;
    emit innerRouteChanged();
}

void HomeController::menuChanged(int index)
{
    if (index == menuIndex_)
        return;
    setMenuIndex(index);
    if (index == 1) {
        if (innerRoute_ != settingsRoute) {
            setInnerRoute(settingsRoute);
            emit pushInnerRoute(settingsRoute);
        }
        return;
    }
    // Back to the queue: the settings page goes and the queue page is built anew.
    setInnerRoute(downloadsRoute);
    emit replaceInnerRoute(downloadsRoute);
}

void HomeController::minimize()
{
    WindowManager::instance()->minimize();
}

void HomeController::maximize()
{
    WindowManager::instance()->maximize();
}

void HomeController::close()
{
    WindowManager::instance()->close();
}

}  // namespace vorna::ui
