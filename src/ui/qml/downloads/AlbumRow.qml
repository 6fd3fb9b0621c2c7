pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorna

// One album of the queue: its title line (cover, title and artist, format, quality, size, state,
// action button) and, while expanded, its tracks - by CD for an album of several - and goodies.
Rectangle {
    id: row
    required property int index
    required property string albumId
    required property string title
    required property string artist
    required property string cover
    required property string format
    required property string quality
    required property string sizeText
    // "state" is a name every Item has already: the state's name is read through the model.
    required property var model
    readonly property string productState: model.state
    required property string stateLabelKey
    required property int stateColor
    required property bool isExpanded
    required property real progress
    required property var cdSections
    required property bool showGoodies
    required property TrackListModel tracks
    required property GoodieListModel goodies

    // Column geometry of the list: the title column is three units wide, the others one.
    property real unit: 100
    property real padding: 20
    property real actionWidth: 50
    readonly property real textStart: padding + 30 + 65 + 15

    signal expandToggled(bool expanded)
    signal openFolderClicked()
    signal retryClicked()
    // The tracks of one CD, from the list's model.
    property var cdTracks: function(disc) { return null }

    objectName: "albumRow"
    height: content.height
    radius: 6
    color: Theme.color(AppColor.albumContent)
    Accessible.role: Accessible.ListItem
    Accessible.name: title

    Column {
        id: content
        width: parent.width

        Item {
            id: titleLine
            width: parent.width
            height: 85

            T.AbstractButton {
                id: chevron
                Accessible.onPressAction: if (enabled) clicked()
                objectName: "expandButton"
                x: row.padding
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: row.isExpanded ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")
                onClicked: row.expandToggled(!row.isExpanded)
                contentItem: Picture {
                    name: row.isExpanded ? "expand_less.svg" : "expand_more.svg"
                    tint: Theme.color(AppColor.primaryText)
                }
                background: Rectangle {
                    radius: 4
                    color: "transparent"
                    border.width: chevron.visualFocus ? 1 : 0
                    border.color: Theme.color(AppColor.border)
                }
            }
            CoverImage {
                x: row.padding + 30
                anchors.verticalCenter: parent.verticalCenter
                source: row.cover
                backdrop: row.color
            }
            Column {
                x: row.textStart
                width: row.padding + 3 * row.unit - row.textStart - 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                HoverText {
                    objectName: "albumTitle"
                    width: parent.width
                    role: AppTextStyle.title
                    text: row.title
                }
                HoverText {
                    objectName: "albumArtist"
                    width: parent.width
                    role: AppTextStyle.subtitle
                    text: row.artist
                }
            }
            Repeater {
                model: [row.format, row.quality, row.sizeText]
                StyledText {
                    required property int index
                    required property string modelData
                    objectName: ["albumFormat", "albumQuality", "albumSize"][index]
                    x: row.padding + (3 + index) * row.unit
                    width: row.unit
                    y: (titleLine.height - height) / 2
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    role: AppTextStyle.subtitleFour
                    text: modelData
                }
            }
            Column {
                x: row.padding + 6 * row.unit
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                StateLabel {
                    key: row.stateLabelKey
                    colorRole: row.stateColor
                }
                // The share of the album's bytes on disk, while it is on its way.
                ProgressLine {
                    objectName: "albumProgress"
                    visible: row.productState === "downloading" || row.productState === "inprogress" || row.productState === "paused"
                             || row.productState === "downloaded" || row.productState === "converting"
                    value: row.progress
                    barWidth: Math.max(30, row.unit - 50)
                }
            }
            Item {
                x: row.padding + 7 * row.unit
                width: row.actionWidth
                height: parent.height

                T.AbstractButton {
                    id: openFolder
                    Accessible.onPressAction: if (enabled) clicked()
                    objectName: "openFolderButton"
                    visible: row.productState === "finished"
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTrId("a11y_open_folder")
                    onClicked: row.openFolderClicked()
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.color(AppColor.border)
                        opacity: openFolder.down ? 0.6 : 1
                    }
                    contentItem: Item {
                        Picture {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            name: "folder_open.svg"
                            tint: Theme.color(AppColor.primaryText)
                        }
                    }
                }
                T.AbstractButton {
                    id: retry
                    Accessible.onPressAction: if (enabled) clicked()
                    objectName: "retryButton"
                    visible: row.productState === "error"
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTrId("a11y_retry")
                    onClicked: row.retryClicked()
                    background: Item {}
                    contentItem: Item {
                        RetryIcon {
                            anchors.centerIn: parent
                            pictureName: "retry.svg"
                            opacity: retry.down ? 0.6 : 1
                        }
                    }
                }
            }
        }

        // ---- the album's content
        Column {
            id: details
            objectName: "albumDetails"
            width: parent.width
            visible: row.isExpanded
            bottomPadding: 10

            // The slots stay with this row when the list hands it to another album: their lines
            // are rebound to that album's tracks instead of built anew.
            ListSlot {
                id: trackRows
                source: row.isExpanded && row.cdSections.length === 0 ? row.tracks : null
            }
            ListSlot {
                id: goodieRows
                source: row.isExpanded && row.cdSections.length === 0 && row.showGoodies ? row.goodies : null
            }

            // One CD: its tracks, then the goodies.
            Repeater {
                model: trackRows
                TrackLine {
                    width: details.width
                    unit: row.unit
                    padding: row.padding
                    textStart: row.textStart
                }
            }
            Repeater {
                model: goodieRows
                GoodieLine {
                    width: details.width
                    unit: row.unit
                    padding: row.padding
                    textStart: row.textStart
                }
            }
            // Several CDs: a section each, open at first; no goodies.
            Repeater {
                model: row.isExpanded ? row.cdSections : []
                Column {
                    id: section
                    required property var modelData
                    property bool open: true
                    objectName: "cdSection"
                    width: details.width

                    Item {
                        width: parent.width
                        height: 36
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.color(AppColor.divider)
                        }
                        T.AbstractButton {
                            id: sectionChevron
                            Accessible.onPressAction: if (enabled) clicked()
                            objectName: "cdExpandButton"
                            x: row.padding + 30
                            width: 24
                            height: 24
                            anchors.verticalCenter: parent.verticalCenter
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: (section.open ? qsTrId("a11y_collapse") : qsTrId("a11y_expand")) + " " + cdTitle.text
                            onClicked: section.open = !section.open
                            contentItem: Picture {
                                name: section.open ? "expand_less.svg" : "expand_more.svg"
                                tint: Theme.color(AppColor.primaryText)
                            }
                            background: Item {}
                        }
                        StyledText {
                            id: cdTitle
                            objectName: "cdTitle"
                            x: row.textStart
                            anchors.verticalCenter: parent.verticalCenter
                            role: AppTextStyle.label
                            text: "CD " + section.modelData.disc
                        }
                    }
                    Repeater {
                        model: section.open ? row.cdTracks(section.modelData.disc) : null
                        TrackLine {
                            width: section.width
                            unit: row.unit
                            padding: row.padding
                            textStart: row.textStart
                        }
                    }
                }
            }
        }
    }
}
