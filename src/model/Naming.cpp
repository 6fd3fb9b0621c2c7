#include "model/Naming.h"

#include <QStringList>

#include <array>
#include <utility>

namespace vorna::naming {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Length of the root of a Windows path: "\" or "/" (root-relative), "\\server\share" or "C:\".
qsizetype rootLength(const QString& path)
{
    if (path.isEmpty())
        return 0;
    if (path[0] == QLatin1Char('/'))
        return 1;
    if (path[0] == QLatin1Char('\\')) {
        if (path.size() < 2 || path[1] != QLatin1Char('\\'))
            return 1;
        qsizetype index = path.indexOf(QLatin1Char('\\'), 2);
        if (index > 0) {
            index = path.indexOf(QLatin1Char('\\'), index + 1);
            if (index > 0)
                return index;
        }
        return path.size();
    }
    if (path.size() < 3 || !isAsciiLetter(path[0]) || path[1] != QLatin1Char(':') || !isSeparator(path[2]))
        return 0;
    return 3;
}

bool needsSeparator(const QString& path)
{
    return !path.isEmpty() && !isSeparator(path.back());
}

QString trimmedText(const QString& s)
{
    return s.trimmed();
}

// Values of folder tags lose their slashes so that they cannot add folder levels.
QString withoutSlashes(QString s)
{
    return s.remove(QLatin1Char('/'));
}

using Rows = std::initializer_list<std::pair<const char*, const char*>>;

void applyRows(QString& text, Rows rows)
{
    for (const auto& [find, replace] : rows)
        text.replace(QString::fromLatin1(find), QString::fromLatin1(replace));
}

void dropLeadingDash(QString& text)
{
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
}

bool isReservedDeviceName(const QString& segment)
{
    // Windows opens the device for these whatever the extension: "CON.flac" is the console too.
    QString base = segment.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(base))
        return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar d = base[3];
        return (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || d == QChar(0x00B9) || d == QChar(0x00B2)
            || d == QChar(0x00B3);
    }
    return false;
}

// Makes one folder or file name safe to use as a path level: it can neither climb ("..") nor
// stand for the folder itself ("."), nor name a device, nor alias another name through the
// trailing dots and spaces that Windows drops. Ordinary names pass unchanged.
QString safeSegment(const QString& segment)
{
    if (segment.isEmpty())
        return segment;
    QString s = segment;
    // Windows drops trailing dots and spaces itself; doing it here makes the stored path the
    // one that really exists, and turns "." and ".." into nothing.
    while (!s.isEmpty() && (s.back() == QLatin1Char('.') || s.back() == QLatin1Char(' ')))
        s.chop(1);
    if (s.trimmed().isEmpty())
        return QStringLiteral("_");
    if (isReservedDeviceName(s))
        s.prepend(QLatin1Char('_'));
    return s;
}

// A relative path whose every level is safe; no leading separator, so that joining it can never
// restart at a root.
QString safeRelativePath(const QString& path)
{
    QString rest = path;
    while (!rest.isEmpty() && isSeparator(rest.front()))
        rest.remove(0, 1);
    QString out;
    QString segment;
    for (QChar c : std::as_const(rest)) {
        if (isSeparator(c)) {
            out += safeSegment(segment);
            out += c;
            segment.clear();
        } else {
            segment += c;
        }
    }
    out += safeSegment(segment);
    return out;
}

}  // namespace

