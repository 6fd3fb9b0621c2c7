import QtQuick
import QtQuick.Templates as T
import Vorna

// The window's content: the routes and the layers over them. The window itself is made and shown
// from C++ while this is being compiled, so that its first frame is on the screen by then.
Item {
    id: root
    objectName: "mainView"
    anchors.fill: parent

    Binding {
        target: root.Window.window
        property: "color"
        value: Theme.color(AppColor.scaffoldBackground)
        when: root.Window.window !== null
    }

    // The home shell is compiled off the window's thread from here on, while the services and
    // the splash are built. Started any later, its compilation stalls: each module it imports
    // first waits for a turn of the window's event loop, which is busy drawing the splash.
    AppPages { id: pages }
    Component.onCompleted: pages.prepare()

    T.StackView {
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
                root.showRoute(route, page)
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
            root.showRoute(route, page)
        }
    }

    DialogLayer { anchors.fill: parent }
    FolderPickerLayer {}
    ToastLayer {}
}
