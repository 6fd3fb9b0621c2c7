#pragma once

#include "core/Logger.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <qcorotask.h>

#include <functional>

class QQmlEngine;
class QJSEngine;
class QQuickWindow;

namespace vorna::ui {

// The top-level route ("/splash", then "/home"). C++ asks for a route; the window's QML looks the
// route up in AppPages and shows its view, then reports it shown.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentRouteChanged)

public:
    // One per process; QML gets the same through create() (hence no public constructor).
    static Navigator* instance();
    static Navigator* create(QQmlEngine*, QJSEngine*);

    QString currentRoute() const { return current_; }

    // Replaces the whole stack by `route`.
    Q_INVOKABLE void replace(const QString& route);
    // From QML: the route's view is on screen (or could not be built).
    Q_INVOKABLE void shown(const QString& route);
    Q_INVOKABLE void failed(const QString& route, const QString& why);

signals:
    void routeRequested(const QString& route);
    void currentRouteChanged();

private:
    Navigator() = default;
    QString current_;
    Logger log_ = getLogger(QStringLiteral("Navigator"));
};

// A route's binding: registers the route's controllers lazily when its view is built and removes
// them when the view goes, so a controller lives exactly as long as its route. Re-creatable
// registrations keep their factory and are built anew the next time the route asks for them.
// A screen derives from it, fills `dependencies` and names its main controller.
class RouteBinding : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

public:
    explicit RouteBinding(QObject* parent = nullptr);
    ~RouteBinding() override;

    void classBegin() override;
    void componentComplete() override {}

protected:
    // Registers the controllers of this route; called once, when the view is built.
    virtual void dependencies() = 0;
    void lazyPut(const QString& name, std::function<QObject*()> factory, bool recreatable = false);
    // The controller registered under `name`, built now if needed (owned by the registry).
    QObject* find(const QString& name);

private:
    QStringList registered_;
};

// Window operations for the frameless window: the home shell's own title bar uses them.
class WindowManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY maximizedChanged)

public:
    // One per process; QML gets the same through create() (hence no public constructor).
    static WindowManager* instance();
    static WindowManager* create(QQmlEngine*, QJSEngine*);

    void setWindow(QQuickWindow* window);
    QQuickWindow* window() const { return window_; }

    bool isMaximized() const;
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void maximize();  // restores a maximised window
    Q_INVOKABLE void close();
    Q_INVOKABLE void startDrag();
    // From QML's onClosing: whether the window may close now. The first request saves the queue
    // and ends the program once that is done.
    Q_INVOKABLE bool allowClose();

signals:
    void maximizedChanged();

private:
    WindowManager() = default;
    QCoro::Task<void> saveAndQuit();

    QPointer<QQuickWindow> window_;
    bool closing_ = false;
    Logger log_ = getLogger(QStringLiteral("Window"));
};

}  // namespace vorna::ui
