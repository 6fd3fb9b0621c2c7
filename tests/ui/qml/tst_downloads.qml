import QtQuick
import QtTest
import Vorna
import VornaTest

// The downloads page with its real controller over the real download service; the clear-queue
// question is answered in the window's own dialog.
Item {
    id: root
    width: 1100
    height: 700

    QueueFixture { id: fixture }
    LocaleProbe { id: locale }
    DialogLayer { id: dialogs; anchors.fill: parent; z: 10 }
    Component { id: pageComponent; DownloadsView { anchors.fill: parent } }

    TestCase {
        name: "Downloads"
        when: windowShown

        property Item page: null

        function init() {
            fixture.start("views-downloads")
            dialogs.lastDialog = null
        }

        function cleanup() {
            if (page)
                page.destroy()
            page = null
            wait(50)
            fixture.stop()
            locale.setLocale("en", "US")
        }

        function open() {
            page = pageComponent.createObject(root)
            verify(page !== null)
            waitForRendering(page)
        }

        function child(item, name) {
            const found = findChild(item, name)
            verify(found !== null, "no " + name)
            return found
        }

        function rows() {
            const list = child(page, "albumList")
            tryVerify(() => list.count > 0 && list.itemAtIndex(list.count - 1) !== null)
            const out = []
            for (let i = 0; i < list.count; ++i)
                out.push(list.itemAtIndex(i))
            return out
        }

        // Every child of `item` with the object name, depth first.
        function all(item, name) {
            let found = []
            for (let i = 0; i < item.children.length; ++i) {
                const c = item.children[i]
                if (c.objectName === name && c.visible)
                    found.push(c)
                found = found.concat(all(c, name))
            }
            return found
        }

        function test_emptyQueue() {
            open()
            verify(child(page, "emptyQueue").visible)
            compare(child(page, "emptyTitle").text, qsTrId("home_grid_empty_no_dl"))
            compare(child(page, "emptySubtitle").text, qsTrId("home_grid_empty_go_to_shop"))
            verify(!child(page, "listHeader").visible)
            // Neither the column titles nor the titles' tool tip are built for an empty queue.
            compare(findChild(page, "sortButton"), null)
            compare(page.hoverTip, null)
            verify(!child(page, "albumList").visible)
            verify(child(page, "statusBar").visible)
            verify(!child(page, "clearQueueButton").enabled)
            verify(!child(page, "removeFinishedButton").enabled)
            verify(child(page, "mainButton").enabled)
            compare(child(page, "mainButton").text, qsTrId("btn_start_download"))
        }

        function test_stateLabels_data() {
            return [
                { tag: "downloading", state: "downloading", key: "state_downloading", color: AppColor.stateActive, action: "" },
                { tag: "downloaded", state: "downloaded", key: "state_downloaded", color: AppColor.stateActive, action: "" },
                { tag: "converting", state: "converting", key: "state_downloaded", color: AppColor.stateActive, action: "" },
                { tag: "paused", state: "paused", key: "state_paused", color: AppColor.statePaused, action: "" },
                { tag: "pending", state: "pending", key: "state_queued", color: AppColor.stateQueued, action: "" },
                { tag: "finished", state: "finished", key: "state_ready", color: AppColor.stateReady, action: "openFolderButton" },
                { tag: "canceled", state: "canceled", key: "state_canceled", color: AppColor.stateCanceled, action: "" },
                { tag: "error", state: "error", key: "state_error", color: AppColor.stateError, action: "retryButton" },
                { tag: "inprogress", state: "inprogress", key: "state_in_progress", color: AppColor.stateActive, action: "" },
                { tag: "idle", state: "idle", key: "", action: "" },
                { tag: "converted", state: "converted", key: "", action: "" },
            ]
        }

        // The album's label, its dot's colour from the theme, and the one action button of the
        // finished and the failed album.
        function test_stateLabels(data) {
            fixture.queue("Album", data.state, [data.state, data.state])
            open()
            const row = rows()[0]
            const label = child(row, "stateLabel")
            const dot = child(label, "stateDot")
            const text = child(label, "stateText")
            compare(text.visible, data.key !== "")
            compare(dot.visible, data.key !== "")
            if (data.key !== "") {
                compare(text.text, qsTrId(data.key).toUpperCase())
                verify(Qt.colorEqual(dot.color, Theme.color(data.color)), String(dot.color))
                compare(label.Accessible.name, qsTrId(data.key))
            }
            compare(child(row, "openFolderButton").visible, data.action === "openFolderButton")
            compare(child(row, "retryButton").visible, data.action === "retryButton")
            // The tracks carry the same label.
            const lines = all(row, "trackLine")
            compare(lines.length, 2)
            compare(child(lines[0], "stateText").visible, data.key !== "")
        }

        function test_albumContent_data() {
            return [
                { tag: "one CD: tracks, then goodies", cds: 1, tracks: 3, goodies: 1,
                  sections: [], trackLines: 3, goodieLines: 1 },
                { tag: "three CDs: a section each, no goodies", cds: 3, tracks: 6, goodies: 1,
                  sections: ["CD 1", "CD 2", "CD 3"], trackLines: 6, goodieLines: 0 },
            ]
        }

        function test_albumContent(data) {
            const states = []
            for (let i = 0; i < data.tracks; ++i)
                states.push("pending")
            const goodies = []
            for (let i = 0; i < data.goodies; ++i)
                goodies.push("pending")
            fixture.queue("Box", "pending", states, data.cds, goodies)
            open()
            const row = rows()[0]
            tryVerify(() => all(row, "trackLine").length === data.trackLines)
            const sections = all(row, "cdSection")
            compare(sections.length, data.sections.length)
            for (let i = 0; i < sections.length; ++i) {
                compare(child(sections[i], "cdTitle").text, data.sections[i])
                compare(all(sections[i], "trackLine").length, data.trackLines / data.cds)
            }
            const goodieLines = all(row, "goodieLine")
            compare(goodieLines.length, data.goodieLines)
            if (data.goodieLines > 0) {
                compare(child(goodieLines[0], "goodieTitle").text, "Booklet 1")
                // Listed after the tracks.
                const lastTrack = all(row, "trackLine")[data.trackLines - 1]
                verify(goodieLines[0].mapToItem(row, 0, 0).y > lastTrack.mapToItem(row, 0, 0).y)
            }

            // A CD section folds on its own.
            if (sections.length > 0) {
                mouseClick(child(sections[0], "cdExpandButton"))
                tryVerify(() => all(sections[0], "trackLine").length === 0)
                compare(all(row, "trackLine").length, data.trackLines - data.trackLines / data.cds)
            }
        }

        // Folding an album hides its content and is kept with the album.
        function test_expansionIsStored() {
            const id = fixture.queue("Album", "pending", ["pending", "pending"])
            open()
            const row = rows()[0]
            verify(child(row, "albumDetails").visible)
            mouseClick(child(row, "expandButton"))
            tryVerify(() => !child(row, "albumDetails").visible)
            compare(fixture.isExpandedStored(id), false)
            compare(child(row, "expandButton").Accessible.name, qsTrId("a11y_expand"))
            mouseClick(child(row, "expandButton"))
            tryVerify(() => child(row, "albumDetails").visible)
            compare(fixture.isExpandedStored(id), true)
        }

        // A running track shows its bar and percentage; the album shows its share of the bytes.
        function test_progress() {
            const id = fixture.queue("Album", "downloading", ["downloading", "pending"])
            open()
            const row = rows()[0]
            const line = all(row, "trackLine")[0]
            fixture.progress(id, 0, 0.42)
            tryCompare(child(line, "progressText"), "text", "42 %")
            compare(all(all(row, "trackLine")[1], "progressLine").length, 0)
            // Two tracks of the same size, one at 42 %: the album is at 21 %.
            tryCompare(child(child(row, "albumProgress"), "progressText"), "text", "21 %")
        }

        // The list hands rows that scroll out to the albums that scroll in: a row shown again
        // for another album keeps nothing of the one before - not its cover, its progress, its
        // folding or the tooltip over its title - and the first album shows all of its own again
        // once it is back.
        function test_reusedRows() {
            const ids = []
            for (let i = 0; i < 30; ++i) {
                ids.push(fixture.queue("Album " + i, i === 0 ? "downloading" : "pending",
                                       i === 0 ? ["downloading", "pending"] : ["pending", "pending"]))
                if (i % 3 === 0)
                    fixture.giveCover(ids[i])
                if (i % 2 === 1)
                    fixture.setExpandedStored(ids[i], false)
            }
            open()
            const list = child(page, "albumList")
            const before = []
            for (let i = 0; i < list.count; ++i)
                if (list.itemAtIndex(i) !== null)
                    before.push(list.itemAtIndex(i))
            const first = before[0]
            fixture.progress(ids[0], 0, 0.42)
            tryCompare(child(all(first, "trackLine")[0], "progressText"), "text", "42 %")
            tryVerify(() => child(first, "coverImage").visible, 5000)
            // The page's one tooltip for the titles, built with the first hover.
            const title = child(first, "albumTitle")
            mouseMove(title, 5, title.height / 2)
            tryVerify(() => page.hoverTip && page.hoverTip.visible && page.hoverTip.text === "Album 0", 3000)
            const tip = page.hoverTip

            // Down to the end as a wheel does, a little at a time.
            while (!list.atYEnd) {
                list.contentY = Math.min(list.contentY + 150, list.contentHeight - list.height + list.originY)
                wait(5)
            }
            waitForRendering(list)
            tryVerify(() => !(tip.visible && tip.text === "Album 0"))
            let reused = 0
            let shown = 0
            for (let i = 0; i < list.count; ++i) {
                const r = list.itemAtIndex(i)
                if (r === null || !r.visible)
                    continue
                verify(i >= 10, "row " + i + " still built at the end")
                ++shown
                if (before.indexOf(r) >= 0)
                    ++reused
                const expanded = i % 2 === 0
                compare(child(r, "albumTitle").text, "Album " + i)
                compare(child(r, "albumDetails").visible, expanded, "row " + i)
                compare(child(r, "expandButton").Accessible.name, qsTrId(expanded ? "a11y_collapse" : "a11y_expand"))
                const lines = all(r, "trackLine")
                compare(lines.length, expanded ? 2 : 0, "row " + i)
                for (const line of lines)
                    compare(all(line, "progressLine").length, 0, "row " + i)
                verify(!child(r, "albumProgress").visible, "row " + i)
                compare(child(child(r, "stateLabel"), "stateText").text, qsTrId("state_queued").toUpperCase())
                tryCompare(child(r, "coverImage"), "visible", i % 3 === 0, 5000, "row " + i)
                compare(child(r, "emptyCover").visible, i % 3 !== 0, "row " + i)
            }
            verify(shown > 0)
            verify(reused > 0, "no row was reused")

            // The tooltip follows the row under the pointer, whatever it showed before.
            const last = list.itemAtIndex(list.count - 1)
            const lastTitle = child(last, "albumTitle")
            mouseMove(lastTitle, 5, lastTitle.height / 2)
            tryVerify(() => tip.visible && tip.text === "Album " + (list.count - 1), 3000)
            mouseMove(child(page, "statusBar"), 5, 5)
            tryVerify(() => !tip.visible)

            while (!list.atYBeginning) {
                list.contentY = Math.max(list.contentY - 150, list.originY)
                wait(5)
            }
            waitForRendering(list)
            const back = list.itemAtIndex(0)
            compare(child(back, "albumTitle").text, "Album 0")
            verify(child(back, "albumDetails").visible)
            tryCompare(child(all(back, "trackLine")[0], "progressText"), "text", "42 %")
            compare(all(all(back, "trackLine")[1], "progressLine").length, 0)
            tryVerify(() => child(back, "coverImage").visible, 5000)
        }

        // The limit applies at once to the running downloads and is not stored.
        function test_simultaneousDownloads() {
            fixture.queue("Album", "pending", ["pending"])
            open()
            compare(page.controller.concurrentDownloads, 2)
            verify(child(page, "limitButton2").Accessible.checked)
            mouseClick(child(page, "limitButton4"))
            compare(page.controller.concurrentDownloads, 4)
            compare(fixture.managerLimit(), 4)
            verify(child(page, "limitButton4").Accessible.checked)
            verify(!child(page, "limitButton2").Accessible.checked)
            // A new page shows the stored value again.
            page.destroy()
            wait(50)
            open()
            compare(page.controller.concurrentDownloads, 2)
        }

        // At the narrowest window every command stays whole in every language: the selector's
        // label on at most two lines (one in Japanese, which has no spaces to wrap at) and the
        // queue commands within the bar, as pictures named by their label where it is long.
        function test_statusBarFits_data() {
            return [
                // English has the room for its labels and keeps them.
                { tag: "English", language: "en", country: "US", labelLines: 2, compact: false },
                { tag: "German", language: "de", country: "DE", labelLines: 2 },
                { tag: "French", language: "fr", country: "FR", labelLines: 2 },
                { tag: "Japanese", language: "ja", country: "JP", labelLines: 1 },
            ]
        }

        function test_statusBarFits(data) {
            verify(locale.setLocale(data.language, data.country))
            fixture.queue("Album", "finished", ["finished"])
            fixture.queue("Second", "downloading", ["downloading"])
            open()
            const commands = child(page, "removeFinishedButton").parent.parent.parent
            verify(commands.contentWidth <= commands.width + 0.5,
                   commands.contentWidth + " wide in " + commands.width)
            const label = findChild(page, "limitButton1").parent.children[1]
            compare(label.lineCount, data.labelLines, label.text)
            verify(!label.truncated, label.text)
            for (const name of ["removeFinishedButton", "clearQueueButton"]) {
                const button = child(page, name)
                if (data.compact !== undefined)
                    compare(button.iconOnly, data.compact, name)
                verify(button.Accessible.name.length > 0 && button.Accessible.name === button.text)
            }
        }

        function test_clearQueue_data() {
            return [
                { tag: "confirmed", button: "clearButton", left: 0 },
                { tag: "cancelled", button: "cancelButton", left: 2 },
            ]
        }

        function test_clearQueue(data) {
            fixture.queue("One", "pending", ["pending"])
            fixture.queue("Two", "idle", ["idle"])
            open()
            // The column titles come with the first album and go with the last.
            verify(child(page, "sortButton").visible)
            const clear = child(page, "clearQueueButton")
            verify(clear.enabled)
            mouseClick(clear)
            tryVerify(() => dialogs.lastDialog !== null && dialogs.lastDialog.opened, 3000)
            mouseClick(child(dialogs.lastDialog.footer, data.button))
            tryCompare(fixture, "running", true)
            tryVerify(() => fixture.queued() === data.left, 5000)
            tryCompare(child(page, "emptyQueue"), "visible", data.left === 0, 3000)
            tryVerify(() => (findChild(page, "sortButton") !== null) === (data.left > 0))
        }

        // Only a queue with finished albums can be emptied of them.
        function test_removeFinished() {
            fixture.queue("Done", "finished", ["finished"])
            fixture.queue("Waiting", "pending", ["pending"])
            open()
            const remove = child(page, "removeFinishedButton")
            verify(remove.enabled)
            mouseClick(remove)
            tryVerify(() => fixture.queued() === 1, 5000)
            tryVerify(() => !remove.enabled)
        }

        // Titles too long or empty keep the row's shape: cut with an ellipsis, the same height.
        function test_unusualTitles() {
            fixture.queue("A".repeat(300), "pending", ["pending"], 1, [], "B".repeat(300))
            fixture.queue("", "pending", ["pending"], 1, [], "")
            fixture.queue("Plain", "pending", ["pending"])
            open()
            const r = rows()
            const title = child(r[0], "albumTitle")
            verify(title.truncated)
            verify(title.width < page.width / 2)
            compare(r[0].height, r[2].height)
            compare(r[1].height, r[2].height)
            // The empty cover square stands in for the missing covers.
            verify(child(r[0], "emptyCover").visible)
            compare(child(r[0], "emptyCover").width, 65)
        }
    }
}
