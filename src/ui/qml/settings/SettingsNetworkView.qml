pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vorna

// Network: the number of simultaneous downloads and the proxy.
Column {
    id: section
    required property SettingsNetworkController controller
    property alias heading: heading

    width: parent ? parent.width : 0
    spacing: 0

    Item { width: 1; height: 40 }
    StyledText {
        id: heading
        objectName: "networkHeading"
        role: AppTextStyle.settingMenu
        text: qsTrId("settings_network_link")
    }

    SettingRow {
        title: qsTrId("settings_simulation_title")
        description: qsTrId("settings_simulation_subtitle")
        borderWidth: 2
        Row {
            spacing: 10
            Repeater {
                model: 5
                // Radio buttons underneath, so that they are announced as such; they show the
                // saved value and never check themselves.
                delegate: T.RadioButton {
                    id: button
                    checkable: false
                    required property int index
                    readonly property int number: index + 1
                    readonly property bool selected: section.controller !== null && number === section.controller.simultaneousDownloads
                    objectName: "simultaneous" + number
                    width: 30
                    height: 30
                    text: String(number)
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: text
                    Accessible.checkable: true
                    Accessible.checked: selected
                    Accessible.onPressAction: if (enabled) clicked()
                    Accessible.onToggleAction: if (enabled) clicked()
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    background: Rectangle {
                        radius: 4
                        color: button.selected ? Theme.color(AppColor.downloadQueueBtnSelected) : Theme.color(AppColor.pathArea)
                        border.width: 1
                        border.color: button.selected ? Theme.color(AppColor.downloadQueueBtnSelected)
                                                      : Theme.color(AppColor.pathBorderArea)
                    }
                    contentItem: StyledText {
                        role: button.selected ? AppTextStyle.selectorTextSelected : AppTextStyle.selectorText
                        text: button.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: section.controller.updateSimultaneousDownloads(number)
                }
            }
        }
    }

    SettingRow {
        title: qsTrId("settings_proxy_use")
        description: qsTrId("settings_proxy_use_subtitle")
        SettingSwitch {
            objectName: "proxySwitch"
            checked: section.controller.useProxy
            Accessible.name: qsTrId("settings_proxy_use")
            onToggled: (value) => section.controller.setUseProxy(value)
        }
    }

    SettingRow {
        title: qsTrId("settings_proxy_title")
        description: qsTrId("settings_proxy_server_subtitle")
        Row {
            spacing: 12
            Column {
                spacing: 4
                StyledText { role: AppTextStyle.settingDesc; text: qsTrId("settings_proxy_type") }
                SettingDropDown {
                    objectName: "proxyType"
                    implicitWidth: 120
                    entries: [qsTrId("settings_proxy_http"), qsTrId("settings_proxy_socks5")]
                    currentIndex: section.controller.proxyTypeIndex
                    shownText: entries[section.controller.proxyTypeIndex]
                    onChosen: (index) => section.controller.setProxyType(index)
                }
            }
            SettingField {
                objectName: "proxyHost"
                label: qsTrId("settings_network_proxy_host")
                fieldWidth: 200
                value: section.controller.proxyHost
                hint: section.controller.hostHint
                onCommitted: (text) => section.controller.setProxyHost(text)
            }
            SettingField {
                objectName: "proxyPort"
                label: qsTrId("settings_network_proxy_port")
                fieldWidth: 90
                value: section.controller.proxyPort
                hint: section.controller.portHint
                input.inputMethodHints: Qt.ImhDigitsOnly
                onCommitted: (text) => section.controller.setProxyPort(text)
            }
        }
    }

    SettingRow {
        title: qsTrId("settings_proxy_credentials_title")
        description: qsTrId("settings_proxy_credentials_subtitle")
        Row {
            spacing: 12
            SettingField {
                objectName: "proxyUsername"
                label: qsTrId("settings_network_proxy_username")
                value: section.controller.proxyUsername
                onCommitted: (text) => section.controller.setProxyUsername(text)
            }
            SettingField {
                objectName: "proxyPassword"
                label: qsTrId("settings_network_proxy_password")
                secret: true
                value: section.controller.proxyPassword
                onCommitted: (text) => section.controller.setProxyPassword(text)
            }
        }
    }
}
