/*
 * Navigator passes route requests from QML to the view and records which route is shown.
 * RouteBinding registers a route's lazy Registry entries and removes them when it is destroyed.
 * WindowManager drives the frameless window and holds back closing until the download queue has
 * been saved.
 */
#include "ui/app/Navigator.h"

#include "core/Leaving.h"
#include "core/Registry.h"
#include "download/DownloadService.h"
#include "ui/window/DialogHost.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQuickWindow>

namespace vorna::ui {

Navigator* Navigator::instance()
{
    // The instance is never deleted, so it outlives any QML engine; create marks it as C++-owned
    // so the JavaScript collector never deletes it.
    static Navigator* navigator = new Navigator;
    return navigator;
}

Navigator* Navigator::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void Navigator::replace(const QString& route)
{
    log_->debug("Opening {}", route);
    emit routeRequested(route);
}

void Navigator::shown(const QString& route)
{
    // A repeated report of the same route emits nothing.
    if (current_ == route)
        return;
    current_ = route;
    log_->info("Route {}", route);
    emit currentRouteChanged();
}

void Navigator::failed(const QString& route, const QString& why)
{
    log_->error("Route {} cannot be shown: {}", route, why);
}

RouteBinding::RouteBinding(QObject* parent) : QObject(parent) {}

RouteBinding::~RouteBinding()
{
    // Newest first, as they may have looked each other up.
    auto& registry = Registry::instance();
    // Entries are removed in reverse order of registration.
    for (auto it = registered_.crbegin(); it != registered_.crend(); ++it)
        registry.remove(*it);
}

void RouteBinding::classBegin()
{
    // classBegin runs when QML creates the object, before its properties are set, so the entries
    // exist before the route's bindings look them up.
    dependencies();
}

void RouteBinding::lazyPut(const QString& name, std::function<QObject*()> factory, bool recreatable)
{
    Registry::instance().lazyPut(name, std::move(factory), recreatable);
    registered_.append(name);
}

QObject* RouteBinding::find(const QString& name)
{
    QObject* object = Registry::instance().findObject(name);
    // Objects handed to QML stay owned by the Registry; JavaScript garbage collection must not
    // delete them.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

WindowManager* WindowManager::instance()
{
    static WindowManager* manager = new WindowManager;
    return manager;
}

WindowManager* WindowManager::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

void WindowManager::setWindow(QQuickWindow* window)
{
    // The old window is disconnected first, so only the current window drives maximizedChanged.
    if (window_)
        disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (window_)
        connect(window_, &QWindow::windowStateChanged, this, &WindowManager::maximizedChanged);
}

bool WindowManager::isMaximized() const
{
    return window_ && (window_->windowStates() & Qt::WindowMaximized);
}

void WindowManager::minimize()
{
    if (window_)
        window_->showMinimized();
}

void WindowManager::maximize()
{
    if (!window_)
        return;
    if (isMaximized())
        window_->showNormal();
    else
        window_->showMaximized();
}

void WindowManager::close()
{
    if (window_)
        window_->close();
}

void WindowManager::startDrag()
{
    if (window_)
        window_->startSystemMove();
}

bool WindowManager::allowClose()
{
    // Only the first close request starts saveAndQuit; later ones are simply refused.
    if (!closing_) {
        closing_ = true;
        // The returned task is not awaited; the coroutine goes on by itself through the event
        // loop.
        saveAndQuit();
    }
    return false;  // the window goes with the program, once the queue is on disk
}

QCoro::Task<void> WindowManager::saveAndQuit()
{
    // A conversion under way is stopped, and the work in flight ends before the loop does;
    // then the queue is saved as it stands. A question still on screen goes unanswered: what
    // asked it is not waited for.
    Leaving::begin();
    const auto unanswered = [] {
        return DialogHost::instance()->openCount() + FolderPickerHost::instance()->openCount();
    };
    co_await Leaving::settle(log_, unanswered);
    auto& registry = Registry::instance();
    // The isBuilt check means closing never builds the download service just to save an empty
    // queue.
    if (registry.isBuilt(QStringLiteral("DownloadService"))) {
        try {
            auto* downloads = registry.find<DownloadService>(QStringLiteral("DownloadService"));
            log_->info("Window closed: saving the queue");
            QCoro::Task<void> saving = downloads->saveHistory();
            co_await saving;
        } catch (const std::exception& e) {
            log_->error(withError(QStringLiteral("The queue could not be saved"), e));
        }
    }
    // The program exits with code 0 even when saving failed.
    QCoreApplication::exit(0);
}

}  // namespace vorna::ui
