import QtQuick
import QtQuick.Templates as T
import Vorna

// Opens the dialogs the services ask for, modal over the window, and closes them when C++ has
// taken the answer.
Item {
    id: layer
    property var openDialogs: ({})
    // The dialog opened last (the view tests look at it).
    property T.Popup lastDialog: null
    readonly property Item overlayItem: T.Overlay.overlay

    // Each dialog is compiled the first time it is asked for, not with the window: a start that
    // shows none pays for none.
    property var components: ({})

    function componentFor(kind: int): Component {
        const file = kind === DialogHost.ClearQueue ? "ClearQueueDialog.qml"
                   : kind === DialogHost.Update ? "UpdateDialog.qml" : "ErrorDialog.qml"
        if (!layer.components[file])
            layer.components[file] = Qt.createComponent(file)
        return layer.components[file]
    }

    Connections {
        target: DialogHost
        function onOpened(id: int, kind: int, title: string, text: string) {
            const properties = { dialogId: id }
            if (kind !== DialogHost.ClearQueue && kind !== DialogHost.Update) {
                properties.kind = kind
                properties.givenTitle = title
                properties.givenText = text
            }
            const dialog = layer.componentFor(kind).createObject(layer.overlayItem, properties)
            if (!dialog) {
                // Never leave the asking coroutine waiting for a dialog nobody can see.
                DialogHost.answer(id, kind !== DialogHost.ClearQueue && kind !== DialogHost.Update)
                return
            }
            layer.openDialogs[id] = dialog
            layer.lastDialog = dialog
            layer.lastDialog.open()
        }
        function onDismissed(id: int) {
            const dialog = layer.openDialogs[id]
            delete layer.openDialogs[id]
            if (!dialog)
                return
            if (dialog.answered !== undefined)
                dialog.answered = true
            dialog.close()
            dialog.destroy(500)
        }
    }
}
