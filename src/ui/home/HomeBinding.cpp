#include "ui/home/HomeBinding.h"

#include "core/Registry.h"
#include "download/DownloadService.h"
#include "ui/home/TaskbarProgress.h"

namespace vorna::ui {

HomeBinding::~HomeBinding() = default;

void HomeBinding::dependencies()
{
    lazyPut(QStringLiteral("HomeController"), [] { return new HomeController; });
    controller_ = qobject_cast<HomeController*>(find(QStringLiteral("HomeController")));
}

void HomeBinding::componentComplete()
{
    // Only the real program has a queue owner to follow; the view tests build the shell bare.
    auto& registry = Registry::instance();
    if (!registry.isBuilt(QStringLiteral("DownloadService")) || !WindowManager::instance()->window())
        return;
    auto* downloads = registry.find<DownloadService>(QStringLiteral("DownloadService"));
    taskbar_ = new TaskbarProgress(downloads, WindowManager::instance()->window(), this);
}

}  // namespace vorna::ui
