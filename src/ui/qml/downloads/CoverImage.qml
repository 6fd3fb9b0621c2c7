import QtQuick
import Vorna

// An album's cover, 65 x 65 with rounded corners; the empty square while there is none, while it
// loads, and when its address gives no picture.
Item {
    id: cover
    property string source
    // The colour behind the cover, to round its corners against.
    property color backdrop: Theme.color(AppColor.albumContent)

    width: 65
    height: 65
    Accessible.ignored: true

    Rectangle {
        objectName: "emptyCover"
        anchors.fill: parent
        radius: 4
        color: Theme.color(AppColor.btnNumber)
        border.width: 1
        border.color: Theme.color(AppColor.border)
        visible: image.status !== Image.Ready
    }
    Image {
        id: image
        objectName: "coverImage"
        anchors.fill: parent
        // Through the cover cache: one fetch per address however many rows show it.
        source: cover.source.length > 0 ? "image://cover/" + encodeURIComponent(cover.source) : ""
        sourceSize.width: 130
        sourceSize.height: 130
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        visible: status === Image.Ready
    }
    // Rounds the corners: a frame in the backdrop colour, wider than its rounding.
    Rectangle {
        visible: image.visible
        anchors.fill: parent
        anchors.margins: -4
        radius: 8
        color: "transparent"
        border.width: 4
        border.color: cover.backdrop
    }
}
