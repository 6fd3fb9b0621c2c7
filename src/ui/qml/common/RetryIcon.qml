import QtQuick
import Vorna

// The red-framed 25 x 25 square of the error dialogs with a 20 x 20 picture in it.
Rectangle {
    property string pictureName: "close.svg"

    width: 25
    height: 25
    color: Theme.color(AppColor.btnRetry)
    border.width: 1
    border.color: Theme.errorRed

    Picture {
        anchors.centerIn: parent
        width: 20
        height: 20
        name: parent.pictureName
        tint: Theme.errorRed
    }
}
