pragma ComponentBehavior: Bound
import QtQuick
import Vorna

// What an album line shows expanded: its tracks then its goodies for an album of one CD, or one
// group per CD of two or more tracks (goodies are not listed for those albums).
Column {
    id: content

    required property AwaitingController controller
    required property string albumId
    required property int row
    required property var cdSections
    required property bool showGoodies
    required property var tracks
    required property var goodies
    // Rows exist only while the album is expanded: a long list of collapsed albums costs nothing.
    required property bool shown

    readonly property bool grouped: cdSections.length > 0

    // The slots stay with this line when the list hands it to another album: their rows are
    // rebound to that album's tracks and goodies instead of built anew.
    ListSlot {
        id: trackRows
        source: !content.shown || content.grouped ? null : content.tracks
    }
    ListSlot {
        id: goodieRows
        source: !content.shown || content.grouped || !content.showGoodies ? null : content.goodies
    }

    Repeater {
        model: trackRows
        delegate: ContentRow {
            required property string trackId
            required property int trackNumber
            required property string title
            objectName: "track_" + trackId
            width: content.width
            leading: String(trackNumber)
            text: title
            removeName: qsTrId("a11y_remove_track")
            onRemoveClicked: content.controller.removeTrack(content.albumId, trackId)
        }
    }
    Repeater {
        model: goodieRows
        delegate: ContentRow {
            required property string goodieId
            required property string title
            objectName: "goodie_" + goodieId
            width: content.width
            showFileIcon: true
            text: title
            removeName: qsTrId("a11y_remove_goodie")
            onRemoveClicked: content.controller.removeGoodie(content.albumId, goodieId)
        }
    }
    Repeater {
        model: content.shown && content.grouped ? content.cdSections : null
        delegate: CdGroup {
            required property var modelData
            width: content.width
            controller: content.controller
            albumId: content.albumId
            disc: modelData.disc
            tracks: content.controller.albums.tracks(content.row, modelData.disc)
        }
    }
}
