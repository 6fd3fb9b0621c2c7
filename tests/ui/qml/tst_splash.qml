import QtQuick
import QtTest
import Vorna
import VornaTest

// The splash screen with its real controller: the start-up sequence runs against a loopback
// update feed and ends by asking for "/home"; the controller lives exactly as long as the view.
Item {
    id: root
    width: 1200
    height: 800

    SplashFixture { id: fixture }
    LocaleProbe { id: locale }

    Component {
        id: viewComponent
        SplashView { anchors.fill: parent }
    }

    SignalSpy {
        id: routes
        target: Navigator
        signalName: "routeRequested"
    }

    TestCase {
        name: "Splash"
        when: windowShown

        property var view: null

        function init() {
            fixture.setUp()
            routes.clear()
        }

        function cleanup() {
            // The sequence runs on after a check has seen what it needed: let it end before its
            // services go, as the program never drops them under a running start-up.
            if (view)
                tryVerify(() => routes.count > 0, 10000, "the start-up sequence never ended")
            if (view) {
                view.destroy()
                view = null
            }
            wait(0)
            fixture.tearDown()
            fixture.setDark(false)
            locale.setLocale("en", "US")
        }

        function open() {
            view = viewComponent.createObject(root)
            verify(view !== null)
            waitForRendering(view)
            return view
        }

        // Relative luminance of a colour, as WCAG defines it.
        function luminance(c) {
            const lin = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }

        function contrast(a, b) {
            const la = luminance(a), lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }

        function test_sequenceEndsAtHome() {
            open()
            verify(fixture.controllerRegistered())
            tryVerify(() => routes.count > 0, 10000, "the start-up sequence never asked for a route")
            compare(routes.signalArguments[0][0], "/home")
            compare(fixture.feedRequests(), 1)
            view.destroy()
            view = null
            wait(0)
            verify(!fixture.controllerRegistered(), "the controller outlived its view")
        }

        function test_texts_data() {
            return [
                { tag: "English", language: "en", country: "US" },
                { tag: "German", language: "de", country: "DE" },
                { tag: "Japanese", language: "ja", country: "JP" },
            ]
        }

        function test_texts(data) {
            locale.setLocale("en", "US")
            open()
            const title = findChild(view, "splashTitle")
            const text = findChild(view, "splashText")
            const englishTitle = title.text
            const englishText = text.text
            locale.setLocale(data.language, data.country)
            for (const t of [title, text]) {
                verify(t.text.length > 0 && t.text !== "splash_label" && t.text !== "splash_desc", t.text)
                // Wrapped within the column, never cut at its edges.
                verify(t.contentWidth <= t.width + 1, t.text + " is " + t.contentWidth + " wide in " + t.width)
            }
            compare(title.text === englishTitle, data.language === "en", title.text)
            compare(text.text === englishText, data.language === "en", text.text)
            compare(view.Accessible.name, title.text)
            compare(findChild(view, "splashDots").Accessible.name, title.text)
        }

        // The splash stays white in the dark palette, so its texts keep the light palette's dark
        // colours (the palette's secondary texts sit at about 3:1, its primary ones above 4.5:1).
        function test_readable_data() {
            return [ { tag: "light", dark: false }, { tag: "dark", dark: true } ]
        }

        function test_readable(data) {
            fixture.setDark(data.dark)
            compare(Theme.isDark, data.dark)
            open()
            verify(Qt.colorEqual(view.color, Theme.splashBackground))
            for (const [name, least] of [["splashTitle", 4.5], ["splashText", 3]]) {
                const ratio = contrast(findChild(view, name).color, view.color)
                verify(ratio >= least, name + " contrast " + ratio.toFixed(2))
            }
        }

        // The dots rise one after another: each moves, and not all at the same height at once.
        function test_dotsWave() {
            open()
            const row = findChild(view, "splashDots").children[0]
            const lifts = [0, 1, 2].map(i => row.children[i].transform[0])
            const moved = [false, false, false]
            let staggered = false
            for (let i = 0; i < 40; ++i) {
                wait(30)
                lifts.forEach((lift, d) => { if (lift.y < -1) moved[d] = true })
                if (Math.abs(lifts[0].y - lifts[1].y) > 1 || Math.abs(lifts[1].y - lifts[2].y) > 1)
                    staggered = true
            }
            compare(moved, [true, true, true])
            verify(staggered, "the dots move together")
        }
    }
}
