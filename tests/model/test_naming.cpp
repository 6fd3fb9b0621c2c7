/*
 * Tests the naming rules that turn album and track fields into folders and file names. replaceTags
 * fills a template whose pieces are split by "|", with tags written as #name# and the rest
 * literal, and cleans each value. destinationFolderPath puts the result under a base folder,
 * downloadFolderPath adds an original folder, and trackFileName shortens a name to fit its folder.
 * joinPath joins paths by Windows rules, and getValidFilename and goodieFileName clean goodie
 * names. The last test feeds hostile values through every template and checks that each path stays
 * inside its base and holds no level Windows treats specially.
 */
#include "model/AlbumModel.h"
#include "model/Naming.h"
#include "model/TrackModel.h"

#include <QDir>
#include <QtTest>

using namespace vorna;
using namespace vorna::naming;

namespace {

// Artist, album and disc, each followed by a slash, so a folder path ends in "/". Without a track,
// the disc tag and its slash drop out, as the no track row shows.
const QString kFolders = QStringLiteral("#artist_name#|/|#album_title#|/|#track_disc#|/|");
// Number, dash, work, a colon piece that the cleaning removes, title, then the version in
// brackets. Track 12 with work Suite No. 3, title Aria and version Remastered gives 12-Suite No.
// 3Aria (Remastered). With no version, the space and brackets drop out too.
const QString kFiles = QStringLiteral("#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|");

AlbumModel album(std::optional<QString> artist, const QString& title)
{
    AlbumModel a;
    a.artist = std::move(artist);
    a.title = title;
    return a;
}

// Disc defaults to 1, so even a one-disc album gets a disc folder "1/" whenever a track is given.
TrackModel track(int number, const QString& title, std::optional<QString> work = std::nullopt,
                 std::optional<QString> version = std::nullopt, std::optional<qint64> disc = 1)
{
    TrackModel t;
    t.trackNumber = number;
    t.trackOriginalTitle = title;
    t.trackWork = std::move(work);
    t.trackVersion = std::move(version);
    t.trackDisc = disc;
    return t;
}

// What the download service does for a track: folder, "original" folder, file name.
struct TrackPaths {
    QString albumFolder, trackFolder, downloadFolder, fileName;
};

// The album folder is built with no track and the track folder with one, so only the second holds
// the disc level. The name is filled and given its extension, and only then shortened against the
// download folder it will sit in.
TrackPaths pathsFor(const QString& base, const QString& folders, const QString& files, const AlbumModel& a,
                    const TrackModel& t, const QString& extension)
{
    TrackPaths p;
    p.albumFolder = destinationFolderPath(base, folders, a, nullptr);
    p.trackFolder = destinationFolderPath(base, folders, a, &t);
    p.downloadFolder = downloadFolderPath(p.albumFolder);
    p.fileName = trackFileName(replaceTags(files, a, &t) + extension, p.downloadFolder);
    return p;
}

}  // namespace

class TestNaming : public QObject {
    Q_OBJECT
private slots:
    void workedExamples()
    {
        const auto a = album(QStringLiteral("The Band"), QStringLiteral("Live: At Home (Deluxe)"));
        const auto t = track(3, QStringLiteral("Intro?"));
        const auto p = pathsFor(QStringLiteral("D:/Music"), kFolders, kFiles, a, t, QStringLiteral(".flac"));
        // The colon goes from the title, but the bracketed Deluxe stays; the slash from the
        // template closes the path.
        QCOMPARE(p.albumFolder, QStringLiteral("D:/Music/The Band/Live At Home (Deluxe)/"));
        QCOMPARE(p.downloadFolder, QStringLiteral("D:/Music/The Band/Live At Home (Deluxe)/original"));
        QCOMPARE(p.trackFolder, QStringLiteral("D:/Music/The Band/Live At Home (Deluxe)/1/"));
        // The question mark is removed, and the missing work and version leave no colon, space or
        // brackets behind.
        QCOMPARE(p.fileName, QStringLiteral("3-Intro.flac"));

        const auto t12 = track(12, QStringLiteral("Aria"), QStringLiteral("Suite No. 3"), QStringLiteral("Remastered"));
        QCOMPARE(replaceTags(kFiles, a, &t12) + ".flac", QStringLiteral("12-Suite No. 3Aria (Remastered).flac"));
    }

