// The tool's configuration reader against the file the tagging service writes, with values that
// try to break out of their line.

#include "TagConfig.h"
#include "tagging/TagManagerServiceImpl.h"

#include <QtTest>

using tagger::Key;
using vorna::TagValues;

namespace {

TagValues sampleValues()
{
    TagValues v;
    v.path = QStringLiteral("/music/Artist/Album/07 - Song.flac");
    v.albumTitle = QStringLiteral("Album");
    v.albumArtist = QStringLiteral("Album Artist");
    v.artist = QStringLiteral("Artist");
    v.composer = QStringLiteral("Composer");
    v.copyright = QStringLiteral("(C) 2020 Label");
    v.year = QStringLiteral("2020");
    v.discNumber = QStringLiteral("1");
    v.discTotal = QStringLiteral("2");
    v.genre = QStringLiteral("Jazz");
    v.isrc = QStringLiteral("USAB12000001");
    v.title = QStringLiteral("Song");
    v.trackId = QStringLiteral("123456");
    v.trackNumber = QStringLiteral("7");
    v.trackTotal = QStringLiteral("12");
    v.work = QStringLiteral("Work");
    return v;
}

// Maps the field names used in the data rows onto members of v. A row naming any other field fails
// at the QVERIFY, which returns from this void helper before the dereference; the calling test
// runs on with the failure already recorded.
void setField(TagValues& v, const QString& field, const QString& text)
{
    const QHash<QString, QString*> fields = {
        {"artist", &v.artist}, {"title", &v.title},         {"album", &v.albumTitle}, {"genre", &v.genre},
        {"work", &v.work},     {"copyright", &v.copyright}, {"composer", &v.composer},
    };
    QVERIFY(fields.contains(field));
    *fields.value(field) = text;
}

// TagConfig's operator[] gives bytes; fromStdString reads them as UTF-8, so the non-ASCII row
// compares equal only if the bytes survive the file unchanged.
QString value(const tagger::TagConfig& c, Key key)
{
    return QString::fromStdString(c[key]);
}

}  // namespace

// Runs tagger::parseTagConfig on the exact bytes that TagManagerServiceImpl::tagFileContents
// produces. Values must read back unchanged, ambiguous values must be refused, and files of a
// different shape must be rejected.
class TestTagConfig : public QObject {
    Q_OBJECT
private slots:
    // Whatever the values hold, each key reads back exactly what the service wrote for it.
    void readsBackWhatTheServiceWrites_data()
    {
        // field names a member through setField; hostile is the text stored there in place of the
        // sample value.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("hostile");

        QTest::addRow("plain title") << "title" << "Song";
        QTest::addRow("quotes in title") << "title" << "Say \"Hi\" to \"Bob\"";
        QTest::addRow("title ends with a quote") << "title" << "12\"";
        QTest::addRow("title only a quote") << "title" << "\"";
        // The value opens with a line feed and a complete artist line. It must still come back as
        // genre's text and leave artist as the sample.
        QTest::addRow("first key after a line break") << "genre" << "\nartist=\"x\"";
        // artist is written before title, so an artist line inside title's value cannot be the
        // next key. This row parses, unlike the rows in refusesValuesThatCouldSetOtherKeys that
        // name a key that follows.
        QTest::addRow("first key after quote and line break") << "title" << "Song\"\nartist=\"Evil";
        QTest::addRow("earlier keys after quote and line break")
            << "work" << "W\"\nartist=\"a\"\ntitle=\"t\"\nalbum=\"b";
        // A carriage return inside a value is kept as text, even though whole files with CRLF line
        // ends are rejected below.
        QTest::addRow("several lines") << "copyright" << "line 1\nline 2\r\nline 3";
        // Written out, this gives artist="A" followed by a line holding only a quote. The parser
        // must take the later quote as the end, both for the first key here and for the last key
        // in the next row.
        QTest::addRow("quote and line feed ending the first value") << "artist" << "A\"\n";
        QTest::addRow("quote and line feed ending the last value") << "work" << "W\"\n";
        QTest::addRow("non-ASCII") << "artist" << QString::fromUtf8("Björk – Ωμέγα 東京");
        // An empty value is written as composer="" and must read back empty, not missing.
        QTest::addRow("empty") << "composer" << "";
    }

