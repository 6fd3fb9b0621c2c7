/*
 * Registers the settings page's controllers under string keys. When the page component begins, it
 * fetches each controller into a guarded pointer, starts it with onInit, and emits ready so QML
 * rereads all four properties.
 */
#include "ui/settings/SettingsBinding.h"

namespace vorna::ui {

void SettingsBinding::dependencies()
{
    lazyPut(QStringLiteral("SettingsController"), [] { return new SettingsController; }, true);
    lazyPut(QStringLiteral("SettingsApplicationPartController"), [] { return new SettingsApplicationPartController; }, true);
    lazyPut(QStringLiteral("SettingsNetworkController"), [] { return new SettingsNetworkController; }, true);
    lazyPut(QStringLiteral("SettingsDownloadController"), [] { return new SettingsDownloadController; });
}

void SettingsBinding::classBegin()
{
    RouteBinding::classBegin();
    // qobject_cast gives null if find returns an object of another type. The QPointer members also
    // become null if a controller is destroyed later.
    page_ = qobject_cast<SettingsController*>(find(QStringLiteral("SettingsController")));
    application_ = qobject_cast<SettingsApplicationPartController*>(find(QStringLiteral("SettingsApplicationPartController")));
    download_ = qobject_cast<SettingsDownloadController*>(find(QStringLiteral("SettingsDownloadController")));
    network_ = qobject_cast<SettingsNetworkController*>(find(QStringLiteral("SettingsNetworkController")));
    // onInit is virtual, so each controller runs its own override. A controller that find did not
    // supply, or that failed its cast, is skipped.
    for (SettingsController* controller :
         {page_.data(), static_cast<SettingsController*>(application_.data()), static_cast<SettingsController*>(download_.data()),
          static_cast<SettingsController*>(network_.data())})
        if (controller)
            controller->onInit();
    emit ready();
}

}  // namespace vorna::ui
