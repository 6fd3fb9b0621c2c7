pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// "/settings": one long page of four sections with a fixed menu on its left. A menu entry scrolls
// the page so that its section's heading comes to the top, wherever the heading lies.
Rectangle {
    id: root
    objectName: "settingsView"
    color: Theme.color(AppColor.pageBackground)

    readonly property var menuTexts: [
        qsTrId("settings_application"),
        qsTrId("settings_download"),
        qsTrId("settings_network"),
        root.firstCapital(qsTrId("about_us"))
    ]
    readonly property int scrollDuration: 500
    // The height that shows the whole page at once, without the room under the last section.
    readonly property real naturalHeight: about.y + about.height + 40 + 2 + 40

    // "ABOUT US" -> "About us", in the language's own casing rules.
    function firstCapital(text: string): string {
        const lower = text.toLocaleLowerCase(Qt.locale())
        return lower.length > 0 ? lower.charAt(0).toLocaleUpperCase(Qt.locale()) + lower.slice(1) : lower
    }

    // Where section `number` (1..4) starts on the page.
    function sectionOffset(number: int): real {
        const headings = [application.heading, download.heading, network.heading, about.heading]
        if (number === 1)
            return 0
        const heading = headings[number - 1]
        return heading.mapToItem(content, 0, 0).y
    }

    function showSection(number: int) {
        binding.page.sectionIndex = number
        scroll.stop()
        scroll.to = Math.max(0, Math.min(sectionOffset(number), page.contentHeight - page.height))
        scroll.start()
    }

    Rectangle {
        id: box
        anchors.fill: parent
        anchors.margins: 20
        color: Theme.color(AppColor.appbar)
        border.width: 1
        border.color: Theme.color(AppColor.border)

        Item {
            id: menu
            objectName: "sectionMenu"
            x: 1
            y: 1
            width: 200
            height: parent.height - 2

            Column {
                Repeater {
                    model: root.menuTexts
                    delegate: AbstractButton {
                        id: entry
                        required property string modelData
                        required property int index
                        readonly property bool current: binding.page && binding.page.sectionIndex === index + 1
                        objectName: "menuEntry" + (index + 1)
                        width: 200
                        height: 50
                        text: modelData
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.checked: current
                        Accessible.onPressAction: if (enabled) clicked()
                        HoverHandler { cursorShape: Qt.PointingHandCursor }
                        contentItem: Text {
                            leftPadding: 20
                            verticalAlignment: Text.AlignVCenter
                            text: entry.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.bold: true
                            color: entry.current ? Theme.color(AppColor.primary) : Theme.settingsMenuInactive
                            elide: Text.ElideRight
                        }
                        background: Item {}
                        onClicked: root.showSection(index + 1)
                    }
                }
            }

            Rectangle {
                anchors.right: parent.right
                width: 0.25
                height: parent.height
                color: Theme.settingsMenuBorder
            }
        }

        Flickable {
            id: page
            objectName: "settingsPage"
            anchors.left: menu.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 1
            clip: true
            contentWidth: width
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            NumberAnimation {
                id: scroll
                target: page
                property: "contentY"
                duration: root.scrollDuration
                // The ease-in curve.
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.42, 0.0, 1.0, 1.0, 1.0, 1.0]
            }

            Column {
                id: content
                x: 40
                width: page.width - 80

                SettingsApplicationPartView { id: application; controller: binding.application }
                SettingsDownloadView { id: download; controller: binding.download }
                SettingsNetworkView { id: network; controller: binding.network }
                SettingsAboutView { id: about; controller: binding.page }
                // Room under the last section, so that its heading can come to the top too.
                Item {
                    width: 1
                    height: Math.max(40, page.height - about.height + about.heading.y)
                }
            }
        }
    }

    // Last, so that it goes (and takes the controllers with it) after the sections that read them.
    SettingsBinding { id: binding }
}
