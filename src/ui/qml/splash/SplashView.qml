import QtQuick
import Vorna

// "/splash": shown while the start-up sequence runs. White in both palettes, so its texts keep
// the light palette's colours.
Rectangle {
    id: root
    color: Theme.splashBackground
    Accessible.role: Accessible.Pane
    Accessible.name: qsTrId("splash_label")
    Accessible.description: qsTrId("splash_desc")

    SplashBinding {}

    readonly property real logoArea: 50 + 65 + 50
    readonly property real free: Math.max(0, height - logoArea - middle.height)

    Column {
        id: middle
        y: root.free * 2 / 3
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 40, 700)
        spacing: 0

        LoadingDots {
            objectName: "splashDots"
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.name: qsTrId("splash_label")
            size: 50
            color: Theme.splashDots
        }
        Item { width: 1; height: 50 }
        StyledText {
            objectName: "splashTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: AppTextStyle.title
            color: Theme.lightColor(AppColor.primaryText)
            text: qsTrId("splash_label")
        }
        Item { width: 1; height: 20 }
        StyledText {
            objectName: "splashText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            role: AppTextStyle.subtitle
            color: Theme.lightColor(AppColor.secondaryText)
            text: qsTrId("splash_desc")
        }
        Item { width: 1; height: 50 }
    }

    Picture {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 50
        height: 65
        width: 300
        name: "logo_black.png"
    }
}
