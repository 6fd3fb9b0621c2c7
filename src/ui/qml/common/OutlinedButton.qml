import QtQuick
import QtQuick.Controls
import Vorna

// The theme's outlined button: a frame and a label in `btnText`, with an optional picture.
Button {
    id: control
    Accessible.onPressAction: if (enabled) clicked()
    property string pictureName

    implicitHeight: 40
    leftPadding: 20
    rightPadding: 20
    Accessible.name: text

    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: Theme.color(AppColor.border)
        opacity: control.down ? 0.7 : 1.0
    }
    // Sized to its content (a wider button keeps it at the start).
    contentItem: Row {
        spacing: 8
        Picture {
            visible: control.pictureName.length > 0
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            name: control.pictureName
            tint: Theme.textColor(AppTextStyle.btnText)
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            role: AppTextStyle.btnText
            text: control.text
            verticalAlignment: Text.AlignVCenter
        }
    }
}
