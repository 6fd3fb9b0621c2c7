pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorna

// The whole window while purchase data is being fetched: a raised card with a spinning
// indicator, centred.
Item {
    objectName: "loadingCard"
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTrId("splash_label")

    ElevatedContainer {
        anchors.centerIn: parent
        width: 90
        height: 90
        T.BusyIndicator {
            id: spinner
            objectName: "spinner"
            anchors.centerIn: parent
            width: 50
            height: 50
            padding: 6
            running: parent.visible

            contentItem: Ring {
                opacity: spinner.running ? 1 : 0
                Behavior on opacity { OpacityAnimator { duration: 250 } }
                turning: spinner.running && spinner.visible
            }
        }
    }

    // A ring of dots, fading towards its tail, turning.
    component Ring: Item {
        id: ring
        property bool turning
        readonly property int dots: 8
        readonly property real dot: width / 6

        Repeater {
            model: ring.dots
            Rectangle {
                required property int index
                readonly property real angle: 2 * Math.PI * index / ring.dots
                width: ring.dot
                height: ring.dot
                radius: ring.dot / 2
                x: (ring.width - ring.dot) / 2 * (1 + Math.cos(angle))
                y: (ring.height - ring.dot) / 2 * (1 + Math.sin(angle))
                color: Theme.loadingIndicator
                opacity: 0.2 + 0.8 * index / (ring.dots - 1)
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: ring.turning
        }
    }
}
