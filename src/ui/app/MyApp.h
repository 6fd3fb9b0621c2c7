#pragma once

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <thread>

class QQmlApplicationEngine;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace vorna::ui {

// Whether the command line asks for the window (everything but --headless does).
bool wantsWindow(int argc, char** argv);

// The application object: a GUI one for the window, a plain one without. Returns null, with the
// reason in `error`, when the window is asked for and there is no display to show it on.
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv, bool window, QString* error);

// Registers the QML module Vorna and picks the controls' style (the window and the view tests).
void registerQmlTypes();
// An engine set up as the window uses it: our import path, pictures and fonts, and its texts
// retranslated whenever the interface language changes.
void setUpEngine(QQmlEngine& engine);

// The root view: one QML engine, one frameless window, the routes of AppPages.
class MyApp {
public:
    MyApp();
    ~MyApp();

    // Starts compiling the window's views on the engine's loader thread, so that the rest of the
    // start runs beside it; `prepare` waits for what is left. Once is enough.
    void startCompiling();

    // Shows the window, empty in the theme's background: centred on the primary screen's work
    // area, at least 1200 x 800, focused and raised. Then builds the views into it once they are
    // compiled. False when they cannot be built.
    bool prepare();

    // Puts the window's dialogs, toasts, folder picker, theme and locale in charge, then opens
    // "/splash". The services must be registered by then.
    void run();

    QQuickWindow* window() const { return window_.get(); }

private:
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<QQmlComponent> compiling_;
    // Goes before the engine, and takes the views with it.
    std::unique_ptr<QQuickWindow> window_;
    // Reads the system's fonts and registers ours while the views compile.
    std::thread fonts_;
};

}  // namespace vorna::ui
