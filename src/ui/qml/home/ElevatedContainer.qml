import QtQuick
import Vorna

// A raised card: rounded, filled with the theme's background, over a soft grey shadow that
// falls 3 below it.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 20
    property real borderRadius: 10

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    // The shadow: rings that grow and fade, spread 3 and blur 8 drawn as eight steps.
    Repeater {
        model: 8
        Rectangle {
            required property int index
            x: -(3 + index)
            y: 3 - (3 + index)
            width: card.width + 2 * (3 + index)
            height: card.height + 2 * (3 + index)
            radius: card.borderRadius + 3 + index
            color: "transparent"
            border.width: 1
            border.color: Theme.color(AppColor.shadow)
            opacity: 0.5 * (1 - index / 8)
        }
    }
    Rectangle {
        x: -3
        y: 0
        width: card.width + 6
        height: card.height + 6
        radius: card.borderRadius + 3
        color: Theme.color(AppColor.shadow)
        opacity: 0.5
    }
    Rectangle {
        anchors.fill: parent
        radius: card.borderRadius
        color: Theme.color(AppColor.background)
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
