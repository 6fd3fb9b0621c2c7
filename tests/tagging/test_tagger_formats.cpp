// The tagging tool on every output format: Debian's ffmpeg converts a generated tone with the
// conversion arguments of each format, the service tags the result with the real tool, and TagLib
// (and ffprobe, an independent reader) read the tags back.

#include "LogCapture.h"
#include "TestSupport.h"
#include "core/Globals.h"
#include "tagging/TagManagerServiceImpl.h"

#include <QCoro/QCoroTask>
#include <QtTest>

#include <aifffile.h>
#include <asffile.h>
#include <asfpicture.h>
#include <asftag.h>
#include <attachedpictureframe.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <infotag.h>
#include <mp4coverart.h>
#include <mp4file.h>
#include <mp4tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>
#include <wavfile.h>
#include <xiphcomment.h>

using vorna::TagManagerServiceImpl;
using vorna::TagValues;
using vorna::test::readFile;
using vorna::test::writeFile;

namespace {

// Chooses which TagLib file class readTags opens. It goes through the data table as an int.
enum class Container { Flac, Mp4, Aiff, Wav, Asf, Mpeg };
using Fields = QMap<QString, QString>;

// to8Bit(true) yields UTF-8, which fromStdString decodes as UTF-8, so non-ASCII text survives.
QString qs(const TagLib::String& s)
{
    return QString::fromStdString(s.to8Bit(true));
}

QByteArray qb(const TagLib::ByteVector& v)
{
    return QByteArray(v.data(), qsizetype(v.size()));
}

// "7/12" into its two halves.
void splitPosition(Fields& f, const QString& value, const QString& numberKey, const QString& totalKey)
{
    // "7/12" gives "7" and "12". A value without a slash, or an empty one, leaves the total empty
    // through parts.value(1).
    const QStringList parts = value.split('/');
    f[numberKey] = parts.value(0);
    f[totalKey] = parts.value(1);
}

QString id3Text(TagLib::ID3v2::Tag* tag, const char* id)
{
    const TagLib::ID3v2::FrameList frames = tag->frameList(id);
    // Text of the first frame with this ID, or empty when there is none.
    return frames.isEmpty() ? QString() : qs(frames.front()->toString());
}

QString id3User(TagLib::ID3v2::Tag* tag, const char* description)
{
    auto* frame = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, description);
    // In this frame, field 0 is the description and field 1 the value, so at least two fields are
    // needed.
    return frame && frame->fieldList().size() > 1 ? qs(frame->fieldList()[1]) : QString();
}

