// One window of the same size and nothing else; prints "first frame" when it has been drawn and
// stays until it is stopped, so that its memory can be read. With --second-frame it then changes
// its one text and prints "second frame" when that is drawn: a window whose first frame is not the
// one being waited for (our splash before the home shell) waits for the display server to finish
// with the frame before.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool secondFrame = argc > 1 && std::strcmp(argv[1], "--second-frame") == 0;
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
Window {
    width: 1200
    height: 800
    visible: true
    color: "white"
    Text { objectName: "text"; anchors.centerIn: parent; text: "Hello" }
}
)");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, secondFrame] {
        static int frames = 0;
        ++frames;
        if (frames == 1) {
            std::printf("first frame\n");
            if (secondFrame)
                window->findChild<QObject*>(QStringLiteral("text"))->setProperty("text", QStringLiteral("Hello."));
        } else if (frames == 2 && secondFrame) {
            std::printf("second frame\n");
        }
        std::fflush(stdout);
    });
    return app.exec();
}
