import QtQuick
import Vorna

// A thin bar and the percentage of a running transfer.
Row {
    id: line
    property real value: 0   // 0.0 to 1.0
    property real barWidth: 80

    objectName: "progressLine"
    spacing: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: percent.text

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: line.barWidth
        height: 3
        radius: 1.5
        color: Theme.color(AppColor.progressTrack)
        Rectangle {
            objectName: "progressFill"
            width: parent.width * Math.max(0, Math.min(1, line.value))
            height: parent.height
            radius: parent.radius
            color: Theme.color(AppColor.stateActive)
        }
    }
    StyledText {
        id: percent
        objectName: "progressText"
        anchors.verticalCenter: parent.verticalCenter
        role: AppTextStyle.subtitleTwo
        text: Math.floor(Math.max(0, Math.min(1, line.value)) * 100) + " %"
    }
}
