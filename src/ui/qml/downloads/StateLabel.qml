import QtQuick
import Vorna

// A state as the lists show it: a dot in the state's colour and the state's name in capitals.
// States without a label (idle, converted) keep the space empty.
Row {
    id: label
    property string key      // text id, "" for no label
    property int colorRole   // AppColor role of the dot

    objectName: "stateLabel"
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: key.length > 0 ? qsTrId(key) : ""

    Rectangle {
        objectName: "stateDot"
        visible: label.key.length > 0
        width: 8
        height: 8
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.color(label.colorRole)
    }
    StyledText {
        objectName: "stateText"
        visible: label.key.length > 0
        anchors.verticalCenter: parent.verticalCenter
        role: AppTextStyle.state
        text: label.key.length > 0 ? qsTrId(label.key).toUpperCase() : ""
    }
}
