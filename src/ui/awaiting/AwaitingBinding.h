#pragma once

#include "ui/app/Navigator.h"

namespace vorna::ui {

class AwaitingController;

// "/awaiting": builds a fresh AwaitingController each time the overlay's page is built, so the
// first-launch state and the folder are read anew from the settings; the controller goes with
// the page.
class AwaitingBinding : public vorna::ui::RouteBinding {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/awaiting/AwaitingController.h")
    QML_ELEMENT
    Q_PROPERTY(vorna::ui::AwaitingController* controller READ controller CONSTANT)

public:
    using RouteBinding::RouteBinding;

    AwaitingController* controller();

protected:
    void dependencies() override;
};

}  // namespace vorna::ui
