import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Vorna
import VornaTest

// The awaiting screen with its real controller over the program's services.
Item {
    id: root
    width: 1200
    height: 800

    AwaitingFixture { id: fixture }

    Component {
        id: viewComponent
        AwaitingView { anchors.fill: parent }
    }

    TestCase {
        name: "Awaiting"
        when: windowShown

        property var view: null

        function cleanup() {
            if (view) {
                view.destroy()
                view = null
            }
            wait(0)
            fixture.tearDown()
        }

        // Services set up, `albums` added (specs for fixture.addAlbum), the view built.
        function open(firstLaunch, albums, folder) {
            fixture.setUp(firstLaunch, folder === undefined ? "" : folder)
            const ids = albums.map(shape => fixture.addAlbum(shape))
            view = viewComponent.createObject(root)
            verify(view !== null)
            waitForRendering(view)
            return ids
        }

        function line(id) {
            const found = findChild(view, "album_" + id)
            verify(found !== null, "no line for " + id)
            return found
        }

        function picker(id) { return findChild(line(id), "formatPicker") }

        // Scrolls the list so that the album's line starts at its top, as a user would.
        function reveal(id) {
            const list = findChild(view, "albumList")
            list.positionViewAtIndex(line(id).index, ListView.Beginning)
            waitForRendering(view)
        }

        // Opens the album's picker and clicks the entry with `text`, scrolling the menu to it.
        function choose(id, text) {
            const p = picker(id)
            mouseClick(p)
            tryVerify(() => p.menu.opened)
            for (let i = 0; i < p.menu.count; ++i) {
                if (p.menu.itemAt(i).text !== text)
                    continue
                p.menu.contentItem.positionViewAtIndex(i, ListView.Contain)
                waitForRendering(p.menu.contentItem)
                mouseClick(p.menu.itemAt(i))
                return
            }
            fail("no entry " + text)
        }
        function button() { return findChild(view, "addToQueueButton") }

        function expandAll() {
            if (!view.controller.lineExpanded)
                view.controller.lineExpanded = true
            waitForRendering(view)
        }

        function test_pickerEntries() {
            const ids = open(false, [{}, {}])
            const p = picker(ids[0])
            compare(findChild(p, "dropdownIcon").name, "arrow_drop_down.svg")
            mouseClick(p)
            tryVerify(() => p.menu.opened)
            // Every picker's arrow points up while a menu is open.
            compare(findChild(picker(ids[1]), "dropdownIcon").name, "arrow_drop_up.svg")

            const shown = []
            for (let i = 0; i < p.menu.count; ++i) {
                const item = p.menu.itemAt(i)
                shown.push((item.enabled ? "" : "#") + item.text)
                compare(item.height, 40)
            }
            compare(shown, ["#" + qsTrId("format_lossless"), "FLAC", "ALAC", "AIFF", "WAV",
                            "#" + qsTrId("format_lossy"), "WMA", "MP3", "AAC"])
            verify(p.menu.height <= 300)
            compare(p.menu.itemAt(0).Accessible.role, Accessible.Heading)

            // A heading cannot be chosen.
            mouseClick(p.menu.itemAt(0))
            compare(fixture.albumFormat(ids[0]), "FLAC")
            p.menu.close()
            tryVerify(() => !p.menu.visible)
            compare(findChild(p, "dropdownIcon").name, "arrow_drop_down.svg")
        }

        function test_firstLaunch_data() {
            return [
                { tag: "first choice becomes everyone's", first: true, formats: ["MP3", "MP3", "MP3"] },
                { tag: "later choice is the album's own", first: false, formats: ["FLAC", "MP3", "FLAC"] },
            ]
        }

        function test_firstLaunch(data) {
            const ids = open(data.first, [{}, {}, {}])
            const hint = findChild(view, "firstLaunchHint")
            compare(hint.visible, data.first)
            compare(button().enabled, !data.first)
            for (const id of ids)
                compare(findChild(picker(id), "formatLabel").text, data.first ? qsTrId("awaiting_please_select") : "FLAC")

            choose(ids[1], "MP3")

            tryCompare(fixture, "awaitingCount", 3)
            for (let i = 0; i < 3; ++i) {
                tryCompare(findChild(picker(ids[i]), "formatLabel"), "text", data.formats[i])
                compare(fixture.albumFormat(ids[i]), data.formats[i])
                compare(fixture.trackFormats(ids[i]), [data.formats[i], data.formats[i], data.formats[i]])
            }
            compare(fixture.defaultFormat(), data.first ? "MP3" : "FLAC")
            compare(fixture.settingsFirstLaunch(), false)
            verify(!hint.visible)
            verify(button().enabled)
        }

        function test_cdGroups_data() {
            return [
                { tag: "one CD: tracks and goodies", discs: [3], goodies: 2, groups: [], rows: 3, goodieRows: 2 },
                { tag: "two CDs: groups, no goodies", discs: [2, 3], goodies: 1, groups: [1, 2], rows: 5, goodieRows: 0 },
                { tag: "a one-track disc has no group", discs: [2, 2, 1], goodies: 0, groups: [1, 2], rows: 4, goodieRows: 0 },
            ]
        }

        function test_cdGroups(data) {
            const ids = open(false, [{ discs: data.discs, goodies: data.goodies }])
            const l = line(ids[0])
            verify(findChild(l, "track_" + fixture.trackIds(ids[0])[0]) === null)  // collapsed at first
            expandAll()
            for (let disc = 1; disc <= 3; ++disc) {
                const group = findChild(l, "cd_" + disc)
                compare(group !== null, data.groups.indexOf(disc) >= 0, "CD " + disc)
                if (group)
                    compare(findChild(group, "cdTitle").text, qsTrId("awaiting_cd_title").arg(disc))
            }
            let rows = 0
            for (const t of fixture.trackIds(ids[0]))
                rows += findChild(l, "track_" + t) !== null ? 1 : 0
            compare(rows, data.rows)
            let goodies = 0
            for (let g = 1; g <= 2; ++g)
                goodies += findChild(l, "goodie_" + g) !== null ? 1 : 0
            compare(goodies, data.goodieRows)
            if (data.goodieRows > 0)
                compare(findChild(findChild(l, "goodie_1"), "rowText").text, "Digital booklet")
        }

        // One flag for all lines: expanding one expands every line, and collapsing another
        // collapses them all; each chevron tells its line's state.
        function test_sharedExpansion() {
            const ids = open(false, [{}, {}])
            const first = fixture.trackIds(ids[0])[0]
            const second = fixture.trackIds(ids[1])[0]
            mouseClick(findChild(line(ids[1]), "expandButton"))
            verify(view.controller.lineExpanded)
            tryVerify(() => findChild(line(ids[0]), "track_" + first) !== null)
            verify(findChild(line(ids[1]), "track_" + second) !== null)
            compare(findChild(line(ids[0]), "expandButton").Accessible.name.indexOf(qsTrId("a11y_collapse")), 0)
            mouseClick(findChild(line(ids[0]), "expandButton"))
            verify(!view.controller.lineExpanded)
            tryVerify(() => findChild(line(ids[1]), "track_" + second) === null)
        }

        function test_remove() {
            const ids = open(false, [{ discs: [2], goodies: 1 }, { discs: [2, 2] }, {}])
            expandAll()
            // The last goodie goes, the album stays.
            mouseClick(findChild(findChild(line(ids[0]), "goodie_1"), "removeButton"))
            tryCompare(fixture, "awaitingCount", 3)
            tryVerify(() => fixture.goodieCount(ids[0]) === 0)
            // Track by track: the last one takes the album.
            const tracks = fixture.trackIds(ids[0])
            mouseClick(findChild(findChild(line(ids[0]), "track_" + tracks[0]), "removeButton"))
            tryCompare(fixture, "awaitingCount", 3)
            tryVerify(() => findChild(line(ids[0]), "track_" + tracks[0]) === null)
            mouseClick(findChild(findChild(line(ids[0]), "track_" + tracks[1]), "removeButton"))
            tryCompare(fixture, "awaitingCount", 2)
            // CD by CD.
            reveal(ids[1])
            mouseClick(findChild(findChild(line(ids[1]), "cd_1"), "removeCd"))
            tryVerify(() => fixture.trackIds(ids[1]).length === 2)
            compare(fixture.awaitingCount, 2)
            mouseClick(findChild(findChild(line(ids[1]), "cd_2"), "removeCd"))
            tryCompare(fixture, "awaitingCount", 1)
            // The whole album.
            reveal(ids[2])
            mouseClick(findChild(line(ids[2]), "removeAlbum"))
            tryCompare(fixture, "awaitingCount", 0)
        }

        function test_closeDropsEverything() {
            open(false, [{}, {}])
            mouseClick(findChild(view, "closeButton"))
            tryCompare(fixture, "awaitingCount", 0)
            compare(fixture.queueCount(), 0)
        }

        // The page builds its controller and takes it along when it goes; the next page reads
        // the settings afresh.
        function test_controllerLivesWithThePage() {
            open(true, [{}])
            const first = view.controller
            verify(first !== null)
            verify(first.isFirstLaunch)
            view.destroy()
            view = null
            tryVerify(() => first === null || first === undefined || first.objectName === undefined)
            view = viewComponent.createObject(root)
            verify(view.controller !== null)
            compare(view.controller.isFirstLaunch, true)
            compare(view.controller.destinationFolder, fixture.storageLocation())
        }

        function test_addToQueue() {
            const ids = open(false, [{}, {}])
            const list = findChild(view, "albumList")
            mouseClick(button())
            tryCompare(fixture, "awaitingCount", 0)
            compare(fixture.queueCount(), 2)
            tryCompare(list, "count", 0)
        }

        function test_accessibleControls() {
            const ids = open(true, [{ goodies: 1 }])
            expandAll()
            const l = line(ids[0])
            const named = [
                [findChild(view, "closeButton"), "a11y_close"],
                [findChild(view, "browseButton"), ""],
                [button(), "btn_add_to_queue"],
                [findChild(l, "removeAlbum"), "a11y_remove_album"],
                [picker(ids[0]), "a11y_choose_format"],
                [findChild(findChild(l, "goodie_1"), "removeButton"), "a11y_remove_goodie"],
            ]
            for (const [control, key] of named) {
                verify(control.Accessible.name.length > 0, control.objectName)
                if (key.length > 0)
                    compare(control.Accessible.name, qsTrId(key))
                compare(control.focusPolicy & Qt.TabFocus, Qt.TabFocus, control.objectName)
            }
            compare(findChild(view, "browseButton").Accessible.name, qsTrId("btn_browse").toUpperCase())
        }

        // Odd albums and an odd folder draw within their places, without warnings, and nothing in
        // the list changes by itself.
        // A long list hands the lines that scroll out to the albums that scroll in; each shows
        // its own album (title, tracks and goodies, or CDs) and keeps no open menu or tooltip of
        // the album it showed before.
        function test_reusedLines() {
            const shapes = []
            for (let i = 0; i < 24; ++i)
                shapes.push(i % 4 === 3 ? { title: "Line " + i, discs: [2, 2] }
                                        : { title: "Line " + i, discs: [i % 3 + 1], goodies: i % 2 })
            const ids = open(false, shapes)
            expandAll()
            const list = findChild(view, "albumList")
            // Every line object seen and every album shown on the way down.
            const built = []
            const albumsShown = []
            function look() {
                for (let i = 0; i < list.count; ++i) {
                    const slot = list.itemAtIndex(i)
                    if (slot === null)
                        continue
                    if (built.indexOf(slot) < 0)
                        built.push(slot)
                    if (albumsShown.indexOf(i) < 0)
                        albumsShown.push(i)
                }
            }
            look()
            const first = list.itemAtIndex(0)
            const firstTitle = findChild(first, "albumTitle")
            mouseMove(firstTitle, 5, firstTitle.height / 2)
            const firstPicker = findChild(first, "formatPicker")
            firstPicker.clicked()
            tryVerify(() => firstPicker.menu.opened)

            while (!list.atYEnd) {
                list.contentY = Math.min(list.contentY + 120, list.contentHeight - list.height + list.originY)
                wait(5)
                look()
            }
            waitForRendering(list)
            verify(albumsShown.length === list.count, albumsShown.length + " of " + list.count + " shown")
            verify(built.length < albumsShown.length, built.length + " lines built for " + albumsShown.length + " albums")
            let shown = 0
            for (let i = 0; i < list.count; ++i) {
                const slot = list.itemAtIndex(i)
                if (slot === null)
                    continue
                verify(i >= 4, "line " + i + " still built at the end")
                ++shown
                const l = findChild(slot, "album_" + ids[i])
                verify(l !== null, "line " + i + " shows another album")
                compare(findChild(l, "albumTitle").text, "Line " + i)
                verify(!findChild(l, "formatPicker").menu.visible, "line " + i)
                const tracks = fixture.trackIds(ids[i])
                for (const t of tracks)
                    verify(findChild(l, "track_" + t) !== null, "line " + i + " track " + t)
                const grouped = i % 4 === 3
                compare(findChild(l, "cd_1") !== null, grouped, "line " + i)
                compare(findChild(l, "goodie_1") !== null, !grouped && i % 2 === 1, "line " + i)
                // No row of another album.
                let rows = 0
                const content = findChild(l, "albumContent").children
                for (let c = 0; c < content.length; ++c)
                    rows += content[c].objectName.startsWith("track_") || content[c].objectName.startsWith("goodie_") ? 1 : 0
                compare(rows, grouped ? 0 : tracks.length + i % 2, "line " + i)
            }
            verify(shown > 0)
            verify(!firstPicker.menu.visible)
            // The pointer stayed where the first title was: no tooltip of that album is shown.
            wait(1200)
            const tip = firstTitle.ToolTip.toolTip
            verify(!(tip.visible && tip.text === "Line 0"), "tooltip of a line scrolled away")
        }

        function test_badInput_data() {
            const longText = "L".repeat(300)
            return [
                { tag: "no cover", album: { cover: "" } },
                { tag: "no tracks", album: { discs: [] } },
                { tag: "empty title", album: { title: "", artist: "" } },
                { tag: "300-character title", album: { title: longText, artist: longText } },
                { tag: "cover that is not an image", album: { cover: "broken" }, brokenFetches: 1 },
                { tag: "cover not found", album: { cover: "missing" }, brokenFetches: 1 },
                { tag: "cover address that is no address", album: { cover: "http://[::1" } },
                { tag: "400-character folder", album: {}, folder: "/tmp/" + "f".repeat(395) },
            ]
        }

        function test_badInput(data) {
            failOnWarning(/./)
            const ids = open(false, [data.album, {}], data.folder)
            expandAll()
            const l = line(ids[0])
            const panel = findChild(view, "awaitingPanel")
            const title = findChild(l, "albumTitle")
            const header = findChild(view, "listHeader")
            // The title keeps to its column; the row keeps its height; the button stays on the panel.
            verify(title.width <= header.titleWidth, "title " + title.width)
            verify(title.x + title.width <= header.titleWidth)
            compare(title.lineCount <= 1, true)
            compare(findChild(l, "formatPicker").height, 40)
            verify(l.width <= findChild(view, "albumList").width)
            const add = button()
            const addPos = add.mapToItem(panel, 0, 0)
            verify(addPos.y + add.height <= panel.height && addPos.x >= 0 && addPos.x + add.width <= panel.width)
            const box = findChild(view, "folderBox")
            const boxPos = box.mapToItem(panel, 0, 0)
            verify(boxPos.x + box.width <= panel.width)
            compare(findChild(view, "folderPath").lineCount, 1)
            if (data.folder !== undefined)
                compare(findChild(view, "folderPath").text, data.folder)

            const cover = findChild(l, "cover")
            compare(cover.width, 65)
            compare(cover.height, 65)
            if (data.album.cover !== undefined && data.album.cover.length > 0)
                tryCompare(cover, "status", Image.Ready)
            // Left alone for a while, nothing changes and nothing is fetched again.
            wait(600)
            compare(fixture.awaitingCount, 2)
            compare(fixture.albumState(ids[0]), "idle")
            compare(fixture.brokenFetches(), data.brokenFetches === undefined ? 0 : data.brokenFetches)
            verify(fixture.coverFetches() <= 1)
        }
    }
}
