pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// A labelled text field of the proxy settings with the hint of a refused value under it. The
// value is handed over when editing ends (Enter or leaving the field).
Column {
    id: field
    property string label
    property string value
    property string hint
    property bool secret: false
    property int fieldWidth: 166
    property alias input: input
    signal committed(string text)

    spacing: 4
    StyledText {
        role: AppTextStyle.settingDesc
        text: field.label
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        width: field.fieldWidth
        height: 40
        text: field.value
        echoMode: field.secret ? TextInput.Password : TextInput.Normal
        font: Theme.font(AppTextStyle.settingText)
        color: Theme.color(AppColor.primaryText)
        leftPadding: 10
        verticalAlignment: TextInput.AlignVCenter
        Accessible.name: field.label
        background: Rectangle {
            radius: 5
            color: Theme.color(AppColor.settingItem)
            border.width: 1
            border.color: field.hint.length > 0 ? Theme.errorRed : Theme.color(AppColor.settingBorder)
        }
        onEditingFinished: field.committed(text)
    }
    StyledText {
        width: field.fieldWidth
        height: 16
        role: AppTextStyle.settingDesc
        color: Theme.errorRed
        text: field.hint
        elide: Text.ElideRight
    }
}
