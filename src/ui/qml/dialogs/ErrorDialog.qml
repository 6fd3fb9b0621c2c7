import QtQuick
import QtQuick.Controls
import Vorna

// The error dialogs: a red-framed cross, a title, a text and one "Ok". Only "Ok" closes them.
Dialog {
    id: dialog
    required property int dialogId
    required property int kind
    property string givenTitle
    property string givenText

    objectName: "errorDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 24
    topPadding: 20

    readonly property string titleText: {
        switch (kind) {
        case DialogHost.ConnectionError: return qsTrId("error_connect_title")
        case DialogHost.DownloadingError: return qsTrId("download_error")
        case DialogHost.FolderNotWritable: return qsTrId("error_folder_not_writable_title")
        default: return givenTitle
        }
    }
    readonly property string bodyText: {
        switch (kind) {
        case DialogHost.ConnectionError: return qsTrId("error_connect_desc")
        case DialogHost.DownloadingError: return qsTrId("download_error_text")
        case DialogHost.FolderNotWritable: return qsTrId("error_folder_not_writable_desc")
        default: return givenText
        }
    }


    background: Rectangle {
        radius: 4
        color: Theme.color(AppColor.scaffoldBackground)
    }

    header: StyledText {
        objectName: "dialogTitle"
        topPadding: 24
        horizontalAlignment: Text.AlignHCenter
        role: AppTextStyle.title
        text: dialog.titleText
    }

    contentItem: Column {
        width: 500
        spacing: 16
        RetryIcon {
            pictureName: "close.svg"
        }
        StyledText {
            objectName: "dialogText"
            width: 500
            wrapMode: Text.WordWrap
            role: AppTextStyle.subtitle
            text: dialog.bodyText
        }
    }

    footer: Item {
        implicitHeight: okButton.implicitHeight + 24
        FilledButton {
            id: okButton
            objectName: "okButton"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            text: qsTrId("ok")
            onClicked: DialogHost.answer(dialog.dialogId, true)
        }
    }
}
