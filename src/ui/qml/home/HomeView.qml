import QtQuick
import QtQuick.Templates as T
import Vorna

// "/home": the home shell. The title bar with the window buttons, the side menu, and the inner
// page navigator ("/downloads", the initial page, and "/settings"); over everything, while albums
// wait to be queued, the overlay navigator with the awaiting screen. While purchase data is being
// fetched the whole window shows the loading card instead.
Rectangle {
    id: root
    color: Theme.color(AppColor.background)

    HomeBinding { id: binding }
    readonly property HomeController controller: binding.controller

    // The title bar's drag zone: between the logo column and the window buttons.
    readonly property real dragZoneStart: 100
    readonly property real dragZoneEnd: width - 150
    function startsDrag(x: real): bool {
        return x > dragZoneStart && x < dragZoneEnd
    }
    // Told each time a press in the title bar hands the window to the system's move.
    signal dragStarted()

    // The controller says where the inner page navigator goes.
    function pushInner(route: string) {
        const page = root.page(route)
        if (page)
            innerNavigator.push(page)
    }
    function replaceInner(route: string) {
        const page = root.page(route)
        if (page)
            innerNavigator.replace(null, page)
    }
    Component.onCompleted: {
        controller.pushInnerRoute.connect(pushInner)
        controller.replaceInnerRoute.connect(replaceInner)
    }

    readonly property Component downloadsPage: Component { DownloadsView {} }
    // Not compiled with the home shell, which opens on the downloads page, and which loads no
    // control style: the settings page and the awaiting screen (with the style their fields,
    // menus and tool tips come from) are compiled off the window's thread once the home shell
    // is up, so that neither keeps a first click waiting.
    property Component settingsPage: null
    // Held only so that its compiled type stays cached for the overlay, which opens it by address.
    property Component awaitingPage: null
    Timer {
        interval: 500
        running: true
        onTriggered: {
            if (!root.awaitingPage)
                root.awaitingPage = Qt.createComponent("../awaiting/AwaitingView.qml", Component.Asynchronous)
            if (!root.settingsPage)
                root.settingsPage = Qt.createComponent("../settings/SettingsView.qml", Component.Asynchronous)
        }
    }
    function page(route: string): Component {
        switch (route) {
        case "/downloads": return downloadsPage
        case "/settings":
            // Asked for while still compiling: this waits for it.
            if (!root.settingsPage || root.settingsPage.status === Component.Loading)
                root.settingsPage = Qt.createComponent("../settings/SettingsView.qml")
            return root.settingsPage
        default: return null
        }
    }

    // Built only while it shows: most starts never fetch a purchase.
    Loader {
        objectName: "loading"
        anchors.fill: parent
        active: root.controller.isLoading
        visible: active
        sourceComponent: Loading {}
    }

    Item {
        id: mainLayer
        objectName: "mainLayer"
        anchors.fill: parent
        visible: !root.controller.isLoading
        // Nothing beneath the overlay can be reached, by pointer or by keyboard.
        enabled: !overlay.visible

        // ---- title bar
        Rectangle {
            id: titleBar
            objectName: "titleBar"
            width: parent.width
            height: 100
            color: Theme.color(AppColor.appbar)

            MouseArea {
                objectName: "dragArea"
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onPressed: (mouse) => {
                    if (!root.startsDrag(mouse.x))
                        return
                    root.dragStarted()
                    WindowManager.startDrag()
                }
            }

            Rectangle {
                id: logoColumn
                width: 100
                height: parent.height
                color: Theme.color(AppColor.appbar)
                Picture {
                    x: 5
                    y: 10
                    width: 90
                    height: 88 - 10
                    name: Theme.isDark ? "logo_dark.svg" : "logo_light.svg"
                }
                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: Theme.color(AppColor.border)
                }
            }

            Column {
                anchors.left: logoColumn.right
                anchors.leftMargin: 20
                anchors.right: windowButtons.left
                anchors.rightMargin: 20
                y: 20
                spacing: 5

                Item {
                    width: Math.min(parent.width, title.implicitWidth)
                    height: title.implicitHeight
                    StyledText {
                        id: title
                        objectName: "windowTitle"
                        width: parent.width
                        role: AppTextStyle.windowTitle
                        elide: Text.ElideRight
                        text: qsTrId(root.controller.titleKey)
                        Accessible.role: Accessible.Heading
                    }
                    CountBadge {
                        objectName: "titleBadge"
                        count: root.controller.awaitingCount
                        anchors.left: parent.right
                        anchors.leftMargin: -4
                        anchors.bottom: parent.top
                        anchors.bottomMargin: -10
                    }
                }
                StyledText {
                    objectName: "windowSubtitle"
                    width: parent.width
                    role: AppTextStyle.windowSubTitle
                    elide: Text.ElideRight
                    text: qsTrId(root.controller.subtitleKey)
                }
            }

            Row {
                id: windowButtons
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                WindowButton {
                    objectName: "minimizeButton"
                    pictureName: "minimize.svg"
                    Accessible.name: qsTrId("a11y_minimize")
                    onClicked: root.controller.minimize()
                }
                WindowButton {
                    objectName: "maximizeButton"
                    pictureName: WindowManager.maximized ? "restore.svg" : "maximize.svg"
                    Accessible.name: WindowManager.maximized ? qsTrId("a11y_restore") : qsTrId("a11y_maximize")
                    onClicked: root.controller.maximize()
                }
                WindowButton {
                    objectName: "closeButton"
                    pictureName: "window_close.svg"
                    Accessible.name: qsTrId("a11y_close")
                    onClicked: root.controller.close()
                }
            }

            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.color(AppColor.border)
            }
        }

        // ---- body: the side menu and the inner pages
        Rectangle {
            id: body
            anchors.top: titleBar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            color: Theme.color(AppColor.background)

            Rectangle {
                id: sideMenu
                objectName: "sideMenu"
                width: 100
                height: parent.height
                color: Theme.color(AppColor.leftBar)

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 60
                    spacing: 30

                    MenuButton {
                        objectName: "queueButton"
                        pictureName: "downloaderqueue_music.svg"
                        selected: root.controller.menuIndex === 0
                        Accessible.name: qsTrId("home_dl_queue_title")
                        onClicked: root.controller.menuChanged(0)
                        CountBadge {
                            objectName: "queueBadge"
                            count: root.controller.awaitingCount
                            anchors.horizontalCenter: parent.right
                            anchors.verticalCenter: parent.bottom
                        }
                    }
                    MenuButton {
                        objectName: "settingsButton"
                        pictureName: "settings.svg"
                        selected: root.controller.menuIndex === 1
                        Accessible.name: qsTrId("settings_title")
                        onClicked: root.controller.menuChanged(1)
                    }
                }
                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: Theme.color(AppColor.border)
                }
            }

            T.StackView {
                id: innerNavigator
                objectName: "innerNavigator"
                anchors.left: sideMenu.right
                anchors.right: parent.right
                height: parent.height
                clip: true
                initialItem: root.downloadsPage

                // Pages zoom in and out; none is kept once left.
                pushEnter: ZoomIn {}
                pushExit: ZoomOut {}
                replaceEnter: ZoomIn {}
                replaceExit: ZoomOut {}
                popEnter: ZoomIn {}
                popExit: ZoomOut {}
            }
        }
    }

    // ---- the awaiting overlay: over the title bar and the menu as well
    Rectangle {
        id: overlay
        objectName: "overlay"
        anchors.fill: parent
        color: Theme.scrim
        visible: root.controller.showOverlay && !root.controller.isLoading

        // Clicks and wheel turns stop here.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: (wheel) => { wheel.accepted = true }
        }

        Loader {
            anchors.fill: parent
            active: overlay.visible
            sourceComponent: T.StackView {
                id: overlayNavigator
                objectName: "overlayNavigator"
                // By address: compiled when the overlay first shows, not with the home shell.
                initialItem: "../awaiting/AwaitingView.qml"
                pushEnter: ZoomIn {}
                pushExit: ZoomOut {}
            }
        }
    }

    component ZoomIn: Transition {
        ParallelAnimation {
            NumberAnimation { property: "scale"; from: 0.92; to: 1; duration: 250; easing.type: Easing.OutCubic }
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
        }
    }
    component ZoomOut: Transition {
        ParallelAnimation {
            NumberAnimation { property: "scale"; from: 1; to: 1.05; duration: 200; easing.type: Easing.InCubic }
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
        }
    }

    // A 44 x 44 entry of the side menu: filled when selected, outlined when not.
    component MenuButton: T.AbstractButton {
        id: menuButton
        property string pictureName
        property bool selected

        width: 44
        height: 44
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.PageTab
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: if (enabled) clicked()

        background: Rectangle {
            radius: 4
            color: menuButton.selected ? Theme.color(AppColor.btnSelected) : Theme.color(AppColor.btnSelectedIcon)
            border.width: menuButton.visualFocus ? 2 : 1
            border.color: menuButton.selected ? Theme.color(AppColor.selectedBorder) : Theme.color(AppColor.border)
        }
        contentItem: Item {
            Picture {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: menuButton.pictureName
                tint: menuButton.selected ? Theme.color(AppColor.btnSelectedIcon) : Theme.color(AppColor.btnSelected)
            }
        }
    }

    // A transparent title-bar button with a grey line icon.
    component WindowButton: T.AbstractButton {
        id: windowButton
        property string pictureName

        width: 40
        height: 40
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.onPressAction: if (enabled) clicked()

        background: Rectangle {
            radius: 4
            color: Theme.color(AppColor.secondaryText)
            opacity: windowButton.down ? 0.3 : (windowButton.hovered || windowButton.visualFocus ? 0.15 : 0)
        }
        contentItem: Item {
            Picture {
                anchors.centerIn: parent
                width: 14
                height: 14
                name: windowButton.pictureName
                tint: Theme.color(AppColor.secondaryText)
            }
        }
    }
}
