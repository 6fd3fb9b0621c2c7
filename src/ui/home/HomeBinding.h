#pragma once

#include "ui/app/Navigator.h"

namespace vorna::ui {

// "/home": the home shell. Its controller and the inner pages' bindings join here.
class HomeBinding : public vorna::ui::RouteBinding {
    Q_OBJECT
    QML_ELEMENT

public:
    using RouteBinding::RouteBinding;

protected:
    void dependencies() override {}
};

}  // namespace vorna::ui
