#pragma once

#include "ui/app/Navigator.h"
#include "ui/downloads/DownloadsController.h"

#include <QJSEngine>

namespace vorna::ui {

// "/downloads": a new DownloadsController every time the page is built, gone with the page.
// The binding owns it rather than the registry: while the pages cross-fade, the old page and the
// new one each have their own, and the old one's going must not take the new one's with it.
class DownloadsBinding : public vorna::ui::RouteBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorna::ui::DownloadsController* controller READ controller CONSTANT)

public:
    using RouteBinding::RouteBinding;

    DownloadsController* controller() const { return controller_; }

protected:
    void dependencies() override
    {
        controller_ = new DownloadsController(this);
        QJSEngine::setObjectOwnership(controller_, QJSEngine::CppOwnership);
    }

private:
    DownloadsController* controller_ = nullptr;
};

}  // namespace vorna::ui
