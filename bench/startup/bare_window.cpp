// One window of the same size and nothing else; prints "first frame" when it has been drawn and
// stays until it is stopped, so that its memory can be read.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
Window {
    width: 1200
    height: 800
    visible: true
    color: "white"
    Text { anchors.centerIn: parent; text: "Hello" }
}
)");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        static bool once = false;
        if (once)
            return;
        once = true;
        std::printf("first frame\n");
        std::fflush(stdout);
    });
    return app.exec();
}
