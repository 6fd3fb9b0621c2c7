#pragma once

#include "core/BaseController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vorna {
class DownloadService;
}

namespace vorna::ui {

// The home shell: which side-menu entry is selected, what the inner page navigator shows, and
// the download service's values the shell draws (loading, the count of waiting albums).
//
// The inner page navigator is the view's; the controller asks it to push or replace a route
// through pushInnerRoute / replaceInnerRoute and keeps track of what it asked for.
class HomeController : public vorna::BaseController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the home route")
    Q_PROPERTY(int menuIndex READ menuIndex WRITE setMenuIndex NOTIFY menuIndexChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY menuIndexChanged)
    Q_PROPERTY(QString subtitleKey READ subtitleKey NOTIFY menuIndexChanged)
    Q_PROPERTY(QString innerRoute READ innerRoute NOTIFY innerRouteChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY awaitingCountChanged)
    Q_PROPERTY(bool showOverlay READ showOverlay NOTIFY awaitingCountChanged)

public:
    static inline const QString downloadsRoute = QStringLiteral("/downloads");
    static inline const QString settingsRoute = QStringLiteral("/settings");

    // Looks the download service up in the registry.
    explicit HomeController(QObject* parent = nullptr);
    HomeController(DownloadService* downloads, QObject* parent);

    int menuIndex() const { return menuIndex_; }
    // Sets the selection only; the inner page stays as it is.
    void setMenuIndex(int index);
    QString titleKey() const;
    QString subtitleKey() const;
    QString innerRoute() const { return innerRoute_; }
    bool isLoading() const;
    int awaitingCount() const;
    bool showOverlay() const { return awaitingCount() > 0; }

    // A side-menu entry was clicked: 0 the download queue, 1 the settings.
    Q_INVOKABLE void menuChanged(int index);

signals:
    void menuIndexChanged();
    void innerRouteChanged();
    void isLoadingChanged();
    void awaitingCountChanged();
    // For the view's inner page navigator.
    void pushInnerRoute(const QString& route);
    void replaceInnerRoute(const QString& route);

private:
    void setInnerRoute(const QString& route);

    QPointer<DownloadService> downloads_;
    int menuIndex_ = 0;
    int lastAwaitingCount_ = 0;
    QString innerRoute_ = downloadsRoute;
};

}  // namespace vorna::ui
