#include "ui/splash/SplashBinding.h"

#include "startup/SplashController.h"

#include <QCoreApplication>

namespace vorna::ui {

void SplashBinding::dependencies()
{
    lazyPut(QStringLiteral("SplashController"), [] {
        // A failed start-up check ends the program (69), so does a started update (0).
        return new SplashController([](int code) { QCoreApplication::exit(code); });
    });
}

void SplashBinding::componentComplete()
{
    auto* controller = qobject_cast<SplashController*>(find(QStringLiteral("SplashController")));
    connect(controller, &SplashController::finished, Navigator::instance(),
            [] { Navigator::instance()->replace(QStringLiteral("/home")); }, Qt::QueuedConnection);
    controller->onInit();
}

}  // namespace vorna::ui
