import QtQuick
import QtQuick.Dialogs
import Vorna

// The platform's folder picker where it has one (Qt's own otherwise). Built by its layer the
// first time a folder is asked for: the dialogs module is not loaded before then.
Item {
    id: host
    required property FolderPickerLayer owner
    property int requestId: 0

    Component.onCompleted: host.owner.dialog = picker

    Connections {
        target: host.owner
        function onPickRequested(id: int, startFolder: url) {
            host.requestId = id
            if (String(startFolder).length > 0)
                picker.currentFolder = startFolder
            picker.open()
            if (!picker.visible) {
                // No picker could be shown: the asking side must not wait for ever.
                FolderPickerHost.unavailable(id)
            }
        }
    }

    FolderDialog {
        id: picker
        objectName: "folderPicker"
        // The window the layer lies in once shown (it may have none yet when the picker is built).
        parentWindow: host.Window.window
        onAccepted: FolderPickerHost.picked(host.requestId, selectedFolder)
        onRejected: FolderPickerHost.picked(host.requestId, "")
    }
}