    void replacesTags_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QString>("artist");  // "<none>": no artist at all
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withTrack");
        QTest::addColumn<QString>("expected");
        // The rows expect the following cleaning. A slash inside a value is removed, so it cannot
        // add a level. An apostrophe or a backslash becomes a space. Trailing dots go, as do
        // brackets, braces, angles, star and quote. Values are trimmed, and a leading dash is
        // dropped. A missing artist becomes Unknown artist, while an empty one stays empty. Runs
        // such as _- shrink to their first character.
        QTest::newRow("slash in artist") << kFolders << "AC/DC" << "Back In Black" << false << "ACDC/Back In Black/";
        QTest::newRow("apostrophe and dots") << kFolders << "Queen" << "Don't Stop..." << false << "Queen/Don t Stop/";
        QTest::newRow("single disc still 1") << kFolders << "X" << "Y" << true << "X/Y/1/";
        QTest::newRow("no track") << kFolders << "X" << "Y" << false << "X/Y/";
        QTest::newRow("no artist") << kFolders << "<none>" << "Y" << false << "Unknown artist/Y/";
        QTest::newRow("empty artist") << kFolders << "" << "Y" << false << "/Y/";
        QTest::newRow("artist trimmed") << kFolders << "  X  " << "Y" << false << "X/Y/";
        QTest::newRow("brackets and pipes") << "#album_title#" << "X" << "a[]b{}c<d>e*f\"g" << false << "abcdefg";
        QTest::newRow("backslash to space") << "#album_title#" << "X" << "a\\b" << false << "a b";
        QTest::newRow("underscore separators") << "#album_title#|_|:|x|_|-|y" << "X" << "T" << false << "T_x_y";
        QTest::newRow("leading dash dropped") << "-|#album_title#" << "X" << "T" << false << "T";
        // The row expects three slashes in a literal to come out as two.
        QTest::newRow("triple slash halves") << "#album_title#|///|x" << "X" << "T" << false << "T//x";
        QTest::newRow("file name no work") << kFiles << "X" << "A:B" << true << "1-AB";
    }
    void replacesTags()
    {
        QFETCH(QString, tmpl);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(bool, withTrack);
        QFETCH(QString, expected);
        const auto a = album(artist == "<none>" ? std::nullopt : std::optional<QString>(artist), title);
        const auto t = track(1, title);
        QCOMPARE(replaceTags(tmpl, a, withTrack ? &t : nullptr), expected);
    }

    void destinationFolders()
    {
        const auto a = album(QStringLiteral(""), QStringLiteral("Title"));
        const auto t = track(1, QStringLiteral("x"));
        // An empty artist leaves a leading "/", which must not restart the path at the drive's root.
        QCOMPARE(destinationFolderPath(QStringLiteral("D:/Music"), kFolders, a, &t), QStringLiteral("D:/Music/Title/1/"));

        // Without a trailing "/" in the template the folders still join cleanly.
        const auto b = album(QStringLiteral("Band"), QStringLiteral("Title"));
        const QString noSlash = QStringLiteral("#artist_name#|/|#album_title#");
        // A base written with backslashes comes back with forward slashes.
        const auto p = pathsFor(QStringLiteral("D:\\Music"), noSlash, kFiles, b, t, QStringLiteral(".mp3"));
        QCOMPARE(p.albumFolder, QStringLiteral("D:/Music/Band/Title"));
        QCOMPARE(p.downloadFolder, QStringLiteral("D:/Music/Band/Title/original"));
        // Track 1 titled x with no work or version gives 1-x plus the .mp3 extension.
        QCOMPARE(joinPath(p.downloadFolder, p.fileName), QStringLiteral("D:/Music/Band/Title/original/1-x.mp3"));
    }

    void joinsWithWindowsRules_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("joined");
        // joinPath writes every separator as "/" and never doubles one. An empty part vanishes,
        // and an absolute second part replaces the first. A root-relative second part is resolved
        // against the first part's drive or network share.
        QTest::newRow("backslashes") << "C:\\Music\\Album" << "folder.jpg" << "C:/Music/Album/folder.jpg";
        QTest::newRow("trailing slash") << "D:/Music/" << "a" << "D:/Music/a";
        QTest::newRow("trailing backslash") << "D:\\Music\\" << "a\\b" << "D:/Music/a/b";
        QTest::newRow("empty first") << "" << "a\\b" << "a/b";
        QTest::newRow("empty second") << "D:\\x" << "" << "D:/x";
        QTest::newRow("absolute second") << "D:/Music" << "E:\\x" << "E:/x";
        QTest::newRow("root-relative keeps drive") << "D:/Music" << "/x" << "D:/x";
        QTest::newRow("root-relative on share") << "\\\\srv\\share\\m" << "\\x" << "//srv/share/x";
        QTest::newRow("unix style base") << "/home/u/Music" << "a" << "/home/u/Music/a";
    }
    void joinsWithWindowsRules()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, joined);
        QCOMPARE(joinPath(a, b), joined);
    }

    void goodieNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("valid");
        // getValidFilename removes only an adjacent <> pair and leaves lone angles. It drops
        // colon, question mark, slashes, quotes, star, pipe and a leading dash, shrinks separator
        // runs, and keeps spaces. A name made only of dots and slashes becomes "_". A reserved
        // device stem of any case gets a leading "_", but a longer word that merely begins with
        // one does not.
        QTest::newRow("pair removed") << "Book<>let.pdf" << "Booklet.pdf";
        QTest::newRow("lone angles stay") << "a<b>c.pdf" << "a<b>c.pdf";
        QTest::newRow("colon and question") << "Booklet: Vol 1?.pdf" << "Booklet Vol 1.pdf";
        QTest::newRow("slashes") << "a/b\\c.pdf" << "abc.pdf";
        QTest::newRow("leading dash") << "-x.pdf" << "x.pdf";
        QTest::newRow("separators") << "a--b_-c_:d.pdf" << "a-b_c_d.pdf";
        QTest::newRow("quotes and star") << "\"a*b\"|.pdf" << "ab.pdf";
        QTest::newRow("spaces kept") << " a .pdf" << " a .pdf";
        QTest::newRow("dot-dot") << ".." << "_";
        QTest::newRow("dot") << "." << "_";
        QTest::newRow("dots through slashes") << "./." << "_";
        QTest::newRow("device name") << "CON.pdf" << "_CON.pdf";
        QTest::newRow("device name lower case") << "lpt1" << "_lpt1";
        QTest::newRow("not a device") << "CONCERT.pdf" << "CONCERT.pdf";
    }
    void goodieNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, valid);
        QCOMPARE(getValidFilename(name), valid);
    }

    void goodieFileNames_data()
    {
        QTest::addColumn<QString>("description");  // "-" for none
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("fileName");
        // A description gives the name and the address gives the extension, whose case is kept.
        // With no description at all, the last segment of the address is used. An empty or
        // cleaned-away description falls back to goodie plus the position, and so does an address
        // ending in "/".
        QTest::newRow("description and extension") << "Digital Booklet" << "//static.example/x/b.pdf" << 1
                                                    << "Digital Booklet.pdf";
        QTest::newRow("no description") << "-" << "https://cdn.example/x/notes.txt" << 2 << "notes.txt";
        QTest::newRow("cleaned") << "Liner: notes?" << "//cdn.example/y/c.PDF" << 1 << "Liner notes.PDF";
        QTest::newRow("no description, address ends in /") << "-" << "https://cdn.example/x/" << 3 << "goodie3";
        QTest::newRow("empty description") << "" << "https://cdn.example/x/b.pdf" << 4 << "goodie4.pdf";
        QTest::newRow("empty description, address ends in /") << "" << "https://cdn.example/x/" << 2 << "goodie2";
        QTest::newRow("description cleaned away") << "???" << "https://cdn.example/x/b.pdf" << 6 << "goodie6.pdf";
    }
    void goodieFileNames()
    {
        QFETCH(QString, description);
        QFETCH(QString, url);
        QFETCH(int, position);
        QFETCH(QString, fileName);
        const std::optional<QString> d = description == "-" ? std::nullopt : std::optional<QString>(description);
        const QString name = goodieFileName(d, url, position);
        QCOMPARE(name, fileName);
        // In every row the name must not be empty.
        QVERIFY(!name.isEmpty());
    }

    void fileNameLengthRule_data()
    {
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        // Across the rows, a thirty-character name is kept whole while the folder has at most 226
        // characters. Past that, the head keeps 248 minus the folder length in characters: 8 at
        // 240, 21 at 227 and none at 248. The head is followed by (...) and the whole extension.
        const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxy.flac");
        QTest::newRow("240 + 30") << 240 << thirty << "abcdefgh(...).flac";
        QTest::newRow("226 + 30 fits") << 226 << thirty << thirty;
        QTest::newRow("227 + 30") << 227 << thirty << "abcdefghijklmnopqrstu(...).flac";
        QTest::newRow("248 leaves no head") << 248 << thirty << "(...).flac";
        // With no extension the head is still 8 at 240 and simply ends in (...). In the next row,
        // at 241, a head of 7 would end inside the emoji's surrogate pair, so only the six letters
        // before it are kept.
        QTest::newRow("no extension") << 240 << QStringLiteral("abcdefghijklmnopqrstuvwxyzABCD") << "abcdefgh(...)";
        // The cut would fall between the halves of a character outside the BMP.
        QTest::newRow("surrogate pair") << 241 << (QStringLiteral("abcdef") + QString::fromUcs4(U"\U0001F3B5")
                                                   + QStringLiteral("ghijklmnopqrstuvw.flac"))
                                        << "abcdef(...).flac";
    }
    void fileNameLengthRule()
    {
        QFETCH(int, folderLength);
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        // The folder is D:/ padded with f characters to exactly the length the row names.
        const QString folder = QStringLiteral("D:/") + QString(folderLength - 3, QLatin1Char('f'));
        QCOMPARE(folder.size(), folderLength);
        QCOMPARE(trackFileName(name, folder), fileName);
    }

    // Titles and artists come from the store; none of them may move a file outside the folder the
    // user chose, or onto a device.
    void hostileValuesStayInsideTheBase()
    {
        const QStringList values = {QStringLiteral(".."),
                                    QStringLiteral("."),
                                    QStringLiteral("../../etc"),
                                    QStringLiteral("CON"),
                                    QStringLiteral("nul.txt"),
                                    QStringLiteral("COM1"),
                                    QStringLiteral("a/../../b"),
                                    QStringLiteral("..\\..\\x"),
                                    QStringLiteral("\\\\server\\share"),
                                    QStringLiteral("C:\\Windows"),
                                    QStringLiteral("/"),
                                    QStringLiteral(""),
                                    QStringLiteral("?"),
                                    QStringLiteral(". ."),
                                    QStringLiteral("...."),
                                    QStringLiteral("Vol."),
                                    QStringLiteral("x/.."),
                                    QStringLiteral("Normal")};
        const QStringList folderTemplates = {kFolders, QStringLiteral("/|#artist_name#|/|#album_title#"),
                                             QStringLiteral("#album_title#|/|#artist_name#|/|/|/|#track_title#")};
        const QStringList fileTemplates = {kFiles, QStringLiteral("#track_title#"),
                                           QStringLiteral("/|#track_work#|/|#track_title#")};
        const QStringList bases = {QStringLiteral("D:/Music"), QStringLiteral("/home/user/Music")};
        const QStringList extensions = {QStringLiteral(".flac"), QString()};

        // Two bases, 18 artists, 18 titles, three folder templates, three file templates and two
        // extensions make 11,664 path sets, each checked at least three times. The floor of 10,000
        // checks shows the loops really ran.
        int checked = 0;
        QString firstFault;
        // A path passes when, after cleanPath resolves any dot levels, it starts with the cleaned
        // base and a slash, or equals the base where that is allowed. Every level after the base
        // must also not be . or .., must not end in a dot or space, and must not have CON, NUL or
        // COM1 as its stem in any case. Only the first fault is kept, so the failure names one
        // path.
        auto check = [&](const QString& base, const QString& path, bool mayBeBaseItself) {
            ++checked;
            const QString cleanBase = QDir::cleanPath(base);
            const QString clean = QDir::cleanPath(path);
            const bool inside = clean.startsWith(cleanBase + QLatin1Char('/')) || (mayBeBaseItself && clean == cleanBase);
            if (!inside && firstFault.isEmpty())
                firstFault = QStringLiteral("%1 leaves %2").arg(path, base);
            for (const QString& segment : path.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                const QString stem = segment.section(QLatin1Char('.'), 0, 0).toUpper();
                const bool bad = segment == "." || segment == ".." || segment.endsWith(QLatin1Char('.'))
                    || segment.endsWith(QLatin1Char(' ')) || stem == "CON" || stem == "NUL" || stem == "COM1";
                if (bad && firstFault.isEmpty())
                    firstFault = QStringLiteral("unsafe level \"%1\" in %2").arg(segment, path);
            }
        };

        for (const QString& base : bases) {
            for (const QString& v : values) {
                for (const QString& w : values) {
                    const auto a = album(v, w);
                    // v fills the artist, the track title and the version, while w fills the album
                    // title and the work, so each hostile text reaches several tags at once.
                    const auto t = track(1, v, w, v);
                    for (const QString& folders : folderTemplates) {
                        for (const QString& files : fileTemplates) {
                            for (const QString& ext : extensions) {
                                const auto p = pathsFor(base, folders, files, a, t, ext);
                                // Without any value a template may name the base folder itself.
                                check(base, p.albumFolder, true);
                                check(base, p.trackFolder, true);
                                // The original folder sits one level below the album folder, so it
                                // may never be the base itself.
                                check(base, p.downloadFolder, false);
                                // An empty name names no file (and the getters then give no path).
                                if (!p.fileName.isEmpty()) {
                                    check(base, joinPath(p.downloadFolder, p.fileName), false);
                                    check(base, joinPath(p.trackFolder, p.fileName), false);
                                }
                            }
                        }
                        // The goodies folder is derived from the output folder, so the copy gets
                        // one built from the same template. A goodie name that the cleaning
                        // empties is skipped.
                        AlbumModel withFolder = a;
                        withFolder.outputFolder = destinationFolderPath(base, folders, a, nullptr);
                        const QString goodie = getValidFilename(v + w);
                        if (!goodie.isEmpty())
                            check(base, joinPath(withFolder.goodiesFolder(), goodie), false);
                    }
                }
            }
        }
        QVERIFY2(firstFault.isEmpty(), qPrintable(firstFault));
        QVERIFY(checked > 10000);

        // Names Windows would shorten are stored as Windows will hold them.
        const auto vol = album(QStringLiteral("Band."), QStringLiteral("Vol."));
        // Trailing dots are stripped from Band. and Vol., .. becomes _, and CON becomes _CON.
        QCOMPARE(destinationFolderPath(QStringLiteral("D:/M"), kFolders, vol, nullptr), QStringLiteral("D:/M/Band/Vol/"));
        QCOMPARE(destinationFolderPath(QStringLiteral("D:/M"), kFolders, album(QStringLiteral(".."), QStringLiteral("CON")),
                                       nullptr),
                 QStringLiteral("D:/M/_/_CON/"));
    }
};

QTEST_GUILESS_MAIN(TestNaming)
#include "test_naming.moc"
