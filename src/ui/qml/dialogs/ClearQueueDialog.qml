import QtQuick
import QtQuick.Controls
import Vorna

// Asks before the queue is cleared. A click outside keeps the queue, as Cancel does.
Dialog {
    id: dialog
    required property int dialogId
    property bool answered: false

    objectName: "clearQueueDialog"
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    padding: 24


    function reply(result: bool) {
        if (answered)
            return
        answered = true
        DialogHost.answer(dialogId, result)
    }

    onClosed: reply(false)

    background: Rectangle {
        radius: 4
        color: Theme.color(AppColor.scaffoldBackground)
    }

    contentItem: Column {
        spacing: 16
        width: 500
        RetryIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            pictureName: "delete_forever.svg"
        }
        StyledText {
            objectName: "dialogTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            role: AppTextStyle.title
            text: qsTrId("dialog_remove_album_title")
        }
        StyledText {
            objectName: "dialogText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            role: AppTextStyle.subtitle
            text: qsTrId("dialog_remove_album_desc")
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 12
            OutlinedButton {
                objectName: "cancelButton"
                text: qsTrId("btn_cancel")
                onClicked: dialog.reply(false)
            }
            FilledButton {
                objectName: "clearButton"
                text: qsTrId("btn_clear_queue")
                pictureName: "delete_forever.svg"
                onClicked: dialog.reply(true)
            }
        }
    }
}
