import QtQuick
import Vorna

// Shows the folder picker when C++ asks for a folder. The picker and its module are loaded on the
// first request, not with the window: most starts never pick a folder.
Item {
    id: layer
    // The picker's dialog, once the picker has been built.
    property QtObject dialog: null
    // Handed on to the picker.
    signal pickRequested(id: int, startFolder: url)

    Loader { id: loader }

    Connections {
        target: FolderPickerHost
        function onPickRequested(id: int, startFolder: url) {
            if (loader.status !== Loader.Ready)
                loader.setSource("FolderPicker.qml", { owner: layer })
            if (loader.status !== Loader.Ready) {
                FolderPickerHost.unavailable(id)
                return
            }
            layer.pickRequested(id, startFolder)
        }
    }
}
