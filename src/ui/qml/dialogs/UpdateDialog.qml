import QtQuick
import QtQuick.Controls

import Vorna

// The update offer, in the toolkit's own look. OK starts the update and the dialog stays while
// it runs; Cancel or a click outside goes on with the start.
Dialog {
    id: dialog
    required property int dialogId
    property bool answered: false

    objectName: "updateDialog"
    modal: true
    closePolicy: DialogHost.updating ? Popup.NoAutoClose : (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
    anchors.centerIn: Overlay.overlay
    width: 520
    title: qsTrId("dialog_new_update_title")


    function cancel() {
        if (answered)
            return
        answered = true
        DialogHost.answer(dialogId, false)
    }

    onClosed: cancel()

    contentItem: Label {
        objectName: "dialogText"
        wrapMode: Text.WordWrap
        text: qsTrId("dialog_new_update_desc")
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 12
        spacing: 8
        Button {
            objectName: "cancelButton"
            Accessible.onPressAction: if (enabled) clicked()
            flat: true
            text: qsTrId("btn_cancel")
            enabled: !DialogHost.updating
            Accessible.name: text
            onClicked: dialog.close()
        }
        Button {
            objectName: "okButton"
            Accessible.onPressAction: if (enabled) clicked()
            flat: true
            // Not translated: the offer's text asks the user to press "OK" in every language.
            text: "OK"
            enabled: !DialogHost.updating
            Accessible.name: text
            onClicked: DialogHost.answer(dialog.dialogId, true)
        }
        }
    }
}
