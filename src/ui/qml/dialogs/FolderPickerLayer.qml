import QtQuick
import QtQuick.Dialogs
import Vorna

// The platform's folder picker where it has one (Qt's own otherwise).
Item {
    id: layer
    property int requestId: 0
    readonly property alias dialog: picker

    FolderDialog {
        id: picker
        objectName: "folderPicker"
        // The window the layer lies in once shown (it may have none yet when the picker is built).
        parentWindow: layer.Window.window
        onAccepted: FolderPickerHost.picked(layer.requestId, selectedFolder)
        onRejected: FolderPickerHost.picked(layer.requestId, "")
    }

    Connections {
        target: FolderPickerHost
        function onPickRequested(id: int, startFolder: url) {
            layer.requestId = id
            if (String(startFolder).length > 0)
                picker.currentFolder = startFolder
            picker.open()
            if (!picker.visible) {
                // No picker could be shown: the asking side must not wait for ever.
                FolderPickerHost.unavailable(id)
            }
        }
    }
}
