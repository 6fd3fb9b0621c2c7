import QtQuick
import QtQuick.Controls
import Vorna

// The theme's filled button: `btn` background, label in `btnSelectedText`, optional picture.
Button {
    id: control
    // Screen readers and automation press buttons through the accessible press action, which
    // Qt 6.4's buttons do not answer by themselves; every button of ours does it like this.
    Accessible.onPressAction: if (enabled) clicked()
    property string pictureName

    implicitHeight: 40
    leftPadding: 20
    rightPadding: 20
    Accessible.name: text

    background: Rectangle {
        radius: 4
        color: Theme.color(AppColor.btn)
        opacity: control.enabled ? (control.down ? 0.8 : 1.0) : 0.5
    }
    contentItem: Row {
        spacing: 8
        Picture {
            visible: control.pictureName.length > 0
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            name: control.pictureName
            tint: Theme.color(AppColor.btnIcon)
        }
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            role: AppTextStyle.btnSelectedText
            text: control.text
        }
    }
}
