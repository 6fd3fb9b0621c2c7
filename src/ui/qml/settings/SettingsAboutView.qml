pragma ComponentBehavior: Bound
import QtQuick
import Vorna

// About us: the legal notice, the version and the copyright line.
Column {
    id: section
    required property SettingsController controller
    property alias heading: heading

    width: parent ? parent.width : 0
    spacing: 0

    Item { width: 1; height: 50 }
    StyledText {
        id: heading
        objectName: "aboutHeading"
        role: AppTextStyle.settingMenu
        text: qsTrId("about_us")
    }

    SettingRow {
        title: "Vorna"
        description: qsTrId("legal_notice")
        borderWidth: 2
        StyledText {
            id: legal
            objectName: "legalUrl"
            width: 350
            horizontalAlignment: Text.AlignHCenter
            role: AppTextStyle.settingText
            color: Theme.link
            wrapMode: Text.WrapAnywhere
            text: qsTrId("legal_url")
            Accessible.role: Accessible.Link
            Accessible.onPressAction: section.controller.openUrl(legal.text)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: section.controller.openUrl(legal.text)
            }
        }
    }

    SettingRow {
        title: qsTrId("version_title")
        description: qsTrId("version_number")
        StyledText {
            objectName: "versionText"
            width: 350
            horizontalAlignment: Text.AlignHCenter
            role: AppTextStyle.settingText
            text: section.controller ? section.controller.versionText : ""
        }
    }

    SettingRow {
        title: qsTrId("copyright_title")
        StyledText {
            width: 300
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            role: AppTextStyle.settingText
            text: qsTrId("copyright")
        }
    }
}