QString replaceTags(const QString& tmpl, const AlbumModel& album, const TrackModel* track)
{
    QString text = tmpl;
    text.remove(QLatin1Char('|'));

    const QString artist = album.artist ? withoutSlashes(trimmedText(*album.artist)) : QStringLiteral("Unknown artist");
    text.replace(QStringLiteral("#artist_name#"), artist);
    text = text.trimmed();

    text.replace(QStringLiteral("#album_title#"), withoutSlashes(album.title).trimmed());

    auto cleanOptional = [](const std::optional<QString>& v) {
        return v ? withoutSlashes(*v).trimmed() : QString();
    };
    const QString disc = track && track->trackDisc ? QString::number(*track->trackDisc) : QString();
    const QString number = track ? QString::number(track->trackNumber) : QString();
    const QString title = track ? withoutSlashes(track->trackOriginalTitle).trimmed() : QString();
    const QString version = track ? cleanOptional(track->trackVersion) : QString();
    const QString work = track ? cleanOptional(track->trackWork) : QString();
    text.replace(QStringLiteral("#track_disc#"), disc);
    text.replace(QStringLiteral("#track_number#"), number);
    text.replace(QStringLiteral("#track_title#"), title);
    text.replace(QStringLiteral("#track_version#"), version);
    text.replace(QStringLiteral("#track_work#"), work);

    applyRows(text, {{"-:", "-"},
                     {"()", ""},
                     {"{}", ""},
                     {"[]", ""},
                     {"\\", " "},
                     {"<", ""},
                     {">", ""},
                     {"--", "-"},
                     {"_:", "_"},
                     {"_-", "_"},
                     {":", ""},
                     {"?", ""},
                     {"*", ""},
                     {"|", ""},
                     {"...", ""},
                     {"\"", ""},
                     {"'", " "}});
    dropLeadingDash(text);
    // One pass only: "///" becomes "//".
    text.replace(QStringLiteral("//"), QStringLiteral("/"));
    return text.trimmed();
}

QString getValidFilename(const QString& name)
{
    QString text = name;
    applyRows(text, {{"-:", "-"},
                     {"()", ""},
                     {"{}", ""},
                     {"[]", ""},
                     {"<>", ""},
                     {"--", "-"},
                     {"_:", "_"},
                     {"_-", "_"},
                     {":", ""},
                     {"?", ""},
                     {"*", ""},
                     {"|", ""},
                     {"\"", ""},
                     {"/", ""},
                     {"\\", ""}});
    dropLeadingDash(text);
    return safeSegment(text);
}

namespace {

// The last segment of an address taken as a plain path, and its extension from the last dot.
QString lastSegment(const QString& url)
{
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString extensionOf(const QString& url)
{
    const QString name = lastSegment(url);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot) : QString();
}

}  // namespace

QString goodieFileName(const std::optional<QString>& description, const QString& url, int position)
{
    const QString extension = extensionOf(url);
    const QString name = description ? *description + extension : lastSegment(url);
    const QString cleaned = getValidFilename(name);
    const qsizetype dot = cleaned.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= 0 ? cleaned.left(dot) : cleaned;
    if (!stem.trimmed().isEmpty())
        return cleaned;
    // Without a name of its own the goodie's path would be the goodies folder itself (or a hidden
    // file made only of an extension).
    return getValidFilename(QStringLiteral("goodie%1").arg(position) + extension);
}

QString joinPath(const QString& a, const QString& b)
{
    QString result;
    if (b.isEmpty()) {
        result = a;
    } else if (a.isEmpty()) {
        result = b;
    } else {
        const qsizetype bRoot = rootLength(b);
        const qsizetype aRoot = rootLength(a);
        const bool aAbsoluteWithDrive = aRoot > 1;
        if (bRoot == 1 && aAbsoluteWithDrive) {
            // Root-relative: keeps the first path's drive or share, replaces the rest.
            const QString root = a.left(aRoot);
            QString rest = b.mid(1);
            if (needsSeparator(root)) {
                qsizetype n = 0;
                while (n < rest.size() && isSeparator(rest[n]))
                    ++n;
                rest = QStringLiteral("\\") + rest.mid(n);
            }
            result = root + rest;
        } else if (bRoot > 0) {
            result = b;
        } else if (needsSeparator(a)) {
            result = a + QLatin1Char('\\') + b;
        } else {
            result = a + b;
        }
    }
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString destinationFolderPath(const QString& baseFolder, const QString& directoryTemplate,
                              const AlbumModel& album, const TrackModel* track)
{
    QString relative = replaceTags(directoryTemplate, album, track);
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return joinPath(baseFolder, safeRelativePath(relative));
}

QString downloadFolderPath(const QString& albumOutputFolder)
{
    return joinPath(albumOutputFolder, QStringLiteral("original"));
}

QString trackFileName(const QString& name, const QString& downloadFolder)
{
    const QString safe = safeRelativePath(name);
    const qsizetype folderLength = downloadFolder.size();
    if (folderLength + safe.size() <= 256 || folderLength > 248)
        return safe;
    const qsizetype dot = safe.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? safe.mid(dot) : QString();
    QString head = safe.left(248 - folderLength);
    // Never cut a character in half.
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head + QStringLiteral("(...)") + extension;
}

}  // namespace vorna::naming
