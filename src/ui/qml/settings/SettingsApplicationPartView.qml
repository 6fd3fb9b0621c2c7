pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// Application and interface: start at log-in, theme cards, language.
Column {
    id: section
    required property SettingsApplicationPartController controller
    property alias heading: heading

    width: parent ? parent.width : 0
    spacing: 0

    Item { width: 1; height: 40 }
    StyledText {
        id: heading
        objectName: "applicationHeading"
        role: AppTextStyle.settingMenu
        text: qsTrId("settings_application_link")
    }

    SettingRow {
        title: qsTrId("settings_open_automatically_title")
        description: qsTrId("settings_open_automatically_subtitle")
        SettingSwitch {
            objectName: "openAutomatically"
            checked: section.controller.openWithOS
            Accessible.name: qsTrId("settings_open_automatically_title")
            onToggled: (value) => section.controller.setLaunchAtStartup(value)
        }
    }

    SettingRow {
        title: qsTrId("settings_theme_title")
        description: qsTrId("settings_theme_subtitle")
        ListView {
            objectName: "themeCards"
            width: 650
            height: 150
            orientation: ListView.Horizontal
            spacing: 25
            interactive: false
            model: section.controller.themeModes
            delegate: Item {
                id: card
                required property var modelData
                required property int index
                readonly property bool selected: section.controller !== null && index === section.controller.themeIndex
                objectName: "themeCard" + index
                width: 200
                height: 150
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.name
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: section.controller.updateThemeMode(card.index)
                Accessible.onToggleAction: section.controller.updateThemeMode(card.index)

                Rectangle {
                    id: frame
                    width: 200
                    height: 125
                    radius: 10
                    color: "transparent"
                    border.width: card.selected ? 2 : 1
                    border.color: card.selected ? Theme.selectedThemeName : Theme.color(AppColor.border)
                    Picture {
                        anchors.fill: parent
                        anchors.margins: frame.border.width
                        name: card.modelData.picture
                        fillMode: Image.Stretch
                        layer.enabled: true
                    }
                    Picture {
                        objectName: "selectedMark"
                        visible: card.selected
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 6
                        width: 24
                        height: 24
                        name: "setting_yes.png"
                    }
                }
                StyledText {
                    anchors.top: frame.bottom
                    anchors.topMargin: 6
                    anchors.horizontalCenter: frame.horizontalCenter
                    role: AppTextStyle.themeText
                    color: card.selected ? Theme.selectedThemeName : Theme.color(AppColor.themeSelectorText)
                    text: card.modelData.name
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: section.controller.updateThemeMode(card.index)
                }
            }
        }
    }

    SettingRow {
        title: qsTrId("settings_language_title")
        description: qsTrId("settings_language_subtitle")
        SettingDropDown {
            objectName: "languagePicker"
            entries: section.controller.languageItems
            currentIndex: section.controller.languageIndex
            shownText: section.controller.selectedLanguage
            onChosen: (index) => section.controller.updateLanguage(index)
        }
    }
}
