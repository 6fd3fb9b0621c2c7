// Token cutting and the naming of every file of an album from hostile store values. Whatever the
// values, every path stays inside the base folder the user chose: no level that climbs (".."),
// no root or drive that restarts the path, no device name; on Windows rules as well as here.
//
// Lines: artist, album title, album version, track title, track work, track version, disc,
// number, goodie description, goodie address, a folder template (empty: the default), a file
// template (empty: the default), then the vrndl:// link (the rest).

#include "FuzzSupport.h"

#include "core/TokenUrl.h"
#include "model/AlbumModel.h"
#include "model/ModelError.h"
#include "model/Naming.h"
#include "model/Settings.h"
#include "model/TrackModel.h"

using namespace vorna;
using vorna::fuzz::check;

namespace {

const QString kBases[] = {QStringLiteral("C:/Users/alice/Music"), QStringLiteral("/home/alice/Music"),
                          QStringLiteral("\\\\server\\share\\Music"), QStringLiteral("D:/")};

bool isDeviceName(QString segment)
{
    // Windows opens a device for these names, whatever follows the first dot.
    segment = segment.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(segment))
        return true;
    return segment.size() == 4 && (segment.startsWith(QLatin1String("COM")) || segment.startsWith(QLatin1String("LPT")))
        && ((segment[3] >= QLatin1Char('0') && segment[3] <= QLatin1Char('9')) || segment[3] == QChar(0x00B9) || segment[3] == QChar(0x00B2)
            || segment[3] == QChar(0x00B3));
}

void inside(const QString& base, const QString& path, const char* what)
{
    const QString normalBase = QString(base).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString detail = QString::fromLatin1(what) + QStringLiteral(": ") + path;
    check(path.startsWith(normalBase), "a path left its base folder", detail);
    const QString rest = path.mid(normalBase.size());
    check(!rest.contains(QLatin1Char('\\')), "a backslash survived", detail);
    check(!rest.contains(QLatin1Char(':')), "a drive or stream name in a path", detail);
    check(rest.isEmpty() || normalBase.endsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('/')),
          "a path continues the base folder's own name", detail);
    for (const QString& segment : rest.split(QLatin1Char('/'))) {
        if (segment.isEmpty())
            continue;
        // Windows drops trailing dots and spaces: what is left must still be a name.
        QString windows = segment;
        while (!windows.isEmpty() && (windows.back() == QLatin1Char('.') || windows.back() == QLatin1Char(' ')))
            windows.chop(1);
        check(!windows.isEmpty() && windows != QLatin1String(".") && windows != QLatin1String(".."),
              "a path level that is not a name", detail);
        check(!isDeviceName(segment), "a path level names a device", detail);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> f = fuzz::fields(fuzz::bytes(data, size), 13);
    auto text = [&](int i) { return QString::fromUtf8(f[i]); };
    auto optionalText = [&](int i) { return f[i].isEmpty() ? std::nullopt : std::optional<QString>(text(i)); };
    const QString& base = kBases[size % std::size(kBases)];

    // The link's token goes into the store's query: percent-encoded, it cannot add a parameter or
    // another token.
    const QString token = getTokenFromUrl(text(12));
    for (QChar c : token)
        check(c.unicode() < 128 && (c.isLetterOrNumber() || QStringLiteral("-._~!*'()%").contains(c)),
              "a token that is not encoded", token);

    wire::Album albumRecord;
    albumRecord.id = QStringLiteral("1");
    albumRecord.title = text(1);
    albumRecord.version = optionalText(2);
    albumRecord.artists = {wire::Composer{optionalText(0)}};
    albumRecord.image.large = QStringLiteral("https://img.example/cover.jpg");
    wire::Track trackRecord;
    trackRecord.id = 7;
    trackRecord.title = text(3);
    trackRecord.work = optionalText(4);
    trackRecord.version = optionalText(5);
    trackRecord.trackDisc = f[6].toLongLong();
    trackRecord.trackPosition = f[7].toLongLong();

    AlbumPtr album;
    TrackPtr track;
    try {
        album = AlbumModel::create(albumRecord, 1, QStringLiteral("FLAC"), base, {}, std::nullopt, 1700000000000);
        track = TrackModel::create(trackRecord, album->artist.value_or(QString()), QStringLiteral("https://dl.example/7"),
                                   std::nullopt, QStringLiteral(".flac"), QStringLiteral("FLAC"), std::nullopt,
                                   std::nullopt, std::nullopt);
    } catch (const ModelError&) {
        return 0;  // refused at the import already
    }
    album->tracks.append(track);

    const QString directoryTemplate = f[10].isEmpty() ? Settings::defaultDirectoryStructure : text(10);
    const QString fileTemplate = f[11].isEmpty() ? Settings::defaultFileStructure : text(11);

    // The folders and files of a queued album, as the download service fills them in.
    album->outputFolder = naming::destinationFolderPath(base, directoryTemplate, *album, nullptr);
    album->downloadFolder = naming::downloadFolderPath(*album->outputFolder);
    inside(base, *album->outputFolder, "album folder");
    inside(base, *album->downloadFolder, "download folder");
    track->outputFolder = naming::destinationFolderPath(base, directoryTemplate, *album, track.get());
    track->downloadFolder = album->downloadFolder;
    const QString name = naming::replaceTags(fileTemplate, *album, track.get()) + track->extension.value_or(QString());
    track->downloadFilename = naming::trackFileName(name, *track->downloadFolder);
    inside(base, *track->outputFolder, "track folder");
    if (!track->downloadFilename->isEmpty()) {
        inside(base, track->downloadFullPath(), "download file");
        inside(base, track->outputFullPath(), "converted file");
    }
    inside(base, album->coverPath(), "cover");
    inside(base, album->coverTmpPath(), "cover copy");
    const QString goodie = naming::goodieFileName(optionalText(8), text(9), 1);
    check(!goodie.contains(QLatin1Char('/')) && !goodie.contains(QLatin1Char('\\')), "a goodie name with levels", goodie);
    inside(base, naming::joinPath(album->goodiesFolder(), goodie), "goodie");
    return 0;
}