// Reads the ID3v2 frames shared by MP3, AIFF and WAV into the same names used for the other
// containers. year() is numeric, so a missing year reads "0" and fails the comparison. When
// several front-cover frames exist, the last one wins.
Fields readId3(TagLib::ID3v2::Tag* tag, QByteArray* cover)
{
    Fields f;
    f["artist"] = id3Text(tag, "TPE1");
    f["title"] = id3Text(tag, "TIT2");
    f["album"] = id3Text(tag, "TALB");
    f["year"] = QString::number(tag->year());
    splitPosition(f, id3Text(tag, "TRCK"), "track", "trackTotal");
    f["genre"] = qs(tag->genre());
    f["albumArtist"] = id3Text(tag, "TPE2");
    f["composer"] = id3Text(tag, "TCOM");
    f["copyright"] = id3Text(tag, "TCOP");
    splitPosition(f, id3Text(tag, "TPOS"), "disc", "discTotal");
    f["isrc"] = id3Text(tag, "TSRC");
    f["work"] = id3Text(tag, "TIT1");
    f["trackId"] = id3User(tag, "VORNA_TRACK_ID");
    for (auto* frame : tag->frameList("APIC")) {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (picture && picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            *cover = qb(picture->picture());
    }
    return f;
}

// Opens the file with its container's TagLib class and maps that container's own keys onto one set
// of names, so a single expectedFields() serves every format. cover receives the picture bytes.
// extra receives container-specific facts: the ID3 version, whether an ID3v1 tag is present, and
// the WAV INFO fields. Each file object is scoped to its case.
Fields readTags(const QString& path, Container container, QByteArray* cover, Fields* extra)
{
    // encodeName gives the local 8-bit form of the path that TagLib's constructors take.
    const QByteArray name = QFile::encodeName(path);
    Fields f;
    switch (container) {
    case Container::Flac: {
        TagLib::FLAC::File file(name.constData());
        // Passing true makes TagLib create an empty comment when the file has none.
        const TagLib::Ogg::FieldListMap map = file.xiphComment(true)->fieldListMap();
        // First value of a key, or empty when the key is absent.
        auto get = [&map](const char* key) { return map.contains(key) ? qs(map[key].front()) : QString(); };
        f = {{"artist", get("ARTIST")},       {"title", get("TITLE")},          {"album", get("ALBUM")},
             {"year", get("DATE")},           {"track", get("TRACKNUMBER")},    {"trackTotal", get("TRACKTOTAL")},
             {"genre", get("GENRE")},         {"albumArtist", get("ALBUMARTIST")}, {"composer", get("COMPOSER")},
             {"copyright", get("COPYRIGHT")}, {"disc", get("DISCNUMBER")},      {"discTotal", get("DISCTOTAL")},
             {"isrc", get("ISRC")},           {"work", get("WORK")},            {"trackId", get("VORNA_TRACK_ID")}};
        for (auto* picture : file.pictureList())
            if (picture->type() == TagLib::FLAC::Picture::FrontCover)
                *cover = qb(picture->data());
        break;
    }
    case Container::Mp4: {
        TagLib::MP4::File file(name.constData());
        TagLib::MP4::Tag* tag = file.tag();
        auto text = [tag](const char* key) {
            return tag->contains(key) ? qs(tag->item(key).toStringList().front()) : QString();
        };
        // trkn and disk hold an integer pair: which 0 is the number and 1 the total.
        auto pair = [tag](const char* key, int which) {
            if (!tag->contains(key))
                return QString();
            const auto p = tag->item(key).toIntPair();
            return QString::number(which == 0 ? p.first : p.second);
        };
        f = {{"artist", text("\xA9" "ART")},    {"title", text("\xA9" "nam")},    {"album", text("\xA9" "alb")},
             {"year", text("\xA9" "day")},      {"track", pair("trkn", 0)},       {"trackTotal", pair("trkn", 1)},
             {"genre", text("\xA9" "gen")},     {"albumArtist", text("aART")},    {"composer", text("\xA9" "wrt")},
             {"copyright", text("cprt")},       {"disc", pair("disk", 0)},        {"discTotal", pair("disk", 1)},
             {"isrc", text("----:com.apple.iTunes:ISRC")},                         {"work", text("\xA9" "wrk")},
             {"trackId", text("----:com.apple.iTunes:VORNA_TRACK_ID")}};
        // Only the first cover in the list is read.
        if (tag->contains("covr"))
            *cover = qb(tag->item("covr").toCoverArtList().front().data());
        break;
    }
    case Container::Mpeg: {
        TagLib::MPEG::File file(name.constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        f = readId3(tag, cover);
        (*extra)["id3version"] = QString::number(tag->header()->majorVersion());
        (*extra)["id3v1"] = file.hasID3v1Tag() ? "present" : "absent";
        break;
    }
    case Container::Aiff: {
        TagLib::RIFF::AIFF::File file(name.constData());
        f = readId3(file.tag(), cover);
        (*extra)["id3version"] = QString::number(file.tag()->header()->majorVersion());
        break;
    }
    case Container::Wav: {
        TagLib::RIFF::WAV::File file(name.constData());
        f = readId3(file.ID3v2Tag(), cover);
        (*extra)["id3version"] = QString::number(file.ID3v2Tag()->header()->majorVersion());
        // The INFO chunk fields are read into extra for the WAV-only checks.
        TagLib::RIFF::Info::Tag* info = file.InfoTag();
        for (const char* id : {"INAM", "IART", "IPRD", "ICRD", "ITRK", "IGNR", "ICOP"})
            (*extra)[id] = qs(info->fieldText(id));
        break;
    }
    case Container::Asf: {
        TagLib::ASF::File file(name.constData());
        TagLib::ASF::Tag* tag = file.tag();
        auto attr = [tag](const char* key) {
            return tag->contains(key) ? qs(tag->attribute(key).front().toString()) : QString();
        };
        f = {{"artist", qs(tag->artist())},         {"title", qs(tag->title())},
             {"album", attr("WM/AlbumTitle")},     {"year", attr("WM/Year")},
             {"trackTotal", attr("TotalTracks")},  {"genre", attr("WM/Genre")},
             {"albumArtist", attr("WM/AlbumArtist")}, {"composer", attr("WM/Composer")},
             {"copyright", qs(tag->copyright())},  {"isrc", attr("WM/ISRC")},
             {"work", attr("WM/ContentGroupDescription")}, {"trackId", attr("VORNA_TRACK_ID")}};
        // WM/TrackNumber is read as an integer, and the total comes from TotalTracks.
        f["track"] = tag->contains("WM/TrackNumber")
                         ? QString::number(tag->attribute("WM/TrackNumber").front().toUInt())
                         : QString();
        // WM/PartOfSet holds text such as "1/2".
        splitPosition(f, attr("WM/PartOfSet"), "disc", "discTotal");
        if (tag->contains("WM/Picture"))
            *cover = qb(tag->attribute("WM/Picture").front().toPicture().picture());
        break;
    }
    }
    return f;
}

// Waits up to 60 s. On a timeout it returns a marker text and leaves *exitCode untouched, so
// callers start from -1 to count that as a failure. A crash also gives -1. The returned text is
// stdout followed by stderr.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("<did not finish>");
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

}  // namespace

// initTestCase makes one source and one cover that every test shares. Each test converts its own
// copy into its own folder, and the real tool from VORNA_TAGGER_ASSET is installed under
// dir_/support.
class TestTaggerFormats : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString source_;
    QString cover_;

    // The title has quotes and non-ASCII text, and the album artist is non-ASCII, so every
    // format's text encoding is exercised.
    TagValues values(const QString& path) const
    {
        TagValues v;
        v.path = path;
        v.albumTitle = QStringLiteral("Kind of Blue");
        v.albumArtist = QString::fromUtf8("坂本龍一 & Grün");
        v.artist = QStringLiteral("Miles Davis Sextet");
        v.composer = QStringLiteral("Bill Evans");
        v.copyright = QStringLiteral("(P) 1959 Columbia");
        v.year = QStringLiteral("1959");
        v.discNumber = QStringLiteral("1");
        v.discTotal = QStringLiteral("2");
        v.genre = QStringLiteral("Jazz");
        v.isrc = QStringLiteral("USSM15900113");
        v.coverFile = cover_;
        v.title = QString::fromUtf8("Blue \"in\" Grün");
        v.trackId = QStringLiteral("4711");
        v.trackNumber = QStringLiteral("7");
        v.trackTotal = QStringLiteral("12");
        v.work = QStringLiteral("Suite");
        return v;
    }

    // The same values as values() under readTags' names, with number and total of track and disc
    // kept apart.
    static Fields expectedFields()
    {
        return {{"artist", "Miles Davis Sextet"},
                {"title", QString::fromUtf8("Blue \"in\" Grün")},
                {"album", "Kind of Blue"},
                {"year", "1959"},
                {"track", "7"},
                {"trackTotal", "12"},
                {"genre", "Jazz"},
                {"albumArtist", QString::fromUtf8("坂本龍一 & Grün")},
                {"composer", "Bill Evans"},
                {"copyright", "(P) 1959 Columbia"},
                {"disc", "1"},
                {"discTotal", "2"},
                {"isrc", "USSM15900113"},
                {"work", "Suite"},
                {"trackId", "4711"}};
    }

    // Converts the source like the conversion step does: -i, source, -loglevel info, -y, the
    // format's arguments, the output.
    QString convert(const QString& folder, const QString& fileName, const QStringList& formatArguments)
    {
        // Each row writes into a folder of its own, which may not exist yet.
        QDir().mkpath(folder);
        const QString out = folder + "/" + fileName;
        int code = -1;
        const QString output = run("ffmpeg", QStringList{"-i", source_, "-loglevel", "info", "-y"} + formatArguments + QStringList{out}, &code);
        // Only warns. The callers find a failed conversion through the file size or a failing tag
        // step.
        if (code != 0 || !QFileInfo::exists(out))
            qWarning("%s", qPrintable(output));
        return out;
    }

private slots:
    void initTestCase()
    {
        // Fails at once with a clear message instead of in each row.
        QVERIFY2(!QStandardPaths::findExecutable("ffmpeg").isEmpty(), "Debian's ffmpeg is needed");
        QVERIFY(dir_.isValid());
        // Set before any service is built, so the tool is installed inside the temporary folder.
        vorna::supportDirectoryPath = dir_.path() + "/support";

        // A 24-bit, 48 kHz source like the store's downloads.
        source_ = dir_.path() + "/source.flac";
        int code = -1;
        // A one-second 440 Hz tone at 48,000 Hz, encoded as FLAC with 32-bit sample format.
        run("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=48000",
                       "-c:a", "flac", "-sample_fmt", "s32", source_},
            &code);
        QCOMPARE(code, 0);

        // A real JPEG, padded past 64 KiB so that the WMA picture needs more than one ASF
        // attribute record can hold.
        const QString jpeg = dir_.path() + "/small.jpg";
        // A single 64×64 frame gives a JPEG with real image data.
        run("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "color=c=blue:s=64x64", "-frames:v", "1", jpeg}, &code);
        QCOMPARE(code, 0);
        cover_ = dir_.path() + "/original/folder.jpg";
        // The padding is 102,400 bytes, above 65,535. The name is folder.jpg in an "original"
        // folder, like a store download's cover.
        writeFile(cover_, readFile(jpeg) + QByteArray(100 * 1024, '\0'));
    }

    void tagsEveryOutputFormat_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("container");

        // Turns the enum into the int that the column holds.
        const auto c = [](Container k) { return int(k); };
        // With no arguments, ffmpeg picks the codec from the extension.
        QTest::addRow("FLAC") << "flac" << QStringList{} << c(Container::Flac);
        QTest::addRow("ALAC") << "m4a" << QStringList{"-c:v", "copy", "-c:a", "alac"} << c(Container::Mp4);
        QTest::addRow("AIFF") << "aif" << QStringList{"-c:a", "pcm_s24be"} << c(Container::Aiff);
        QTest::addRow("WAV") << "wav" << QStringList{"-c:a", "pcm_s24le", "-ar", "0"} << c(Container::Wav);
        QTest::addRow("FLAC CD") << "flac" << QStringList{"-c:a", "flac", "-sample_fmt", "s16", "-ar", "44100"}
                                 << c(Container::Flac);
        QTest::addRow("ALAC CD") << "m4a"
                                 << QStringList{"-c:v", "copy", "-c:a", "alac", "-sample_fmt", "s16p", "-ar", "44100"}
                                 << c(Container::Mp4);
        QTest::addRow("AIFF CD") << "aif" << QStringList{"-c:a", "pcm_s16be", "-sample_fmt", "s16", "-ar", "44100"}
                                 << c(Container::Aiff);
        QTest::addRow("WAV CD") << "wav" << QStringList{"-c:a", "pcm_s16le", "-ar", "44100"} << c(Container::Wav);
        QTest::addRow("WMA") << "wma" << QStringList{} << c(Container::Asf);
        QTest::addRow("MP3") << "mp3" << QStringList{"-b:a", "320k"} << c(Container::Mpeg);
        QTest::addRow("AAC") << "m4a" << QStringList{"-b:a", "320k", "-c:a", "aac"} << c(Container::Mp4);
    }

    void tagsEveryOutputFormat()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, arguments);
        QFETCH(int, container);

        // Each row gets a folder named after its data tag, e.g. ".../FLAC CD", so rows cannot
        // overwrite each other.
        const QString folder = dir_.path() + "/" + QTest::currentDataTag();
        const QString audio = convert(folder, "07 - Blue in Green." + extension, arguments);
        QVERIFY(QFileInfo(audio).size() > 0);

        TagManagerServiceImpl service;
        service.setAssetPath(qEnvironmentVariable("VORNA_TAGGER_ASSET"));
        vorna::test::LogCapture log;
        // On failure the whole log becomes the message.
        QVERIFY2(QCoro::waitFor(service.writeTags(values(audio))), qPrintable(log.lines().join('\n')));
        // Neither the configuration nor the tool's working copy stays behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"07 - Blue in Green." + extension, "folder.jpg"}));

        QByteArray cover;
        Fields extra;
        const Fields fields = readTags(audio, Container(container), &cover, &extra);
        // QMap equality also needs the same key set, so a missing or extra name fails.
        QCOMPARE(fields, expectedFields());
        // The embedded picture must match the padded cover byte for byte.
        QCOMPARE(cover, readFile(cover_));

        switch (Container(container)) {
        case Container::Mpeg:
            QCOMPARE(extra["id3v1"], QStringLiteral("absent"));
            // MP3 also gets the ID3 version check of the AIFF case.
            Q_FALLTHROUGH();
        case Container::Aiff:
            // ID3v2.3 is expected, not 2.4.
            QCOMPARE(extra["id3version"], QStringLiteral("3"));
            break;
        case Container::Wav:
            QCOMPARE(extra["id3version"], QStringLiteral("3"));
            // The INFO list that Windows Explorer reads (Latin-1 text).
            QCOMPARE(extra["INAM"], QString::fromUtf8("Blue \"in\" Grün"));
            QCOMPARE(extra["IART"], QStringLiteral("Miles Davis Sextet"));
            QCOMPARE(extra["IPRD"], QStringLiteral("Kind of Blue"));
            QCOMPARE(extra["ICRD"], QStringLiteral("1959"));
            QCOMPARE(extra["ITRK"], QStringLiteral("7"));
            QCOMPARE(extra["IGNR"], QStringLiteral("Jazz"));
            QCOMPARE(extra["ICOP"], QStringLiteral("(P) 1959 Columbia"));
            break;
        default:
            break;
        }

        // ffprobe reads what TagLib wrote, and the audio is still there.
        int code = -1;
        // Prints the title and artist tags and each stream's codec_type, one per line without
        // section wrappers.
        const QString probe = run("ffprobe", {"-v", "error", "-show_entries", "format_tags=title,artist:stream=codec_type",
                                              "-of", "default=nw=1", audio},
                                  &code);
        QCOMPARE(code, 0);
        // (Vorbis comment names come out in capitals.)
        QVERIFY2(probe.contains(QString::fromUtf8("TAG:title=Blue \"in\" Grün"), Qt::CaseInsensitive), qPrintable(probe));
        QVERIFY2(probe.contains("TAG:artist=Miles Davis Sextet", Qt::CaseInsensitive), qPrintable(probe));
        // The tagged file still has its audio stream.
        QVERIFY2(probe.contains("codec_type=audio"), qPrintable(probe));
    }

    // A FLAC picture block has a 24-bit length: a larger cover is left out with a note, and the
    // rest of the tags are still written.
    void coverTooLargeForFlacIsSkipped()
    {
        const QString folder = dir_.path() + "/oversized";
        const QString audio = convert(folder, "07 - Blue in Green.flac", {});
        const QString bigCover = dir_.path() + "/big/folder.jpg";
        // 17 MiB of padding makes 17,825,792 bytes, above the 16,777,215 that a 24-bit length can
        // hold.
        writeFile(bigCover, readFile(cover_) + QByteArray(17 * 1024 * 1024, '\0'));
        TagValues v = values(audio);
        v.coverFile = bigCover;

        TagManagerServiceImpl service;
        service.setAssetPath(qEnvironmentVariable("VORNA_TAGGER_ASSET"));
        vorna::test::LogCapture log;
        // Tagging still succeeds without the cover.
        QVERIFY(QCoro::waitFor(service.writeTags(v)));
        QVERIFY(log.contains("Cover skipped"));

        QByteArray cover;
        Fields extra;
        QCOMPARE(readTags(audio, Container::Flac, &cover, &extra), expectedFields());
        // No front cover is read back.
        QVERIFY(cover.isEmpty());
    }

    // Through the real tool: a line break cannot give the title's text to another key, and a value
    // that would make the file ambiguous is refused, leaving the file as it was.
    void hostileTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("tagged");
        // Without a quote the line break stays inside title, which reads back with the break. The
        // second row closes the quote before the album line, so the file is ambiguous and
        // writeTags returns false.
        QTest::addRow("line break and the first key") << "Blue\nartist=\"Evil\"" << true;
        QTest::addRow("quote, line break and the next key") << "Blue\"\nalbum=\"Evil" << false;
    }

    void hostileTitle()
    {
        QFETCH(QString, title);
        QFETCH(bool, tagged);
        // A folder per row, so the refused row starts from an untagged file.
        const QString audio = convert(dir_.path() + "/hostile/" + QTest::currentDataTag(), "07 - Blue in Green.flac", {});
        TagValues v = values(audio);
        v.title = title;

        TagManagerServiceImpl service;
        service.setAssetPath(qEnvironmentVariable("VORNA_TAGGER_ASSET"));
        vorna::test::LogCapture log;
        QCOMPARE(QCoro::waitFor(service.writeTags(v)), tagged);

        QByteArray cover;
        Fields extra;
        const Fields fields = readTags(audio, Container::Flac, &cover, &extra);
        if (tagged) {
            Fields expected = expectedFields();
            expected["title"] = title;
            QCOMPARE(fields, expected);
        } else {
            QVERIFY2(log.contains("ambiguous"), qPrintable(log.lines().join('\n')));
            // The freshly converted file had no artist or album, so empty values show that the
            // tool wrote nothing.
            QCOMPARE(fields["artist"], QString());
            QCOMPARE(fields["album"], QString());
        }
    }

    // A file the tool cannot read fails the tagging with the tool's reason in the log.
    void damagedFileFails()
    {
        // 4096 'x' bytes with a .flac name, which TagLib cannot open as FLAC.
        const QString audio = dir_.path() + "/damaged/07 - Blue in Green.flac";
        writeFile(audio, QByteArray(4096, 'x'));
        TagManagerServiceImpl service;
        service.setAssetPath(qEnvironmentVariable("VORNA_TAGGER_ASSET"));
        vorna::test::LogCapture log;
        QVERIFY(!QCoro::waitFor(service.writeTags(values(audio))));
        // The log line names the track by its file name, not its full path.
        QVERIFY2(log.contains("SEVERE TagManagerService - Could not write tags into 07 - Blue in Green.flac"),
                 qPrintable(log.lines().join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestTaggerFormats)
#include "test_tagger_formats.moc"
