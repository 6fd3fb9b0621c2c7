import QtQuick
import QtQuick.Controls
import Vorna

// The whole window while purchase data is being fetched: a raised card with a spinning
// indicator, centred.
Item {
    objectName: "loading"
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTrId("splash_label")

    ElevatedContainer {
        anchors.centerIn: parent
        width: 90
        height: 90
        BusyIndicator {
            anchors.centerIn: parent
            width: 50
            height: 50
            running: parent.visible
            palette.dark: Theme.loadingIndicator
        }
    }
}
