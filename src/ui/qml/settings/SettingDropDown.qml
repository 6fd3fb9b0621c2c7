pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vorna

// The settings' drop-down: the chosen entry's text when closed, a menu of `entries` when open.
// An entry is a text, or {text, value, heading} where a heading cannot be chosen.
ComboBox {
    id: control
    // What the closed box reads.
    property string shownText
    property var entries: []
    property int menuMaxHeight: 300

    signal chosen(int index, string value)

    implicitWidth: 166
    implicitHeight: 40
    model: entries
    displayText: shownText
    Accessible.name: shownText
    // Pressed by a screen reader: the menu opens (or closes), as under the pointer.
    Accessible.onPressAction: if (enabled) popup.visible ? popup.close() : popup.open()

    function entryText(entry): string { return typeof entry === "string" ? entry : entry.text }
    function isHeading(entry): bool { return typeof entry === "object" && entry.heading === true }

    onActivated: (index) => {
        const entry = entries[index]
        if (!isHeading(entry))
            chosen(index, typeof entry === "string" ? entry : entry.value)
    }

    background: Rectangle {
        radius: 5
        color: Theme.color(AppColor.settingItem)
        border.width: 1
        border.color: Theme.color(AppColor.settingBorder)
    }
    contentItem: StyledText {
        leftPadding: 12
        rightPadding: control.indicator.width + 8
        verticalAlignment: Text.AlignVCenter
        role: AppTextStyle.settingText
        text: control.displayText
        elide: Text.ElideRight
    }
    indicator: Picture {
        x: control.width - width - 10
        y: (control.height - height) / 2
        width: 20
        height: 20
        name: control.popup.visible ? "expand_less.svg" : "expand_more.svg"
        tint: Theme.color(AppColor.settingIcon)
    }
    delegate: ItemDelegate {
        id: item
        required property var modelData
        required property int index
        width: control.popup.width
        height: control.isHeading(modelData) ? 30 : 36
        enabled: !control.isHeading(modelData)
        highlighted: control.highlightedIndex === index
        text: control.entryText(modelData)
        Accessible.name: text
        Accessible.onPressAction: if (enabled) clicked()
        background: Rectangle {
            color: item.highlighted ? Theme.color(AppColor.settingBorder) : "transparent"
            Rectangle {
                visible: control.isHeading(item.modelData)
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 8
                height: 1
                color: Theme.color(AppColor.secondaryText)
            }
        }
        contentItem: StyledText {
            verticalAlignment: Text.AlignVCenter
            role: control.isHeading(item.modelData) ? AppTextStyle.subtitleThree : AppTextStyle.subtitle
            text: item.text
        }
    }
    popup: Popup {
        y: control.height + 2
        width: Math.max(control.width, 166)
        implicitHeight: Math.min(contentItem.implicitHeight + 2, control.menuMaxHeight)
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: size < 1 }
        }
        background: Rectangle {
            radius: 5
            color: Theme.color(AppColor.settingItem)
            border.width: 1
            border.color: Theme.color(AppColor.settingBorder)
        }
    }
}
