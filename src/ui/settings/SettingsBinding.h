#pragma once

#include "ui/app/Navigator.h"
#include "ui/settings/SettingsControllers.h"

namespace vorna::ui {

// "/settings": registers the page's four controllers lazily (all but the download one built
// anew when asked for after being discarded), starts them when the page is built and hands them
// to the page's sections.
class SettingsBinding : public vorna::ui::RouteBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vorna::ui::SettingsController* page READ page NOTIFY ready)
    Q_PROPERTY(vorna::ui::SettingsApplicationPartController* application READ application NOTIFY ready)
    Q_PROPERTY(vorna::ui::SettingsDownloadController* download READ download NOTIFY ready)
    Q_PROPERTY(vorna::ui::SettingsNetworkController* network READ network NOTIFY ready)

public:
    using RouteBinding::RouteBinding;
    // The controllers are built and started here, before the page's bindings read them.
    void classBegin() override;

    SettingsController* page() const { return page_; }
    SettingsApplicationPartController* application() const { return application_; }
    SettingsDownloadController* download() const { return download_; }
    SettingsNetworkController* network() const { return network_; }

signals:
    void ready();

protected:
    void dependencies() override;

private:
    QPointer<SettingsController> page_;
    QPointer<SettingsApplicationPartController> application_;
    QPointer<SettingsDownloadController> download_;
    QPointer<SettingsNetworkController> network_;
};

}  // namespace vorna::ui