    // Every one of the twenty keys is compared, not only the hostile field, so text that leaks
    // into any other key fails the row.
    void readsBackWhatTheServiceWrites()
    {
        QFETCH(QString, field);
        QFETCH(QString, hostile);

        TagValues v = sampleValues();
        setField(v, field, hostile);

        const QByteArray text = vorna::TagManagerServiceImpl::tagFileContents(v);
        std::string error;
        const auto parsed = tagger::parseTagConfig(std::string_view(text.constData(), size_t(text.size())), &error);
        // An empty result ends the row with the parser's message, so parsed is only dereferenced
        // once it holds a config.
        QVERIFY2(parsed, error.c_str());
        const tagger::TagConfig& c = *parsed;

        QCOMPARE(value(c, Key::Artist), v.artist);
        QCOMPARE(value(c, Key::Title), v.title);
        QCOMPARE(value(c, Key::Album), v.albumTitle);
        QCOMPARE(value(c, Key::Year), v.year);
        // Track and TrackNumber both carry trackNumber, because the file has both a track= and a
        // tracknumber= line.
        QCOMPARE(value(c, Key::Track), v.trackNumber);
        QCOMPARE(value(c, Key::Genre), v.genre);
        // No TagValues field reaches these keys. Comment, EncodedBy and License are always empty,
        // and Picture is always the name folder.jpg.
        QCOMPARE(value(c, Key::Comment), QString());
        QCOMPARE(value(c, Key::AlbumArtist), v.albumArtist);
        QCOMPARE(value(c, Key::Composer), v.composer);
        QCOMPARE(value(c, Key::Copyright), v.copyright);
        QCOMPARE(value(c, Key::DiscNumber), v.discNumber);
        QCOMPARE(value(c, Key::DiscTotal), v.discTotal);
        QCOMPARE(value(c, Key::EncodedBy), QString());
        QCOMPARE(value(c, Key::Isrc), v.isrc);
        QCOMPARE(value(c, Key::License), QString());
        QCOMPARE(value(c, Key::Picture), QStringLiteral("folder.jpg"));
        QCOMPARE(value(c, Key::TrackId), v.trackId);
        QCOMPARE(value(c, Key::TrackNumber), v.trackNumber);
        QCOMPARE(value(c, Key::TrackTotal), v.trackTotal);
        QCOMPARE(value(c, Key::Work), v.work);
    }

    // A value holding a quote, a line feed and the line of a key that follows could be cut in two
    // places and would then set that key; the tool refuses the file instead of guessing.
    void refusesValuesThatCouldSetOtherKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("hostile");

        // Written out, this gives title="Song", a line album="Evil", and then the real album line.
        // Album could start at either line, so the parser must refuse instead of picking one.
        QTest::addRow("next key") << "title" << "Song\"\nalbum=\"Evil";
        QTest::addRow("keys that follow")
            << "album" << "A\"\nyear=\"1999\"\ntrack=\"99\"\ngenre=\"g\"\ncomment=\"c";
        QTest::addRow("keys before its own") << "genre" << "x\"\nyear=\"1999\"\ntrack=\"1\"\ngenre=\"Pop";
        QTest::addRow("its own key") << "title" << "a\"\ntitle=\"b";
        QTest::addRow("last key") << "work" << "W\"\nwork=\"X";
        QTest::addRow("many repetitions")
            << "copyright" << QString("\"\ndiscnumber=\"1").repeated(200);
    }

    void refusesValuesThatCouldSetOtherKeys()
    {
        QFETCH(QString, field);
        QFETCH(QString, hostile);

        TagValues v = sampleValues();
        setField(v, field, hostile);
        const QByteArray text = vorna::TagManagerServiceImpl::tagFileContents(v);
        std::string error;
        QVERIFY(!tagger::parseTagConfig(std::string_view(text.constData(), size_t(text.size())), &error));
        // The word "ambiguous" tells this refusal apart from the shape errors checked in
        // rejectsFilesOfAnotherShape.
        QVERIFY2(QString::fromStdString(error).contains("ambiguous"), error.c_str());
    }

    void rejectsFilesOfAnotherShape_data()
    {
        QTest::addColumn<QByteArray>("text");

        // Each row below breaks one rule of a known-good file: a final line feed, closed quotes,
        // every key in a fixed order, exact key case, quoted values, LF line ends and no leading
        // mark.
        const QByteArray good = vorna::TagManagerServiceImpl::tagFileContents(sampleValues());
        QTest::addRow("empty file") << QByteArray();
        // chopped(1) drops the line feed after work's closing quote. chopped(2) in the next row
        // also drops that quote.
        QTest::addRow("no final line feed") << good.chopped(1);
        QTest::addRow("last value unterminated") << good.chopped(2);
        // "work=\"" is 6 characters, so +6 keeps the text up to the opening quote, and the last
        // line becomes work=" followed by a line feed.
        QTest::addRow("last line cut after its opening quote")
            << good.left(good.lastIndexOf("work=\"") + 6) + "\n";
        // replace works in place, so each row edits its own copy and good stays intact for the
        // later rows.
        QTest::addRow("a key missing") << QByteArray(good).replace("genre=\"Jazz\"\n", "");
        QTest::addRow("two keys swapped")
            << QByteArray(good).replace("artist=\"Artist\"\ntitle=\"Song\"\n", "title=\"Song\"\nartist=\"Artist\"\n");
        // The file spells albumArtist in mixed case, so lowering it must fail: keys are matched
        // case-sensitively.
        QTest::addRow("key spelled in another case") << QByteArray(good).replace("albumArtist=", "albumartist=");
        QTest::addRow("unquoted value") << QByteArray(good).replace("year=\"2020\"", "year=2020");
        QTest::addRow("Windows line ends") << QByteArray(good).replace("\n", "\r\n");
        QTest::addRow("byte order mark") << QByteArray("\xEF\xBB\xBF") + good;
    }

    void rejectsFilesOfAnotherShape()
    {
        QFETCH(QByteArray, text);
        std::string error;
        QVERIFY(!tagger::parseTagConfig(std::string_view(text.constData(), size_t(text.size())), &error));
        // Any error text is accepted here; only its presence is checked.
        QVERIFY(!error.empty());
    }
};

// QTEST_GUILESS_MAIN builds main without a GUI application. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTagConfig)
#include "test_tag_config.moc"
