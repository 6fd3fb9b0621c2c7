import QtQuick
import Vorna

// The top-level routes and their views. A route's view carries its binding, which builds the
// route's controllers and removes them when the view goes.
QtObject {
    id: pages
    readonly property Component splash: Component { SplashView {} }
    // The home shell is not compiled with the window: `prepare` starts it off the window's thread
    // once the splash is up, so that it is ready when the start-up check is done.
    property Component home: null

    function prepare() {
        if (!pages.home)
            pages.home = Qt.createComponent("../home/HomeView.qml", Component.Asynchronous)
    }

    function page(route: string): Component {
        switch (route) {
        case "/splash": return splash
        case "/home":
            pages.prepare()
            return pages.home
        default: return null
        }
    }
}
