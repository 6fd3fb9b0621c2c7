import QtQuick
import QtQuick.Controls
import Vorna

// A one-line text cut with an ellipsis that shows its whole text in a tooltip after a second's
// hover.
StyledText {
    id: hoverText
    elide: Text.ElideRight
    maximumLineCount: 1

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && text.length > 0
    ToolTip.delay: 1000
    ToolTip.text: text
}
