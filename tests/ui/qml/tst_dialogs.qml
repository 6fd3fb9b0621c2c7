import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Vorna
import VornaTest

Item {
    id: root
    width: 1200
    height: 800

    DialogLayer { id: layer; anchors.fill: parent }
    ToastLayer { id: toasts }
    FolderPickerLayer { id: pickers }
    DialogProbe { id: probe }
    AccessibleProbe { id: accessible }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function init() {
            probe.reset()
            layer.lastDialog = null
        }

        function cleanup() {
            tryCompare(DialogHost, "openCount", 0)
        }

        function openDialog(kind) {
            probe.ask(kind)
            tryVerify(() => layer.lastDialog !== null && layer.lastDialog.opened, 2000)
            return layer.lastDialog
        }

        function button(dialog, name) {
            const found = findChild(dialog.footer, name)
            verify(found !== null, "no " + name)
            return found
        }

        function clickOutside() {
            mouseClick(root, 10, 10)
            wait(100)
        }

        function test_errorDialogs_data() {
            return [
                { tag: "connection", kind: DialogHost.ConnectionError, title: "error_connect_title", text: "error_connect_desc" },
                { tag: "download", kind: DialogHost.DownloadingError, title: "download_error", text: "download_error_text" },
                { tag: "folder", kind: DialogHost.FolderNotWritable, title: "error_folder_not_writable_title", text: "error_folder_not_writable_desc" },
            ]
        }

        // Only "Ok" closes an error dialog, and it completes with true.
        function test_errorDialogs(data) {
            const dialog = openDialog(data.kind)
            compare(dialog.header.text, qsTrId(data.title))
            compare(findChild(dialog.contentItem, "dialogText").text, qsTrId(data.text))
            compare(button(dialog, "okButton").text, qsTrId("ok"))
            compare(button(dialog, "okButton").Accessible.name, qsTrId("ok"))

            clickOutside()
            verify(dialog.opened)
            verify(!probe.completed)

            mouseClick(button(dialog, "okButton"))
            tryCompare(probe, "completed", true)
            compare(probe.result, true)
            tryVerify(() => !dialog.visible)
        }

        function test_message() {
            probe.message("Disk full", "Not enough room")
            tryVerify(() => layer.lastDialog !== null && layer.lastDialog.opened, 2000)
            const dialog = layer.lastDialog
            compare(dialog.header.text, "Disk full")
            compare(findChild(dialog.contentItem, "dialogText").text, "Not enough room")
            mouseClick(button(dialog, "okButton"))
            tryCompare(probe, "completed", true)
            compare(probe.result, true)
        }

        function test_clearQueue_data() {
            return [
                { tag: "outside click keeps the queue", action: "outside", result: false },
                { tag: "escape keeps the queue", action: "escape", result: false },
                { tag: "cancel", action: "cancelButton", result: false },
                { tag: "clear", action: "clearButton", result: true },
            ]
        }

        function test_clearQueue(data) {
            const dialog = openDialog(DialogHost.ClearQueue)
            compare(findChild(dialog.contentItem, "dialogTitle").text, qsTrId("dialog_remove_album_title"))
            compare(button(dialog, "cancelButton").text, qsTrId("btn_cancel"))
            compare(button(dialog, "clearButton").text, qsTrId("btn_clear_queue"))
            if (data.action === "outside")
                clickOutside()
            else if (data.action === "escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(button(dialog, data.action))
            tryCompare(probe, "completed", true)
            compare(probe.result, data.result)
            tryVerify(() => !dialog.visible)
        }

        function test_updateCancelled_data() {
            return [ { tag: "cancel", outside: false }, { tag: "outside click", outside: true } ]
        }

        function test_updateCancelled(data) {
            probe.offerUpdate(true)
            tryVerify(() => layer.lastDialog !== null && layer.lastDialog.opened, 2000)
            const dialog = layer.lastDialog
            compare(dialog.title, qsTrId("dialog_new_update_title"))
            waitForRendering(dialog.contentItem)
            wait(300)
            compare(button(dialog, "okButton").text, "OK")
            if (data.outside)
                clickOutside()
            else
                mouseClick(button(dialog, "cancelButton"))
            tryCompare(probe, "completed", true)
            compare(probe.installs, 0)
        }

        // An installer that cannot be verified leaves the offer open; Cancel still goes on.
        function test_updateFailsThenCancel() {
            probe.offerUpdate(false)
            tryVerify(() => layer.lastDialog !== null && layer.lastDialog.opened, 2000)
            const dialog = layer.lastDialog
            mouseClick(button(dialog, "okButton"))
            tryCompare(probe, "installs", 1)
            wait(100)
            verify(dialog.opened)
            verify(!probe.completed)
            mouseClick(button(dialog, "cancelButton"))
            tryCompare(probe, "completed", true)
            compare(probe.installs, 1)
        }

        function test_updateInstalled() {
            probe.offerUpdate(true)
            tryVerify(() => layer.lastDialog !== null && layer.lastDialog.opened, 2000)
            const dialog = layer.lastDialog
            mouseClick(button(dialog, "okButton"))
            tryCompare(probe, "completed", true)
            compare(probe.installs, 1)
            tryVerify(() => !dialog.visible)
        }

        // Every dialog's own buttons answer a screen reader's press, by their role and name, as
        // a click would.
        function test_buttonsPressedBySpeech_data() {
            return [
                { tag: "error: Ok", kind: DialogHost.ConnectionError, button: "okButton", name: qsTrId("ok"), result: true, installs: 0 },
                { tag: "clear queue: cancel", kind: DialogHost.ClearQueue, button: "cancelButton", name: qsTrId("btn_cancel"), result: false, installs: 0 },
                { tag: "clear queue: clear", kind: DialogHost.ClearQueue, button: "clearButton", name: qsTrId("btn_clear_queue"), result: true, installs: 0 },
                { tag: "update: cancel", kind: DialogHost.Update, button: "cancelButton", name: qsTrId("btn_cancel"), result: true, installs: 0 },
                { tag: "update: OK", kind: DialogHost.Update, button: "okButton", name: "OK", result: true, installs: 1 },
            ]
        }

        function test_buttonsPressedBySpeech(data) {
            accessible.activate()
            if (data.kind === DialogHost.Update)
                probe.offerUpdate(true)
            else
                probe.ask(data.kind)
            tryVerify(() => layer.lastDialog !== null && layer.lastDialog.opened, 2000)
            const dialog = layer.lastDialog
            const control = button(dialog, data.button)
            compare(accessible.role(control), "Button")
            compare(accessible.name(control), data.name)
            verify(accessible.press(control))
            tryCompare(probe, "completed", true)
            compare(probe.result, data.result)
            compare(probe.installs, data.installs)
            tryVerify(() => !dialog.visible)
        }

        function test_toast() {
            probe.toast(qsTrId("toast_albums_added_info"), "3 " + qsTrId("toast_albums_added"))
            tryVerify(() => findChild(toasts, "toast") !== null)
            const toast = findChild(toasts, "toast")
            compare(toast.Accessible.name, qsTrId("toast_albums_added_info") + " 3 " + qsTrId("toast_albums_added"))
            tryVerify(() => toast.opacity === 1, 1000)
            // Gone after its three seconds.
            tryVerify(() => findChild(toasts, "toast") === null, 5000)
        }

        function test_folderPicker_data() {
            return [ { tag: "chosen", accept: true }, { tag: "cancelled", accept: false } ]
        }

        function test_folderPicker(data) {
            probe.pickFolder("/tmp")
            if (data.accept) {
                pickers.dialog.selectedFolder = "file:///tmp"
                pickers.dialog.accept()
            } else {
                pickers.dialog.reject()
            }
            tryCompare(probe, "completed", true)
            compare(probe.result, data.accept)
            compare(probe.folder, data.accept ? "/tmp" : "")
        }
    }
}
