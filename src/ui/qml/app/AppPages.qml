import QtQuick
import Vorna

// The top-level routes and their views. A route's view carries its binding, which builds the
// route's controllers and removes them when the view goes.
QtObject {
    readonly property Component splash: Component { SplashView {} }
    readonly property Component home: Component { HomeView {} }

    function page(route: string): Component {
        switch (route) {
        case "/splash": return splash
        case "/home": return home
        default: return null
        }
    }
}
