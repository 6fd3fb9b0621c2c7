import QtQuick
import QtQuick.Controls
import Vorna

// A small button showing one of our pictures, for close and remove actions. Its accessible
// name is the action's translated text.
AbstractButton {
    id: control
    Accessible.onPressAction: if (enabled) clicked()

    property string pictureName: "close.svg"
    property color tint: Theme.color(AppColor.btnSecondary)
    property int pictureSize: 20

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: width / 2
        color: Theme.color(AppColor.border)
        opacity: control.down ? 0.6 : (control.hovered || control.visualFocus ? 0.35 : 0)
    }
    contentItem: Item {
        Picture {
            anchors.centerIn: parent
            width: control.pictureSize
            height: control.pictureSize
            name: control.pictureName
            tint: control.tint
        }
    }
}
