pragma ComponentBehavior: Bound
import QtQuick
import Vorna

// Toasts slide in at the bottom of the window and leave after three seconds.
Item {
    id: layer
    anchors.fill: parent
    z: 1000

    ListModel { id: toasts }

    Connections {
        target: ToastHost
        function onToastRequested(title: string, text: string) {
            toasts.append({ toastTitle: title, toastText: text })
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        spacing: 8

        Repeater {
            model: toasts
            delegate: Rectangle {
                id: toast
                required property int index
                required property string toastTitle
                required property string toastText

                objectName: "toast"
                width: Math.max(320, content.implicitWidth + 40)
                height: content.implicitHeight + 24
                radius: 6
                color: Theme.color(AppColor.btn)
                opacity: 0
                transform: Translate { id: slide; y: 40 }
                Accessible.role: Accessible.AlertMessage
                Accessible.name: toastTitle + " " + toastText

                Column {
                    id: content
                    anchors.centerIn: parent
                    spacing: 4
                    StyledText {
                        role: AppTextStyle.btnSelectedText
                        text: toast.toastTitle
                        visible: text.length > 0
                    }
                    StyledText {
                        role: AppTextStyle.title
                        color: Theme.color(AppColor.btnIcon)
                        text: toast.toastText
                    }
                }

                SequentialAnimation {
                    running: true
                    ParallelAnimation {
                        NumberAnimation { target: slide; property: "y"; to: 0; duration: 250; easing.type: Easing.OutCubic }
                        NumberAnimation { target: toast; property: "opacity"; to: 1; duration: 250 }
                    }
                    PauseAnimation { duration: 3000 }
                    ParallelAnimation {
                        NumberAnimation { target: slide; property: "y"; to: 40; duration: 250; easing.type: Easing.InCubic }
                        NumberAnimation { target: toast; property: "opacity"; to: 0; duration: 250 }
                    }
                    ScriptAction { script: toasts.remove(toast.index) }
                }
            }
        }
    }
}
