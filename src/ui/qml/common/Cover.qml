import QtQuick

// An album cover from its address, 65 x 65 with rounded corners unless sized otherwise. While it
// loads, and when there is none or it cannot be had, the square stays empty. Covers are fetched
// once per address and kept (the "cover" image provider).
Item {
    id: root

    property string address
    property real radius: 10
    // For tests: the picture's loading status.
    readonly property alias status: image.status

    implicitWidth: 65
    implicitHeight: 65
    Accessible.ignored: true

    Image {
        id: image
        anchors.fill: parent
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.max(1, Math.round(root.width))
        sourceSize.height: Math.max(1, Math.round(root.height))
        source: root.address.length > 0
                ? "image://cover/" + encodeURIComponent(root.address)
                  + "?round=" + (root.radius / Math.max(1, Math.min(root.width, root.height))).toFixed(4)
                : ""
    }
}
