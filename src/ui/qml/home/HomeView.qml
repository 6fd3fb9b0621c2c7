import QtQuick
import QtQuick.Controls
import Vorna

// "/home": the home shell. It hosts two navigators of its own: the inner page navigator
// ("/downloads", the initial page, and "/settings") and, over everything, the overlay navigator
// of the awaiting screen ("/awaiting"), shown while albums wait to be queued.
Rectangle {
    id: root
    color: Theme.color(AppColor.background)

    HomeBinding {}

    StackView {
        id: innerNavigator
        objectName: "innerNavigator"
        anchors.fill: parent
    }

    Rectangle {
        id: overlay
        objectName: "overlay"
        anchors.fill: parent
        color: Theme.scrim
        visible: overlayNavigator.depth > 0

        StackView {
            id: overlayNavigator
            objectName: "overlayNavigator"
            anchors.fill: parent
        }
    }
}
