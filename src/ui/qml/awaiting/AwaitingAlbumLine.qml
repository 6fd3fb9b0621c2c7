import QtQuick
import QtQuick.Controls
import Vorna

// One waiting album: a framed, expandable line whose title is the album row (cover, title over
// artist, track count, format picker, quality, remove) and whose content is its tracks and
// goodies, or its CDs. All lines share one expansion flag, the controller's lineExpanded: the
// line changed last decides for every line, and each chevron says what its line shows.
Rectangle {
    id: line

    required property AwaitingController controller
    required property int index
    required property string albumId
    required property string title
    required property string artist
    required property string cover
    required property string format
    required property string quality
    required property int trackCount
    required property var cdSections
    required property bool showGoodies
    required property var tracks
    required property var goodies
    // Column widths, shared with the list header.
    required property real titleWidth
    required property real columnWidth

    readonly property bool expanded: controller.lineExpanded

    function closeMenus() {
        picker.menu.close()
    }

    objectName: "album_" + albumId
    implicitHeight: column.implicitHeight + 2
    radius: 5
    color: "transparent"
    border.width: 1
    border.color: Theme.color(AppColor.border)
    clip: true

    Column {
        id: column
        x: 1
        y: 1
        width: line.width - 2

        Item {
            id: albumRow
            width: column.width
            height: 80

            AbstractButton {
                id: chevron
                Accessible.onPressAction: if (enabled) clicked()
                objectName: "expandButton"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: (line.expanded ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")) + " " + line.title
                onClicked: line.controller.lineExpanded = !line.expanded
                contentItem: Picture {
                    name: line.expanded ? "expand_less.svg" : "expand_more.svg"
                    tint: Theme.color(AppColor.primaryText)
                }
            }

            Cover {
                id: coverImage
                objectName: "cover"
                x: chevron.x + chevron.width + 8
                anchors.verticalCenter: parent.verticalCenter
                width: 65
                height: 65
                address: line.cover
            }

            Column {
                id: names
                anchors.left: coverImage.right
                anchors.leftMargin: 15
                width: Math.max(0, line.titleWidth - x - 10)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                StyledText {
                    id: titleText
                    objectName: "albumTitle"
                    width: parent.width
                    role: AppTextStyle.title
                    text: line.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    HoverHandler { id: titleHover }
                    ToolTip.visible: titleHover.hovered && text.length > 0
                    ToolTip.delay: 1000
                    ToolTip.text: text
                }
                StyledText {
                    objectName: "albumArtist"
                    width: parent.width
                    role: AppTextStyle.subtitle
                    text: line.artist
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    HoverHandler { id: artistHover }
                    ToolTip.visible: artistHover.hovered && text.length > 0
                    ToolTip.delay: 1000
                    ToolTip.text: text
                }
            }

            StyledText {
                objectName: "trackCount"
                x: line.titleWidth
                width: line.columnWidth - 10
                anchors.verticalCenter: parent.verticalCenter
                role: AppTextStyle.subtitle
                text: String(line.trackCount)
            }

            FormatPicker {
                id: picker
                objectName: "formatPicker"
                x: line.titleWidth + line.columnWidth
                width: line.columnWidth - 10
                anchors.verticalCenter: parent.verticalCenter
                controller: line.controller
                albumId: line.albumId
                format: line.format
            }

            StyledText {
                objectName: "quality"
                x: line.titleWidth + 2 * line.columnWidth
                width: line.columnWidth - 10
                anchors.verticalCenter: parent.verticalCenter
                role: AppTextStyle.subtitle
                text: line.quality
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            IconButton {
                objectName: "removeAlbum"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("a11y_remove_album")
                onClicked: line.controller.removeProduct(line.albumId)
            }
        }

        AlbumContent {
            objectName: "albumContent"
            width: column.width
            visible: line.expanded
            shown: line.expanded
            controller: line.controller
            albumId: line.albumId
            row: line.index
            cdSections: line.cdSections
            showGoodies: line.showGoodies
            tracks: line.tracks
            goodies: line.goodies
        }
    }
}
