import QtQuick
import Vorna

// Stand-in for the awaiting screen, which is built on its own branch; it only fills the overlay.
Item {
    objectName: "awaitingView"
}
