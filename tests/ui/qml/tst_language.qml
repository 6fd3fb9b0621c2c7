import QtQuick
import QtTest
import Vorna
import VornaTest

// A language chosen while the window is open shows at once on texts already on screen, a
// regional file overrides only its own texts, and an unknown language falls back to English.
Item {
    id: root
    width: 400
    height: 200

    LocaleProbe { id: locale }

    Text { id: shared; text: qsTrId("splash_label") }
    Text { id: regional; text: qsTrId("copyright_title") }

    TestCase {
        name: "Language"
        when: windowShown

        property string englishShared
        property string englishRegional
        property string frenchRegional

        function initTestCase() {
            locale.setLocale("en", "US")
            englishShared = shared.text
            englishRegional = regional.text
            verify(englishShared.length > 0 && englishShared !== "splash_label")
        }

        function cleanupTestCase() {
            locale.setLocale("en", "US")
        }

        function test_switch_data() {
            return [
                { tag: "German", language: "de", country: "DE", complete: true, sharedEnglish: false },
                { tag: "Japanese", language: "ja", country: "JP", complete: true, sharedEnglish: false },
                { tag: "unknown language", language: "zz", country: "ZZ", complete: false, sharedEnglish: true },
                { tag: "deprecated Hebrew code", language: "iw", country: "IL", complete: false, sharedEnglish: true },
            ]
        }

        function test_switch(data) {
            compare(locale.setLocale(data.language, data.country), data.complete)
            compare(shared.text === englishShared, data.sharedEnglish, shared.text)
            locale.setLocale("en", "US")
            compare(shared.text, englishShared)
        }

        function test_regionalOverride() {
            locale.setLocale("fr", "FR")
            const french = regional.text
            const frenchShared = shared.text
            verify(french !== englishRegional)
            locale.setLocale("fr", "CA")
            verify(regional.text !== french, "fr-CA keeps the French text: " + french)
            compare(shared.text, frenchShared)
        }
    }
}
