import QtQuick
import QtQuick.Controls
import Vorna

// The theme's outlined button: a frame and a label in `btnText`.
Button {
    id: control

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
    contentItem: StyledText {
        role: AppTextStyle.btnText
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
