pragma ComponentBehavior: Bound
import QtQuick
import Vorna

// One setting: its title and description on the left, its control on the right, a line under it.
Item {
    id: row
    property string title
    property string description
    property int borderWidth: 1
    default property alias control: controlArea.data

    width: parent ? parent.width : 0
    implicitHeight: Math.max(texts.implicitHeight, controlArea.childrenRect.height) + 40

    Column {
        id: texts
        anchors.left: parent.left
        anchors.right: controlArea.left
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        StyledText {
            width: parent.width
            role: AppTextStyle.settingLabel
            text: row.title
            wrapMode: Text.WordWrap
        }
        StyledText {
            width: parent.width
            visible: text.length > 0
            role: AppTextStyle.settingDesc
            text: row.description
            wrapMode: Text.WordWrap
        }
    }

    Item {
        id: controlArea
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: row.borderWidth
        color: Theme.color(AppColor.border)
    }
}
