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
            // In whole pixels: a slow transfer redraws the window only when the bar really grows.
            width: Math.round(parent.width * Math.max(0, Math.min(1, line.value)))
            height: parent.height
            radius: parent.radius
            color: Theme.color(AppColor.stateActive)
        }
    }
    StyledText {
        id: percent
        objectName: "progressText"
        // As wide as the widest it gets: a new number is only new glyphs in the same place, and
        // nothing around it is laid out again at every step.
        width: widest.advanceWidth("100 %")
        anchors.verticalCenter: parent.verticalCenter
        role: AppTextStyle.subtitleTwo
        text: Math.floor(Math.max(0, Math.min(1, line.value)) * 100) + " %"
    }
    FontMetrics {
        id: widest
        font: percent.font
    }
}
