import QtQuick
import Vorna

// One goodie (a booklet, a video...) under its album: the goodie icon, its name, size and state.
Item {
    id: line
    required property string title
    required property string sizeText
    required property string stateLabelKey
    required property int stateColor
    property real unit: 100
    property real padding: 20
    property real textStart: 130

    objectName: "goodieLine"
    height: 40
    Accessible.role: Accessible.ListItem
    Accessible.name: title

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.color(AppColor.divider)
    }
    Picture {
        x: line.padding + 30
        width: 20
        height: 20
        anchors.verticalCenter: parent.verticalCenter
        name: "goodie.svg"
        tint: Theme.color(AppColor.secondaryText)
    }
    HoverText {
        objectName: "goodieTitle"
        x: line.textStart
        width: line.padding + 3 * line.unit - line.textStart - 10
        anchors.verticalCenter: parent.verticalCenter
        role: AppTextStyle.subtitleFour
        text: line.title
    }
    StyledText {
        objectName: "goodieSize"
        x: line.padding + 5 * line.unit
        width: line.unit
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        role: AppTextStyle.subtitle
        text: line.sizeText
    }
    StateLabel {
        x: line.padding + 6 * line.unit
        anchors.verticalCenter: parent.verticalCenter
        key: line.stateLabelKey
        colorRole: line.stateColor
    }
}
