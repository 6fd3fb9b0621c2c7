#pragma once

#include "ui/app/Navigator.h"
#include "ui/home/HomeController.h"

namespace vorna::ui {

class TaskbarProgress;

// "/home": the home shell. Builds the HomeController when the shell is shown and, beside it, the
// window's taskbar progress, which lives as long as the shell.
class HomeBinding : public vorna::ui::RouteBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorna::ui::HomeController* controller READ controller CONSTANT)

public:
    using RouteBinding::RouteBinding;
    ~HomeBinding() override;

    HomeController* controller() const { return controller_; }
    void componentComplete() override;

protected:
    void dependencies() override;

private:
    HomeController* controller_ = nullptr;
    TaskbarProgress* taskbar_ = nullptr;
};

}  // namespace vorna::ui
