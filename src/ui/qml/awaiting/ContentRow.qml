import QtQuick
import Vorna

// One line of an album's content (a track or a goodie): a divider, then, indented, a leading
// cell and the text, and a remove button that shows while the pointer is over the line (or the
// keyboard is on it).
Rectangle {
    id: row

    property string leading            // the track number; empty for a goodie
    property bool showFileIcon: false  // a goodie's icon instead of the number
    property string text
    property string removeName         // accessible name of the remove button
    signal removeClicked()

    implicitHeight: 55
    color: Theme.color(AppColor.albumContent)

    HoverHandler { id: hover }

    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 2
        color: Theme.color(AppColor.border)
    }

    Item {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: 50
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        width: 50
        StyledText {
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.showFileIcon
            role: AppTextStyle.subtitle
            text: row.leading
        }
        Picture {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.showFileIcon
            width: 20
            height: 20
            name: "art_track.svg"
            tint: Theme.color(AppColor.secondaryText)
        }
    }

    StyledText {
        objectName: "rowText"
        anchors.left: lead.right
        anchors.right: remove.left
        anchors.rightMargin: 10
        anchors.verticalCenter: lead.verticalCenter
        role: AppTextStyle.subtitle
        text: row.text
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    IconButton {
        id: remove
        objectName: "removeButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: lead.verticalCenter
        pictureSize: 16
        text: row.removeName
        opacity: hover.hovered || activeFocus ? 1 : 0
        onClicked: row.removeClicked()
    }
}
