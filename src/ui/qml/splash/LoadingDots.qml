pragma ComponentBehavior: Bound
import QtQuick
import Vorna

// A row of dots rising one after another in a wave, `size` wide.
Item {
    id: root
    property real size: 50
    property color color: Theme.splashDots
    readonly property int dots: 3
    readonly property real dotSize: size / 5

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Animation

    Row {
        anchors.centerIn: parent
        spacing: root.dotSize / 2
        Repeater {
            model: root.dots
            delegate: Rectangle {
                id: dot
                required property int index
                width: root.dotSize
                height: root.dotSize
                radius: width / 2
                color: root.color
                transform: Translate { id: lift }

                SequentialAnimation {
                    running: root.visible
                    loops: Animation.Infinite
                    PauseAnimation { duration: dot.index * 150 }
                    NumberAnimation { target: lift; property: "y"; from: 0; to: -root.size / 4; duration: 300; easing.type: Easing.OutQuad }
                    NumberAnimation { target: lift; property: "y"; to: 0; duration: 300; easing.type: Easing.InQuad }
                    PauseAnimation { duration: (root.dots - 1 - dot.index) * 150 + 200 }
                }
            }
        }
    }
}
