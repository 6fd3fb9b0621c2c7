import QtQuick
import Vorna

// One of our pictures by name ("close.svg"), drawn at its item size; SVGs in `tint` when set.
Image {
    property string name
    property color tint: "transparent"

    // Not drawn before it has its size: each change of the size draws the picture again.
    source: name.length > 0 && width > 0 && height > 0 ? Theme.picture(name, tint) : ""
    sourceSize.width: Math.max(1, width)
    sourceSize.height: Math.max(1, height)
    fillMode: Image.PreserveAspectFit
    smooth: true
    asynchronous: false
    Accessible.ignored: true
}
