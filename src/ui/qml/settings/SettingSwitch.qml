pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Vorna

// The settings' on/off switch, 44 x 22. It shows `checked` as its owner sets it: a click only
// asks (toggled), so the switch never shows a state that was not saved.
//
// A check box underneath, checkable, so that screen readers announce it as one (a button that is
// not checkable is announced as a plain button whatever role it is given); its next state is the
// one it has, so a click changes nothing by itself.
T.CheckBox {
    id: control
    signal toggled(bool value)

    implicitWidth: 44
    implicitHeight: 22
    nextCheckState: function() { return checkState }
    hoverEnabled: true
    Accessible.onPressAction: if (enabled) clicked()
    Accessible.onToggleAction: if (enabled) clicked()

    onClicked: toggled(!checked)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: height / 2
        color: control.checked ? Theme.switchActive : Theme.color(AppColor.switchInactive)
        Behavior on color { ColorAnimation { duration: 150 } }
        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 150 } }
        }
    }
}
