pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// Download: default format, storage location, covers and goodies.
Column {
    id: section
    required property SettingsDownloadController controller
    property alias heading: heading

    width: parent ? parent.width : 0
    spacing: 0

    Item { width: 1; height: 40 }
    StyledText {
        id: heading
        objectName: "downloadHeading"
        role: AppTextStyle.settingMenu
        text: qsTrId("settings_download_link")
    }

    SettingRow {
        title: qsTrId("settings_audio_format_title")
        description: qsTrId("settings_audio_format_subtitle")
        SettingDropDown {
            objectName: "formatPicker"
            implicitWidth: 200
            entries: section.controller.formatItems
            menuMaxHeight: 300
            shownText: section.controller.isFirstLaunch ? qsTrId("first_launch_select_audio_format_item_settings")
                                                        : section.controller.selectedFormat
            onChosen: (index, value) => section.controller.selectedFormatChanged(value)
        }
    }

    SettingRow {
        title: qsTrId("settings_store_location_title")
        description: qsTrId("settings_store_location_subtitle")
        Rectangle {
            id: locationBox
            objectName: "storageLocation"
            width: pathText.width + browse.width + 60
            height: 40
            radius: 5
            color: Theme.color(AppColor.settingItem)
            border.width: 1
            border.color: Theme.color(AppColor.settingBorder)

            Picture {
                id: folderIcon
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 15
                height: 15
                name: "folder_open.svg"
                tint: Theme.color(AppColor.primaryText)
            }
            StyledText {
                id: pathText
                anchors.left: folderIcon.right
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: (Window.window ? Window.window.width : 1200) / 3
                role: AppTextStyle.settingText
                color: Theme.color(AppColor.primaryText)
                elide: Text.ElideMiddle
                maximumLineCount: 1
                text: section.controller.storageLocation
            }
            Button {
                id: browse
                objectName: "browse"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                height: 32
                text: qsTrId("settings_browse")
                Accessible.name: text
                Accessible.onPressAction: if (enabled) clicked()
                background: Rectangle { radius: 4; color: Theme.color(AppColor.primary) }
                contentItem: StyledText {
                    role: AppTextStyle.btnSelectedText
                    text: browse.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: section.controller.browse()
            }
            HoverHandler { id: hover }
            ToolTip.visible: hover.hovered && section.controller.storageLocation.length > 0
            ToolTip.delay: 1000
            ToolTip.text: section.controller.storageLocation
        }
    }

    SettingRow {
        title: qsTrId("settings_seperate_files_title")
        description: qsTrId("settings_seperate_files_subtitle")
        SettingSwitch {
            objectName: "coverSwitch"
            checked: section.controller.coverDownload
            Accessible.name: qsTrId("settings_seperate_files_title")
            onToggled: (value) => section.controller.setCover(value)
        }
    }

    SettingRow {
        title: qsTrId("settings_goodies_title")
        description: qsTrId("settings_goodies_subtitle")
        SettingSwitch {
            objectName: "goodiesSwitch"
            checked: section.controller.goodiesDownload
            Accessible.name: qsTrId("settings_goodies_title")
            onToggled: (value) => section.controller.setGoodies(value)
        }
    }
}
