import QtQuick
import QtQuick.Templates as T
import Vorna

// The theme's filled button: `btn` background, label in `btnSelectedText`, optional picture.
T.Button {
    id: control
    // Screen readers and automation press buttons through the accessible press action, which
    // Qt 6.4's buttons do not answer by themselves; every button of ours does it like this.
    Accessible.onPressAction: if (enabled) clicked()
    property string pictureName

    // Sized like the toolkit's buttons: the content and its padding, 40 high.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    padding: 6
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
