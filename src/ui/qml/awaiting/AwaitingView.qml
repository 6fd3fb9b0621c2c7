pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// "/awaiting": freshly imported albums wait here, over the home shell's dimmed overlay, until
// they are queued or dropped. The user picks a format per album and one destination folder,
// trims what is not wanted, and adds everything to the download queue.
Item {
    id: root
    objectName: "awaitingView"

    // The route's binding: builds the controller with the page and drops it with the page.
    readonly property AwaitingBinding binding: AwaitingBinding {}
    readonly property AwaitingController controller: binding.controller
    // 500 ms, size and fade, for albums coming and going.
    readonly property int animationMs: 500

    Rectangle {
        id: panel
        objectName: "awaitingPanel"
        anchors.fill: parent
        anchors.margins: 60
        radius: 10
        color: Theme.color(AppColor.scaffoldBackground)

        IconButton {
            objectName: "closeButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 16
            text: qsTrId("a11y_close")
            onClicked: root.controller.clearAwaitingQueue()
        }

        Column {
            id: heading
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 30
            anchors.leftMargin: 30
            anchors.rightMargin: 70
            spacing: 6
            StyledText {
                objectName: "title"
                width: parent.width
                role: AppTextStyle.windowTitle
                text: qsTrId("add_download")
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            StyledText {
                objectName: "subtitle"
                width: parent.width
                role: AppTextStyle.windowSubTitle
                text: qsTrId("subtitle_add_download")
                wrapMode: Text.WordWrap
            }
        }

        Row {
            id: folderRow
            anchors.top: heading.bottom
            anchors.topMargin: 24
            anchors.left: parent.left
            anchors.leftMargin: 30
            anchors.right: parent.right
            anchors.rightMargin: 30
            spacing: 16

            StyledText {
                id: folderLabel
                objectName: "folderLabel"
                anchors.verticalCenter: parent.verticalCenter
                role: AppTextStyle.label
                text: qsTrId("home_pref_folder")
            }

            Rectangle {
                id: folderBox
                objectName: "folderBox"
                width: folderRow.width - folderLabel.width - folderRow.spacing
                height: 40
                radius: 5
                color: Theme.color(AppColor.pathArea)
                border.width: 1
                border.color: Theme.color(AppColor.pathBorderArea)

                HoverHandler { id: folderHover }
                ToolTip.visible: folderHover.hovered && root.controller.destinationFolder.length > 0
                ToolTip.delay: 1000
                ToolTip.text: root.controller.destinationFolder

                Picture {
                    id: folderIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    name: "folder_open.svg"
                    tint: Theme.color(AppColor.thirdText)
                }
                StyledText {
                    objectName: "folderPath"
                    anchors.left: folderIcon.right
                    anchors.leftMargin: 10
                    anchors.right: browse.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    role: AppTextStyle.subtitle
                    text: root.controller.destinationFolder
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                Button {
                    id: browse
                    Accessible.onPressAction: if (enabled) clicked()
                    objectName: "browseButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 90
                    height: 32
                    text: qsTrId("btn_browse").toUpperCase()
                    Accessible.name: text
                    onClicked: root.controller.selectDownloadFolder()
                    background: Rectangle {
                        radius: 4
                        color: Theme.color(AppColor.btn)
                        opacity: browse.down ? 0.8 : 1.0
                        border.width: browse.visualFocus ? 1 : 0
                        border.color: Theme.color(AppColor.btnIcon)
                    }
                    contentItem: Text {
                        text: browse.text
                        font.family: "Silka"
                        font.pixelSize: 12
                        font.weight: Font.Normal
                        color: Theme.color(AppColor.btnIcon)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Rectangle {
            id: listHeader
            objectName: "listHeader"
            anchors.top: folderRow.bottom
            anchors.topMargin: 24
            anchors.left: parent.left
            anchors.leftMargin: 30
            anchors.right: parent.right
            anchors.rightMargin: 30
            height: 50
            radius: 5
            color: "transparent"
            border.width: 1
            border.color: Theme.color(AppColor.border)

            // The title column is three times as wide as each of the three others; the remove
            // buttons keep their own column at the end.
            readonly property real columnWidth: Math.max(0, (width - 56) / 6)
            readonly property real titleWidth: 3 * columnWidth

            Row {
                x: 20
                height: parent.height
                width: listHeader.titleWidth - 20
                spacing: 8
                StyledText {
                    anchors.verticalCenter: parent.verticalCenter
                    role: AppTextStyle.columnHeader
                    text: qsTrId("home_grid_title")
                }
                Picture {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    name: "sort_button.svg"
                    tint: Theme.textColor(AppTextStyle.columnHeader)
                }
            }
            Repeater {
                model: ["home_grid_tracks", "home_grid_format", "home_grid_quality"]
                delegate: StyledText {
                    required property int index
                    required property string modelData
                    x: listHeader.titleWidth + index * listHeader.columnWidth + (index === 1 ? 8 : 0)
                    width: listHeader.columnWidth - 10
                    anchors.verticalCenter: parent.verticalCenter
                    role: AppTextStyle.columnHeader
                    text: qsTrId(modelData)
                    elide: Text.ElideRight
                }
            }
        }

        ListView {
            id: albums
            objectName: "albumList"
            // No current row: a current item that the list keeps in view repositions it on every
            // frame while rows are narrower than the list, so the window never stops drawing.
            currentIndex: -1
            anchors.top: listHeader.bottom
            anchors.topMargin: 10
            anchors.left: listHeader.left
            anchors.right: listHeader.right
            anchors.bottom: hint.visible ? hint.top : addButton.top
            anchors.bottomMargin: 16
            clip: true
            // Lines that scroll out are handed to the albums that scroll in, with their track
            // rows (see AlbumContent), rather than destroyed and built again.
            reuseItems: true
            model: root.controller.albums
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Accessible.role: Accessible.List

            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.animationMs }
                NumberAnimation { property: "scale"; from: 0.85; to: 1; duration: root.animationMs; easing.type: Easing.OutCubic }
            }
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: root.animationMs }
                NumberAnimation { property: "scale"; to: 0.85; duration: root.animationMs; easing.type: Easing.InCubic }
            }
            displaced: Transition {
                NumberAnimation { properties: "y"; duration: root.animationMs; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; to: 1; duration: root.animationMs }
                NumberAnimation { property: "scale"; to: 1; duration: root.animationMs }
            }

            delegate: Item {
                id: slot
                required property int index
                required property string albumId
                required property string title
                required property string artist
                required property string cover
                required property string format
                required property string quality
                required property int trackCount
                required property var model
                required property var cdSections
                required property bool showGoodies
                required property var tracks
                required property var goodies

                // A line put aside for reuse leaves no menu of its album open behind it.
                ListView.onPooled: albumLine.closeMenus()

                // Only albums still waiting are listed, 10 apart.
                width: albums.width - (albums.ScrollBar.vertical.visible ? 12 : 0)
                readonly property bool waiting: model.state === "idle"
                height: waiting ? albumLine.implicitHeight + 10 : 0
                visible: waiting

                AwaitingAlbumLine {
                    id: albumLine
                    width: slot.width
                    controller: root.controller
                    index: slot.index
                    albumId: slot.albumId
                    title: slot.title
                    artist: slot.artist
                    cover: slot.cover
                    format: slot.format
                    quality: slot.quality
                    trackCount: slot.trackCount
                    cdSections: slot.cdSections
                    showGoodies: slot.showGoodies
                    tracks: slot.tracks
                    goodies: slot.goodies
                    titleWidth: listHeader.titleWidth
                    columnWidth: listHeader.columnWidth
                }
            }
        }

        StyledText {
            id: hint
            objectName: "firstLaunchHint"
            anchors.bottom: addButton.top
            anchors.bottomMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            visible: root.controller.isFirstLaunch
            horizontalAlignment: Text.AlignHCenter
            role: AppTextStyle.title
            font.pixelSize: 16
            color: Theme.color(AppColor.badge)
            wrapMode: Text.WordWrap
            text: qsTrId("first_launch_select_audio_format_message")
        }

        Button {
            id: addButton
            Accessible.onPressAction: if (enabled) clicked()
            objectName: "addToQueueButton"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(250, panel.width - 60)
            height: 40
            enabled: root.controller.canAddToQueue && !root.controller.busy
            text: qsTrId("btn_add_to_queue")
            Accessible.name: text
            onClicked: root.controller.addToQueue()
            background: Rectangle {
                radius: 4
                color: Theme.color(AppColor.btnSelected)
                opacity: addButton.enabled ? (addButton.down ? 0.8 : 1.0) : 0.4
                border.width: addButton.visualFocus ? 2 : 0
                border.color: Theme.color(AppColor.btnSelectedIcon)
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    width: Math.min(implicitWidth, addButton.availableWidth)
                    Picture {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        name: "playlist_add.svg"
                        tint: Theme.color(AppColor.btnSelectedIcon)
                    }
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, addButton.availableWidth - 28)
                        role: AppTextStyle.btnSelectedText
                        text: addButton.text
                    }
                }
            }
        }
    }
}
