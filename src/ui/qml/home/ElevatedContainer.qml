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

    // The shadow: a soft grey edge around the card, deeper below it.
    Rectangle {
        x: -6
        y: -3
        width: card.width + 12
        height: card.height + 12
        radius: card.borderRadius + 6
        color: Theme.color(AppColor.shadow)
        opacity: 0.25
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
