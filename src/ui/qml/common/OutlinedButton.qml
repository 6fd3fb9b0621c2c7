import QtQuick
import QtQuick.Templates as T
import Vorna

// The theme's outlined button: a frame and a label in `btnText`, with an optional picture.
// `iconOnly` shows the picture alone where the label has no room; the label then becomes its
// tool tip and stays its accessible name.
T.Button {
    id: control
    Accessible.onPressAction: if (enabled) clicked()
    property string pictureName
    property bool iconOnly: false
    // Its width with the label shown, whatever `iconOnly` says.
    readonly property real labelledWidth: 20 + (pictureName.length > 0 ? 20 + 8 : 0) + labelMetrics.advanceWidth + 20

    // Sized like the toolkit's buttons: the content and its padding, 40 high.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    padding: 6
    leftPadding: iconOnly ? 10 : 20
    rightPadding: iconOnly ? 10 : 20
    Accessible.name: text
    T.ToolTip.visible: iconOnly && hovered
    T.ToolTip.delay: 500
    T.ToolTip.text: text

    TextMetrics {
        id: labelMetrics
        font: Theme.font(AppTextStyle.btnText)
        text: control.text
    }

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
            visible: !control.iconOnly
            anchors.verticalCenter: parent.verticalCenter
            role: AppTextStyle.btnText
            text: control.text
            verticalAlignment: Text.AlignVCenter
        }
    }
}
