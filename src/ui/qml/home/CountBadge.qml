import QtQuick
import Vorna

// The round count of waiting albums, pinned to a corner of what it marks; shown only while there
// is something to count. It pops in rather than blinking on.
Rectangle {
    id: badge
    property int count: 0

    objectName: "countBadge"
    visible: count > 0
    width: Math.max(18, label.implicitWidth + 8)
    height: 18
    radius: height / 2
    color: Theme.color(AppColor.badge)
    scale: visible ? 1 : 0.5
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutBack } }
    Accessible.role: Accessible.StaticText
    Accessible.name: String(count)

    Text {
        id: label
        objectName: "countBadgeText"
        anchors.centerIn: parent
        text: String(badge.count)
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Bold
        color: Theme.color(AppColor.badgeText)
    }
}
