pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorna

// "/downloads": the download queue album by album, and under it the status bar with the limit of
// simultaneous downloads and the queue commands.
Rectangle {
    id: page
    objectName: "downloadsView"
    color: Theme.color(AppColor.background)

    DownloadsBinding { id: binding }
    readonly property DownloadsController controller: binding.controller

    // Column geometry shared by the header and the rows: the title column is three units wide,
    // format, quality, size and status one each, then the action button.
    readonly property real padding: 20
    readonly property real actionWidth: 50
    readonly property real unit: Math.max(60, (listArea.width - 2 * padding - actionWidth - 20) / 7)

    Component.onCompleted: controller.onReady()

    Item {
        id: listArea
        anchors.top: parent.top
        anchors.bottom: statusBar.top
        width: parent.width

        // ---- an empty queue
        Rectangle {
            objectName: "emptyQueue"
            visible: page.controller.isEmpty
            anchors.centerIn: parent
            width: Math.min(parent.width - 80, 640)
            height: emptyTexts.implicitHeight + 80
            radius: 6
            color: Theme.color(AppColor.albumContent)
            border.width: 1
            border.color: Theme.color(AppColor.border)

            Column {
                id: emptyTexts
                anchors.centerIn: parent
                width: parent.width - 60
                spacing: 12
                StyledText {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    role: AppTextStyle.emptyTitle
                    text: qsTrId("home_grid_empty_no_dl")
                }
                StyledText {
                    objectName: "emptySubtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    role: AppTextStyle.emptySubtitle
                    text: qsTrId("home_grid_empty_go_to_shop")
                }
            }
        }

        // ---- the column titles, built once the queue has albums
        Item {
            id: header
            objectName: "listHeader"
            visible: !page.controller.isEmpty
            width: parent.width
            height: 50

            // One copy while shown, none before. (A loader here would refuse the titles: it
            // builds them in a context of its own, which the file's bound components forbid.)
            Repeater {
                model: header.visible ? 1 : 0
                Item {
                    width: header.width
                    height: header.height
                    Row {
                        x: page.padding
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        StyledText {
                            anchors.verticalCenter: parent.verticalCenter
                            role: AppTextStyle.columnHeader
                            text: qsTrId("home_grid_title")
                        }
                        T.AbstractButton {
                            id: sort
                            Accessible.onPressAction: if (enabled) clicked()
                            objectName: "sortButton"
                            width: 24
                            height: 24
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: qsTrId("a11y_sort")
                            onClicked: page.controller.sortByTitle()
                            background: Rectangle {
                                radius: 4
                                color: "transparent"
                                border.width: sort.visualFocus ? 1 : 0
                                border.color: Theme.color(AppColor.border)
                            }
                            contentItem: Picture {
                                name: "sort_button.svg"
                                tint: Theme.color(AppColor.secondaryText)
                                opacity: sort.down ? 0.6 : 1
                            }
                        }
                    }
                    Repeater {
                        model: ["home_grid_format", "home_grid_quality", "home_grid_size"]
                        StyledText {
                            required property int index
                            required property string modelData
                            x: page.padding + (3 + index) * page.unit
                            width: page.unit
                            y: (header.height - height) / 2
                            horizontalAlignment: Text.AlignHCenter
                            role: AppTextStyle.columnHeader
                            text: qsTrId(modelData)
                        }
                    }
                    StyledText {
                        x: page.padding + 6 * page.unit
                        anchors.verticalCenter: parent.verticalCenter
                        role: AppTextStyle.columnHeader
                        text: qsTrId("home_grid_status")
                    }
                }
            }
        }

        // ---- the albums
        ListView {
            id: albumList
            objectName: "albumList"
            visible: !page.controller.isEmpty
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            clip: true
            spacing: 10
            reuseItems: true
            // No current row: a current item that the list keeps in view repositions it on every
            // frame while rows are narrower than the list, so the window never stops drawing.
            currentIndex: -1
            boundsBehavior: Flickable.StopAtBounds
            model: page.controller.albums
            T.ScrollBar.vertical: AppScrollBar { objectName: "albumScrollBar" }
            Accessible.role: Accessible.List
            Accessible.name: qsTrId("home_dl_queue_title")

            // The titles' tooltips: one handler for the whole list finds the text under the
            // pointer, so rows carry no hover state of their own when the list reuses them. (It
            // sits in the list's content item, like everything declared in a list.)
            HoverHandler {
                id: listHover
                onPointChanged: albumList.updateTip()
                onHoveredChanged: albumList.updateTip()
            }
            onContentYChanged: if (listHover.hovered) updateTip()

            // `at` in the window's coordinates: the pointer stays where it is while the content
            // moves under it.
            function hoverTextAt(at) {
                let item = contentItem
                let p = item.mapFromItem(null, at.x, at.y)
                while (item) {
                    if (item.tipOnHover === true)
                        return item
                    const child = item.childAt(p.x, p.y)
                    if (!child)
                        return null
                    p = item.mapToItem(child, p.x, p.y)
                    item = child
                }
                return null
            }

            function updateTip() {
                const text = listHover.hovered ? hoverTextAt(listHover.point.scenePosition) : null
                if (!page.hoverTip) {
                    if (!text)
                        return
                    page.hoverTip = hoverTipComponent.createObject(page)
                }
                const hoverTip = page.hoverTip
                if (text === hoverTip.target)
                    return
                hoverTip.visible = false
                hoverTip.target = text
                if (text && text.text.length > 0) {
                    // Placed over the text, but kept by the page: the row may go back to the
                    // list's pool or away while the tip is up.
                    hoverTip.text = text.text
                    const at = text.mapToItem(page, 0, 0)
                    hoverTip.x = at.x
                    hoverTip.y = at.y - hoverTip.implicitHeight - 4 >= 0 ? at.y - hoverTip.implicitHeight - 4
                                                                         : at.y + text.height + 4
                    hoverTip.visible = true
                }
            }

            // Albums come and go with a 500 ms fade and zoom; the others make room as smoothly.
            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 500; easing.type: Easing.InOutQuad }
                NumberAnimation { property: "scale"; from: 0.85; to: 1; duration: 500; easing.type: Easing.InOutQuad }
            }
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: 500; easing.type: Easing.InOutQuad }
                NumberAnimation { property: "scale"; to: 0.85; duration: 500; easing.type: Easing.InOutQuad }
            }
            displaced: Transition {
                NumberAnimation { properties: "x,y"; duration: 500; easing.type: Easing.InOutQuad }
                NumberAnimation { property: "opacity"; to: 1; duration: 500 }
                NumberAnimation { property: "scale"; to: 1; duration: 500 }
            }
            move: Transition {
                NumberAnimation { properties: "x,y"; duration: 500; easing.type: Easing.InOutQuad }
            }

            delegate: AlbumRow {
                width: albumList.width - 12
                unit: page.unit
                padding: page.padding - 10
                actionWidth: page.actionWidth
                cdTracks: (disc) => page.controller.albums.tracks(index, disc)
                onExpandToggled: (expanded) => page.controller.setExpanded(albumId, expanded)
                onOpenFolderClicked: page.controller.openFolder(albumId)
                onRetryClicked: page.controller.retryAlbum(albumId)
            }
        }
    }

    // The titles' one tool tip, built when a title is first hovered.
    property HoverTip hoverTip: null
    component HoverTip: AppToolTip {
        objectName: "hoverTip"
        property Item target: null
        delay: 1000
    }
    Component {
        id: hoverTipComponent
        HoverTip {}
    }

    // ---- the status bar, raised above the list
    Rectangle {
        id: statusBar
        objectName: "statusBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 100
        color: Theme.color(AppColor.bottomAppBar)

        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: 4
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.color(AppColor.shadow) }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.color(AppColor.border)
        }

        Row {
            id: limits
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Picture {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                name: "play_for_work.svg"
                tint: Theme.color(AppColor.primaryText)
            }
            StyledText {
                id: limitLabel
                // On one line where it fits (Japanese has no spaces to wrap at), else on two.
                width: Math.min(implicitWidth, 140)
                anchors.verticalCenter: parent.verticalCenter
                role: AppTextStyle.subtitleFour
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: qsTrId("settings_download_concurrent_downloads")
            }
            Repeater {
                model: 5
                // A radio button underneath, so that it is announced as one; it shows the limit
                // in force and never checks itself.
                T.RadioButton {
                    id: limit
                    Accessible.onPressAction: if (enabled) clicked()
                    required property int index
                    readonly property int number: index + 1
                    readonly property bool selected: page.controller.concurrentDownloads === number
                    objectName: "limitButton" + number
                    width: 32
                    height: 32
                    y: (limits.height - height) / 2
                    focusPolicy: Qt.StrongFocus
                    checkable: false
                    Accessible.role: Accessible.RadioButton
                    Accessible.onToggleAction: if (enabled) clicked()
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.name: limitLabel.text + " " + number
                    onClicked: page.controller.updateSimultaneousDownloads(number)
                    background: Rectangle {
                        radius: 4
                        color: limit.selected ? Theme.color(AppColor.downloadQueueBtnSelected) : "transparent"
                        border.width: limit.visualFocus ? 2 : 1
                        border.color: limit.selected ? Theme.color(AppColor.downloadQueueBtnSelected)
                                                     : Theme.color(AppColor.downloadQueueBtn)
                    }
                    contentItem: StyledText {
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        role: limit.selected ? AppTextStyle.selectorTextSelected : AppTextStyle.selectorText
                        text: limit.number
                    }
                }
            }
            Rectangle {
                width: 1
                height: 50
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.color(AppColor.border)
            }
        }

        Flickable {
            id: commands
            anchors.left: limits.right
            anchors.leftMargin: 20
            anchors.right: parent.right
            anchors.rightMargin: 20
            height: parent.height
            contentWidth: commandRow.width
            contentX: Math.max(0, contentWidth - width)
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            T.ScrollBar.horizontal: AppScrollBar { height: 6 }

            Row {
                id: commandRow
                // Long labels (French, Japanese at the smallest window) leave the two queue
                // commands as pictures rather than cut them off at the edge.
                readonly property bool compact: removeFinished.labelledWidth + clearQueue.labelledWidth
                                                + mainButton.implicitWidth + 2 * spacing > commands.width
                x: Math.max(0, commands.width - width)
                height: commands.height
                spacing: 10

                OutlinedButton {
                    id: removeFinished
                    objectName: "removeFinishedButton"
                    iconOnly: commandRow.compact
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: page.controller.canRemoveFinished
                    opacity: enabled ? 1 : 0.4
                    text: qsTrId("btn_remove_finished")
                    pictureName: "remove_done.svg"
                    onClicked: page.controller.removeFinishedContent()
                }
                OutlinedButton {
                    id: clearQueue
                    objectName: "clearQueueButton"
                    iconOnly: commandRow.compact
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !page.controller.isEmpty
                    opacity: enabled ? 1 : 0.4
                    text: qsTrId("btn_clear_queue")
                    pictureName: "delete_forever.svg"
                    onClicked: page.controller.requestClearQueue()
                }
                FilledButton {
                    id: mainButton
                    objectName: "mainButton"
                    anchors.verticalCenter: parent.verticalCenter
                    pictureName: page.controller.mainButtonIcon === "pause" ? "pause.svg" : "play.svg"
                    text: qsTrId(page.controller.mainButtonKey)
                    onClicked: page.controller.pressDownloadButton()
                }
            }
        }
    }
}
