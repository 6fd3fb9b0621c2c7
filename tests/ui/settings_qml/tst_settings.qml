import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Vorna
import VornaTest

Item {
    id: root
    width: 1200
    height: 800

    SettingsProbe { id: probe }
    AccessibleProbe { id: accessible }

    Component {
        id: pageComponent
        SettingsView { width: root.width; height: root.height }
    }
    // A switch whose owner does not take the change: it must go on showing what was saved.
    Component {
        id: refusedSwitch
        SettingSwitch {
            property int asked: 0
            property bool askedFor: false
            checked: false
            Accessible.name: "refused"
            onToggled: (value) => { ++asked; askedFor = value }
        }
    }

    TestCase {
        name: "Settings"
        when: windowShown

        property var view: null

        function init() {
            // Accessibility on before the page is built, as under a screen reader: the controls
            // publish their roles then (and Qt Quick Controls reset theirs).
            accessible.activate()
            view = createTemporaryObject(pageComponent, root)
            verify(view !== null)
            waitForRendering(view)
        }

        function child(name) {
            const found = findChild(view, name)
            verify(found !== null, "no " + name)
            return found
        }

        function page() { return child("settingsPage") }

        // Opens a section from the menu and waits until its heading has come to the top, so that
        // a click does not land on a page still scrolling.
        function openSection(number, heading) {
            mouseClick(child("menuEntry" + number))
            tryVerify(() => Math.abs(headingTop(heading)) < 1, 3000)
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        // The heading's distance from the top of the visible page.
        function headingTop(name) {
            const heading = child(name)
            return heading.mapToItem(page(), 0, 0).y
        }

        function test_menu_data() {
            return [
                { tag: "download", entry: 2, heading: "downloadHeading" },
                { tag: "network", entry: 3, heading: "networkHeading" },
                { tag: "about", entry: 4, heading: "aboutHeading" },
                { tag: "application", entry: 1, heading: "applicationHeading" },
            ]
        }

        // A menu entry highlights itself and brings its section's heading to the top.
        function test_menu(data) {
            if (data.entry === 1) {
                mouseClick(child("menuEntry4"))
                tryVerify(() => page().contentY > 0)
            }
            const entry = child("menuEntry" + data.entry)
            mouseClick(entry)
            for (let i = 1; i <= 4; ++i)
                compare(child("menuEntry" + i).contentItem.color, i === data.entry ? Theme.color(AppColor.primary)
                                                                                    : Theme.settingsMenuInactive)
            if (data.entry === 1)
                tryCompare(page(), "contentY", 0)
            else
                tryVerify(() => Math.abs(headingTop(data.heading)) < 1, 3000)
        }

        // Scrolling by hand leaves the highlighted entry alone.
        function test_scrollingByHandKeepsTheEntry() {
            mouseClick(child("menuEntry2"))
            page().contentY = page().contentHeight - page().height
            wait(50)
            compare(child("menuEntry2").contentItem.color, Theme.color(AppColor.primary))
        }

        function test_formatPicker() {
            const picker = child("formatPicker")
            compare(picker.displayText, qsTrId("first_launch_select_audio_format_item_settings"))
            compare(picker.count, 8)
            const texts = []
            for (let i = 0; i < picker.count; ++i)
                texts.push(picker.entryText(picker.entries[i]))
            compare(texts, ["Lossless", "FLAC", "ALAC", "AIFF", "WAV", "Lossy", "MP3", "AAC"])
            picker.popup.open()
            tryVerify(() => picker.popup.opened)
            // Headings cannot be chosen.
            const list = picker.popup.contentItem
            tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(2) !== null)
            verify(!list.itemAtIndex(0).enabled)
            verify(list.itemAtIndex(2).enabled)
            mouseClick(list.itemAtIndex(2))
            tryCompare(picker, "displayText", "ALAC")
            compare(probe.stored("defaultAudioFormat"), "ALAC")
            compare(probe.stored("isFirstLaunch"), false)
        }

        function test_switches_data() {
            return [
                { tag: "cover", name: "coverSwitch", key: "coverDownload" },
                { tag: "goodies", name: "goodiesSwitch", key: "goodiesDownload" },
            ]
        }
        function test_switches(data) {
            openSection(2, "downloadHeading")
            const control = child(data.name)
            const before = probe.stored(data.key)
            compare(control.checked, before)
            mouseClick(control)
            tryCompare(control, "checked", !before)
            compare(probe.stored(data.key), !before)
        }

        function test_switchShowsOnlyWhatItsOwnerSaved_data() {
            return [{ tag: "click" }, { tag: "space" }, { tag: "speech" }]
        }
        function test_switchShowsOnlyWhatItsOwnerSaved(data) {
            const control = createTemporaryObject(refusedSwitch, root)
            verify(control !== null)
            waitForRendering(control)
            compare(accessible.role(control), "CheckBox")
            if (data.tag === "click") {
                mouseClick(control)
            } else if (data.tag === "space") {
                control.forceActiveFocus()
                keyClick(Qt.Key_Space)
            } else {
                verify(accessible.press(control))
            }
            tryCompare(control, "asked", 1)
            compare(control.askedFor, true)
            wait(50)
            compare(control.checked, false)
            compare(control.asked, 1)
        }

        function test_themeCards() {
            const cards = child("themeCards")
            tryVerify(() => cards.count === 3)
            const stored = probe.stored("thememode")
            const selected = stored === "ThemeMode.dark" ? 1 : stored === "ThemeMode.system" ? 2 : 0
            for (let i = 0; i < 3; ++i)
                compare(findChild(cards.itemAtIndex(i), "selectedMark").visible, i === selected)
            const next = (selected + 1) % 3
            mouseClick(cards.itemAtIndex(next))
            tryVerify(() => findChild(cards.itemAtIndex(next), "selectedMark").visible)
            verify(!findChild(cards.itemAtIndex(selected), "selectedMark").visible)
            compare(probe.stored("thememode"), ["ThemeMode.light", "ThemeMode.dark", "ThemeMode.system"][next])
            // Back to light for the pictures of the other tests.
            mouseClick(cards.itemAtIndex(0))
            tryVerify(() => findChild(cards.itemAtIndex(0), "selectedMark").visible)
        }

        function test_simultaneousDownloads() {
            openSection(3, "networkHeading")
            const three = child("simultaneous3")
            mouseClick(three)
            tryVerify(() => three.selected)
            verify(!child("simultaneous2").selected)
            compare(probe.stored("simultaneousDownload"), 3)
        }

        // Each of the page's controls, pressed the way a screen reader presses it (its
        // accessible press action), does what a click does; each tells its kind.
        function test_pressedBySpeech_data() {
            return [
                { tag: "switch", name: "coverSwitch", role: "CheckBox", section: 2, heading: "downloadHeading" },
                { tag: "limit", name: "simultaneous4", role: "RadioButton", section: 3, heading: "networkHeading" },
                { tag: "menu entry", name: "menuEntry3", role: "Button" },
                { tag: "format drop-down", name: "formatPicker", role: "ComboBox" },
                { tag: "theme card", name: "themeCards", role: "RadioButton" },
            ]
        }

        function test_pressedBySpeech(data) {
            if (data.section !== undefined)
                openSection(data.section, data.heading)
            let control = child(data.name)
            if (data.tag === "theme card") {
                tryVerify(() => control.count === 3)
                control = control.itemAtIndex(1)
            }
            if (data.role !== "")
                compare(accessible.role(control), data.role)
            verify(accessible.name(control).length > 0)

            if (data.tag === "switch") {
                const before = probe.stored("coverDownload")
                verify(accessible.press(control))
                tryCompare(control, "checked", !before)
                compare(probe.stored("coverDownload"), !before)
            } else if (data.tag === "limit") {
                verify(accessible.press(control))
                tryVerify(() => control.selected)
                compare(probe.stored("simultaneousDownload"), 4)
            } else if (data.tag === "menu entry") {
                verify(accessible.press(control))
                tryVerify(() => Math.abs(headingTop("networkHeading")) < 1, 3000)
                verify(control.current)
            } else if (data.tag === "format drop-down") {
                verify(accessible.press(control))
                tryVerify(() => control.popup.opened)
                const list = control.popup.contentItem
                tryVerify(() => list.itemAtIndex(6) !== null)
                const mp3 = list.itemAtIndex(6)
                compare(accessible.name(mp3), "MP3")
                verify(accessible.press(mp3))
                tryCompare(control, "displayText", "MP3")
                compare(probe.stored("defaultAudioFormat"), "MP3")
                tryVerify(() => !control.popup.visible)
            } else {
                verify(accessible.press(control))
                tryVerify(() => probe.stored("thememode") === "ThemeMode.dark", 3000)
                // Back to light for the pictures of the other tests.
                verify(accessible.press(child("themeCards").itemAtIndex(0)))
                tryVerify(() => probe.stored("thememode") === "ThemeMode.light", 3000)
            }
        }

        function test_languagePicker() {
            const picker = child("languagePicker")
            compare(picker.displayText, "English (US)")
            compare(picker.count, 9)
        }

        // A port that is no port is refused at the field with a hint, and not saved.
        function test_proxyPortHint() {
            openSection(3, "networkHeading")
            const field = child("proxyPort")
            const input = child("proxyPortInput")
            mouseClick(input)
            input.selectAll()
            keyClick(Qt.Key_Delete)
            typeText("http")
            keyClick(Qt.Key_Return)
            tryVerify(() => field.hint.length > 0)
            compare(field.hint, qsTrId("settings_proxy_invalid_port"))
            verify(probe.stored("proxyPort") !== "http")
            input.selectAll()
            keyClick(Qt.Key_Delete)
            typeText("8080")
            keyClick(Qt.Key_Return)
            tryCompare(field, "hint", "")
            compare(probe.stored("proxyPort"), "8080")
        }

        function test_versionAndLegal() {
            compare(child("versionText").text, "1.4.0+12")
            compare(child("legalUrl").text, qsTrId("legal_url"))
        }
    }
}
