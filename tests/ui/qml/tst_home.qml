import QtQuick
import QtTest
import Vorna
import VornaTest

// The home shell with its real controller over the real download service.
Item {
    id: root
    width: 1200
    height: 800

    QueueFixture { id: fixture }
    Component { id: homeComponent; HomeView { anchors.fill: parent } }

    TestCase {
        name: "Home"
        when: windowShown

        property Item home: null

        function init() {
            fixture.start("views-home")
            home = homeComponent.createObject(root)
            verify(home !== null)
            waitForRendering(home)
        }

        function cleanup() {
            home.destroy()
            home = null
            wait(50)
            fixture.stop()
        }

        function child(name) {
            const found = findChild(home, name)
            verify(found !== null, "no " + name)
            return found
        }

        function test_badgesAndOverlay_data() {
            return [
                { tag: "nothing waiting", waiting: 0 },
                { tag: "one album", waiting: 1 },
                { tag: "three albums", waiting: 3 },
            ]
        }

        // Both badges read the count of waiting albums and the overlay covers the window while
        // there is one; they go when the waiting albums do.
        function test_badgesAndOverlay(data) {
            fixture.await(data.waiting)
            const badges = [child("queueBadge"), child("titleBadge")]
            for (const badge of badges) {
                compare(badge.visible, data.waiting > 0)
                compare(findChild(badge, "countBadgeText").text, String(data.waiting))
            }
            compare(child("overlay").visible, data.waiting > 0)
            compare(child("mainLayer").enabled, data.waiting === 0)
            if (data.waiting > 0)
                tryVerify(() => findChild(home, "awaitingView") !== null)

            fixture.clearAwaiting()
            for (const badge of badges)
                verify(!badge.visible)
            verify(!child("overlay").visible)
            verify(child("mainLayer").enabled)
        }

        // Under the overlay the menu cannot be used.
        function test_overlayBlocksTheShell() {
            fixture.await(2)
            mouseClick(child("settingsButton"))
            compare(home.controller.menuIndex, 0)
            compare(child("windowTitle").text, qsTrId("home_dl_queue_title"))
        }

        function test_dragZone_data() {
            return [
                { tag: "logo column", x: 50, drags: false },
                { tag: "x = 100", x: 100, drags: false },
                { tag: "x = 101", x: 101, drags: true },
                { tag: "middle", x: 600, drags: true },
                { tag: "x = width - 151", x: root.width - 151, drags: true },
                { tag: "x = width - 150", x: root.width - 150, drags: false },
                { tag: "window buttons", x: root.width - 20, drags: false },
            ]
        }

        function test_dragZone(data) {
            const spy = createTemporaryObject(signalSpy, root, { target: home, signalName: "dragStarted" })
            const bar = child("titleBar")
            mousePress(bar, data.x, 50)
            mouseRelease(bar, data.x, 50)
            compare(spy.count, data.drags ? 1 : 0)
        }

        // The side menu switches the inner page; the entry already selected does nothing.
        function test_menu() {
            const navigator = child("innerNavigator")
            tryVerify(() => navigator.currentItem && navigator.currentItem.objectName === "downloadsView")
            const downloads = navigator.currentItem

            mouseClick(child("queueButton"))
            compare(navigator.currentItem, downloads)
            compare(navigator.depth, 1)

            mouseClick(child("settingsButton"))
            compare(home.controller.menuIndex, 1)
            tryVerify(() => navigator.currentItem.objectName === "settingsView")
            compare(child("windowTitle").text, qsTrId("settings_title"))
            compare(child("windowSubtitle").text, qsTrId("home_awaiting_queue_desc"))
            verify(child("settingsButton").Accessible.checked)
            const depth = navigator.depth

            mouseClick(child("settingsButton"))
            compare(navigator.depth, depth)

            // Back to the queue: a fresh downloads page is the only one left.
            mouseClick(child("queueButton"))
            tryVerify(() => navigator.currentItem.objectName === "downloadsView" && !navigator.busy)
            compare(navigator.depth, 1)
            verify(navigator.currentItem !== downloads)
            compare(child("windowTitle").text, qsTrId("home_dl_queue_title"))
            compare(child("windowSubtitle").text, qsTrId("home_dl_queue_desc"))
        }

        // While purchase data is fetched only the loading card is shown: no title bar, no menu.
        function test_loading() {
            fixture.importSlowly(1500)
            tryVerify(() => home.controller.isLoading, 3000)
            verify(child("loading").visible)
            // The card itself, built for the wait: laid out over the window and turning.
            const card = child("loadingCard")
            verify(card.visible)
            compare(card.width, home.width)
            const spinner = child("spinner")
            verify(spinner.running)
            verify(spinner.contentItem.visible)
            tryVerify(() => spinner.contentItem.opacity === 1)
            verify(!child("mainLayer").visible)
            tryVerify(() => !home.controller.isLoading, 10000)
            verify(!child("loading").visible)
            compare(findChild(home, "loadingCard"), null)
            verify(child("mainLayer").visible)
        }

        function test_windowButtonsAreNamed() {
            compare(child("minimizeButton").Accessible.name, qsTrId("a11y_minimize"))
            compare(child("maximizeButton").Accessible.name, qsTrId("a11y_maximize"))
            compare(child("closeButton").Accessible.name, qsTrId("a11y_close"))
            compare(child("queueButton").Accessible.name, qsTrId("home_dl_queue_title"))
            compare(child("settingsButton").Accessible.name, qsTrId("settings_title"))
        }
    }

    Component { id: signalSpy; SignalSpy {} }
}
