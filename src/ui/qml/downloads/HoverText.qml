import QtQuick
import Vorna

// A one-line text cut with an ellipsis. The list it sits in shows its whole text in a tooltip
// after a second's hover: one handler and one tooltip for the list, not one per line.
StyledText {
    readonly property bool tipOnHover: true
    elide: Text.ElideRight
    maximumLineCount: 1
}
