pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// The tracks of one CD of a multi-CD album, under an expandable heading "CD n" with a button that
// removes the whole disc. Expanded at first.
Column {
    id: group

    required property AwaitingController controller
    required property string albumId
    required property int disc
    required property var tracks
    property bool expanded: true
    readonly property string title: qsTrId("awaiting_cd_title").arg(disc)

    objectName: "cd_" + disc

    Rectangle {
        width: group.width
        height: 50
        color: Theme.color(AppColor.albumContent)
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 2
            color: Theme.color(AppColor.border)
        }
        AbstractButton {
            id: toggle
            Accessible.onPressAction: if (enabled) clicked()
            objectName: "cdToggle"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: removeCd.left
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: (group.expanded ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")) + " " + group.title
            onClicked: group.expanded = !group.expanded
            contentItem: Row {
                spacing: 12
                Picture {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    name: group.expanded ? "expand_less.svg" : "expand_more.svg"
                    tint: Theme.color(AppColor.primaryText)
                }
                StyledText {
                    objectName: "cdTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    role: AppTextStyle.title
                    text: group.title
                }
            }
        }
        IconButton {
            id: removeCd
            objectName: "removeCd"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            pictureSize: 16
            text: qsTrId("a11y_remove_cd")
            onClicked: group.controller.removeCd(group.albumId, group.disc)
        }
    }

    Repeater {
        model: group.expanded ? group.tracks : null
        delegate: ContentRow {
            required property string trackId
            required property int trackNumber
            required property string title
            objectName: "track_" + trackId
            width: group.width
            implicitHeight: 50
            leading: String(trackNumber)
            text: title
            removeName: qsTrId("a11y_remove_track")
            onRemoveClicked: group.controller.removeTrack(group.albumId, trackId)
        }
    }
}
