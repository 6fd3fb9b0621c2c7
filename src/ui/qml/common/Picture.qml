import QtQuick
import Vorna

// One of our pictures by name ("close.svg"), drawn at its item size; SVGs in `tint` when set.
Image {
    property string name
    property color tint: "transparent"

    source: name.length > 0 ? Theme.picture(name, tint) : ""
    sourceSize.width: Math.max(1, width)
    sourceSize.height: Math.max(1, height)
    fillMode: Image.PreserveAspectFit
    smooth: true
    asynchronous: false
    Accessible.ignored: true
}
