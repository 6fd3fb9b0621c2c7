import QtQuick
import Vorna

// One track under its album: number, title, size, state, and while it downloads a thin bar with
// the percentage.
Item {
    id: line
    required property int trackNumber
    required property string title
    required property string sizeText
    // "state" is a name every Item has already: the state's name is read through the model.
    required property var model
    readonly property string productState: model.state
    required property string stateLabelKey
    required property int stateColor
    required property real progress
    // Column geometry of the list.
    property real unit: 100
    property real padding: 20
    property real textStart: 130

    objectName: "trackLine"
    height: 40
    Accessible.role: Accessible.ListItem
    Accessible.name: trackNumber + " " + title

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.color(AppColor.divider)
    }
    StyledText {
        x: line.padding + 30
        width: 30
        anchors.verticalCenter: parent.verticalCenter
        role: AppTextStyle.subtitle
        text: line.trackNumber
    }
    HoverText {
        objectName: "trackTitle"
        x: line.textStart
        width: line.padding + 3 * line.unit - line.textStart - 10
        anchors.verticalCenter: parent.verticalCenter
        role: AppTextStyle.subtitleFour
        text: line.title
    }
    StyledText {
        objectName: "trackSize"
        x: line.padding + 5 * line.unit
        width: line.unit
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        role: AppTextStyle.subtitle
        text: line.sizeText
    }
    Column {
        x: line.padding + 6 * line.unit
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        StateLabel {
            key: line.stateLabelKey
            colorRole: line.stateColor
        }
        ProgressLine {
            visible: line.productState === "downloading"
            value: line.progress
            barWidth: Math.max(30, line.unit - 50)
        }
    }
}
