import QtQuick
import QtQuick.Controls
import Vorna

// The one window. Frameless: the home shell draws its own title bar. It is shown from C++ once
// it has its place on the screen.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    visible: false
    width: 1200
    height: 800
    minimumWidth: 1200
    minimumHeight: 800
    flags: Qt.Window | Qt.FramelessWindowHint
    color: Theme.color(AppColor.scaffoldBackground)
    font.family: Theme.fontFamily

    // The home shell is compiled off the window's thread from here on, while the services and
    // the splash are built. Started any later, its compilation stalls: each module it imports
    // first waits for a turn of the window's event loop, which is busy drawing the splash.
    AppPages { id: pages }
    Component.onCompleted: pages.prepare()

    StackView {
        id: stack
        objectName: "routes"
        anchors.fill: parent

        // "/splash" comes up from the bottom, "/home" fades in.
        pushEnter: Transition {
            NumberAnimation { property: "y"; from: stack.height; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300 }
        }
    }

    function showRoute(route: string, page: Component) {
        if (page.status === Component.Loading) {
            // Still being compiled off the window's thread: shown as soon as it is ready.
            const whenReady = () => {
                if (page.status === Component.Loading)
                    return
                page.statusChanged.disconnect(whenReady)
                window.showRoute(route, page)
            }
            page.statusChanged.connect(whenReady)
            return
        }
        const item = page.status === Component.Ready
                   ? (stack.depth === 0 ? stack.push(page) : stack.replace(null, page)) : null
        if (item)
            Navigator.shown(route)
        else if (page.status === Component.Error)
            Navigator.failed(route, page.errorString())
        else
            Navigator.failed(route, "its view could not be built")
    }

    Connections {
        target: Navigator
        function onRouteRequested(route: string) {
            const page = pages.page(route)
            if (!page) {
                Navigator.failed(route, "no such route")
                return
            }
            window.showRoute(route, page)
        }
    }

    DialogLayer { anchors.fill: parent }
    FolderPickerLayer {}
    ToastLayer {}

    onClosing: (close) => { close.accepted = WindowManager.allowClose() }
}
