pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQml.Models
import Vorna

// An album's output format: a drop-down of the lossless formats, then the lossy ones, each
// group under a heading that cannot be chosen. Shows "Please select" until the first choice
// ever, the album's format after that.
//
// A plain item rather than a Button: Qt 6.4 announces every Button as a button whatever role it
// is given, and a screen reader must hear a combo box here.
FocusScope {
    id: control

    required property AwaitingController controller
    required property string albumId
    required property string format

    readonly property string shownText: controller.isFirstLaunch ? qsTrId("awaiting_please_select") : format
    readonly property alias menu: menu
    readonly property bool hovered: hover.hovered
    readonly property bool visualFocus: activeFocus

    signal clicked()

    implicitHeight: 40
    // Reached with Tab like the controls around it.
    readonly property int focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: qsTrId("a11y_choose_format")
    Accessible.description: shownText
    Accessible.focusable: true
    Accessible.onPressAction: clicked()

    onClicked: menu.visible ? menu.close() : menu.open()
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { id: hover }
    TapHandler { onTapped: control.clicked() }

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: "transparent"
        border.width: control.visualFocus || control.hovered ? 1 : 0
        border.color: Theme.color(AppColor.badge)
    }
    Item {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        StyledText {
            objectName: "formatLabel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter
            role: AppTextStyle.subtitle
            color: Theme.color(AppColor.badge)
            text: control.shownText
            elide: Text.ElideRight
        }
        Picture {
            objectName: "dropdownIcon"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            name: control.controller.formatMenuOpen ? "arrow_drop_up.svg" : "arrow_drop_down.svg"
            tint: Theme.color(AppColor.badge)
        }
    }

    Menu {
        id: menu
        objectName: "formatMenu"
        y: control.height
        width: Math.max(control.width, 220)
        height: Math.min(300, implicitHeight)
        topPadding: 0
        bottomPadding: 0
        onAboutToShow: control.controller.formatMenuOpen = true
        onAboutToHide: control.controller.formatMenuOpen = false

        background: Rectangle {
            implicitWidth: 220
            radius: 4
            color: Theme.color(AppColor.settingItem)
            border.width: 1
            border.color: Theme.color(AppColor.border)
        }
        contentItem: ListView {
            implicitHeight: contentHeight
            model: menu.contentModel
            interactive: contentHeight > height
            clip: true
            currentIndex: menu.currentIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        }

        Instantiator {
            model: control.controller.formatEntries
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
            delegate: MenuItem {
                id: entry
                required property var modelData
                readonly property bool heading: !modelData.enabled
                readonly property string formatName: modelData.name

                objectName: heading ? "heading_" + modelData.headingKey : "format_" + modelData.name
                height: 40
                enabled: !heading
                text: heading ? qsTrId(modelData.headingKey) : modelData.label
                Accessible.role: heading ? Accessible.Heading : Accessible.MenuItem
                Accessible.name: text
                Accessible.onPressAction: if (enabled) clicked()
                onTriggered: control.controller.updateAlbumFormat(control.albumId, formatName)

                background: Rectangle {
                    color: entry.highlighted ? Theme.color(AppColor.border) : "transparent"
                    Rectangle {
                        visible: entry.heading
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.color(AppColor.secondaryText)
                    }
                }
                contentItem: StyledText {
                    leftPadding: entry.heading ? 4 : 12
                    verticalAlignment: Text.AlignVCenter
                    role: entry.heading ? AppTextStyle.subtitleThree : AppTextStyle.subtitle
                    text: entry.text
                    elide: Text.ElideRight
                }
            }
        }
    }
}
