#pragma once

#include "ui/app/Navigator.h"

namespace vorna::ui {

// "/splash": builds the SplashController when the splash screen is shown; its start-up sequence
// runs at once and hands over to "/home" when it ends.
class SplashBinding : public vorna::ui::RouteBinding {
    Q_OBJECT
    QML_ELEMENT

public:
    using RouteBinding::RouteBinding;
    void componentComplete() override;

protected:
    void dependencies() override;
};

}  // namespace vorna::ui
