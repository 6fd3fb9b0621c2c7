/*
 * Checks the fixed table of audio formats: the exact entries and their order, that every call
 * hands back a list of its own, and that byName matches only an exact, case-sensitive name.
 */
#include "model/AudioFormat.h"

#include <QtTest>

using vorna::AudioFormat;

class TestAudioFormat : public QObject {
    Q_OBJECT
private slots:
    void table()
    {
        // Each entry gives name, label, extension and bit rate. Only MP3 and AAC carry a rate,
        // 320, and each CD variant shares its base format's extension.
        const QList<AudioFormat> expected = {
            {"FLAC", "FLAC", "flac", std::nullopt},
            {"ALAC", "ALAC", "m4a", std::nullopt},
            {"AIFF", "AIFF", "aif", std::nullopt},
            {"WAV", "WAV", "wav", std::nullopt},
            {"FLAC CD", "FLAC (CD)", "flac", std::nullopt},
            {"ALAC CD", "ALAC (CD)", "m4a", std::nullopt},
            {"AIFF CD", "AIFF (CD)", "aif", std::nullopt},
            {"WAV CD", "WAV (CD)", "wav", std::nullopt},
            {"WMA", "WMA", "wma", std::nullopt},
            {"MP3", "MP3", "mp3", 320},
            {"AAC", "AAC", "m4a", 320},
        };
        QCOMPARE(AudioFormat::getAudioFormats(), expected);
    }

    void everyCallGivesItsOwnList()
    {
        auto first = AudioFormat::getAudioFormats();
        const auto second = AudioFormat::getAudioFormats();
        QCOMPARE(first, second);
        // Different storage shows the lists are not shared, so changing an entry and dropping the
        // last one in the first copy must not reach later calls.
        QVERIFY(first.constData() != second.constData());
        first[0].extension = QStringLiteral("changed");
        first.removeLast();
        QCOMPARE(AudioFormat::getAudioFormats(), second);
        QCOMPARE(AudioFormat::getAudioFormats()[0].extension, QStringLiteral("flac"));
    }

    void lookupByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("bitRate");  // 0: none
        QTest::newRow("AAC") << "AAC" << true << "m4a" << 320;
        QTest::newRow("ALAC") << "ALAC" << true << "m4a" << 0;
        QTest::newRow("ALAC CD") << "ALAC CD" << true << "m4a" << 0;
        QTest::newRow("MP3") << "MP3" << true << "mp3" << 320;
        // The label "FLAC (CD)" and the lower-case "flac" both miss, so lookup goes by the exact
        // name field.
        QTest::newRow("label is not a name") << "FLAC (CD)" << false << "" << 0;
        QTest::newRow("case matters") << "flac" << false << "" << 0;
        QTest::newRow("OGG") << "OGG" << false << "" << 0;
        QTest::newRow("DSD") << "DSD" << false << "" << 0;
        QTest::newRow("empty") << "" << false << "" << 0;
    }
    void lookupByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(QString, extension);
        QFETCH(int, bitRate);
        const auto f = AudioFormat::byName(name);
        QCOMPARE(f.has_value(), found);
        if (found) {
            QCOMPARE(f->name, name);
            QCOMPARE(f->extension, extension);
            // value_or(0) folds a missing bit rate into the 0 the data rows use for none.
            QCOMPARE(f->bitRate.value_or(0), bitRate);
        }
    }
};

QTEST_GUILESS_MAIN(TestAudioFormat)
#include "test_audio_format.moc"
