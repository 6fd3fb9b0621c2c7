/*
 * Builds a fake music store on disk and serves it through a local test HTTP server. start runs
 * three steps in order. generate renders the track files, cover and booklet, zips copies of ffmpeg
 * and ffprobe and records the SHA-256 of that zip. addRoutes registers the purchase API, the track
 * downloads, the extras and the update feed on server_. writeDeployment writes a JSON file that
 * points at this server and carries the hash. The catalog option picks the small default set of
 * four short tones or the road set of twenty-four minute-long noise tracks, and every route and
 * the purchase JSON are built from the same demoTracks list, while served_ counts GETs per track
 * for both the download routes and the track info route.
 */
#include "DemoStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrlQuery>

#include <cstdio>

using vorna::test::HttpRequest;
using vorna::test::HttpResponse;

namespace {

// Only this purchase token is answered by the info route; any other token gets an empty list.
constexpr auto kToken = "demo-purchase";
constexpr auto kTopFolder = "ffmpeg-master-latest-linux64-gpl";

// One catalog track: its id names the served file (files/<id>.<extension>) and its track token,
// while source and encode are the ffmpeg input graph and output options that produce that file.
struct DemoTrack {
    int id;
    QString album;
    QString title;
    int disc;
    int position;
    QString extension;  // of the served file
    QString mime;
    QString source;     // FFmpeg lavfi source graph the file is made from
    QStringList encode; // ffmpeg arguments after the source
};

// Returns the same list on every call for a given catalog, so generate, purchaseInfo and addRoutes
// agree on ids and file names; any catalog other than "road" gets the default list.
QList<DemoTrack> demoTracks(const QString& catalog)
{
    if (catalog == QLatin1String("road")) {
        // Two albums of twelve one-minute hi-res tracks: pink noise on each channel, which FLAC
        // packs about as poorly as a dense recording (some 28 MB a track).
        const QStringList flac24 = {"-c:a", "flac", "-sample_fmt", "s32", "-bits_per_raw_sample", "24"};
        QList<DemoTrack> tracks;
        for (int album = 1; album <= 2; ++album) {
            for (int position = 1; position <= 12; ++position) {
                // Ids are album*100+position: album 1 gives 101 to 112 and album 2 gives 201 to
                // 212, so no two tracks share an id.
                const int id = album * 100 + position;
                // %1 is the noise seed; each track uses seeds 2*id and 2*id+1 for its two
                // channels, e.g. track 101 gets 202 and 203, so no two channels in the catalog
                // share a seed.
                const QString noise = QStringLiteral("anoisesrc=d=60:r=96000:a=0.1:c=pink:s=%1");
                tracks.append({id, QStringLiteral("ROAD-%1").arg(album), QStringLiteral("Mile %1").arg(position), 1,
                               position, QStringLiteral("flac"), QStringLiteral("audio/flac"),
                               noise.arg(2 * id) + QStringLiteral("[l];") + noise.arg(2 * id + 1) +
                                   QStringLiteral("[r];[l][r]amerge=inputs=2"),
                               flac24});
            }
        }
        return tracks;
    }
    const QStringList flac16 = {"-ar", "44100", "-sample_fmt", "s16", "-c:a", "flac"};
    const QStringList flac24 = {"-ar", "96000", "-sample_fmt", "s32", "-bits_per_raw_sample", "24", "-c:a", "flac"};
    // Each track gets its own three-second tone: id 11 gives 220+110 = 330 Hz, and id 31 gives 530
    // Hz.
    auto sine = [](int id) { return QStringLiteral("sine=frequency=%1:duration=3").arg(220 + id * 10); };
    return {
        {11, "ALB-1", "Aurora", 1, 1, "flac", "audio/flac", sine(11), flac16},
        {12, "ALB-1", "Borealis", 1, 2, "flac", "audio/flac", sine(12), flac16},
        {21, "ALB-1", "Midnight Sun", 2, 1, "flac", "audio/flac", sine(21), flac24},
        {31, "ALB-2", "Single Light", 1, 1, "mp3", "audio/mp3", sine(31), {"-ar", "44100", "-c:a", "libmp3lame", "-b:a", "192k"}},
    };
}

// A one-page PDF, written out by hand so the demo needs no document tools. `padding` bytes of
// noise ride along in an unused stream object, for a booklet of a realistic size.
QByteArray bookletPdf(qsizetype padding)
{
    const QByteArray content = "BT /F1 24 Tf 72 720 Td (Northern Lights - Digital Booklet) Tj ET";
    // Entry i becomes PDF object i+1: catalog 1, page tree 2, page 3, content 4 and font 5,
    // matching the references written inside them.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    // The padding stream becomes object 6, which no other object references.
    if (padding > 0) {
        QByteArray noise(padding, Qt::Uninitialized);
        // A fixed seed makes the noise, and so the booklet, identical on every run.
        QRandomGenerator generator(42);
        // Fills whole 32-bit words; 5 MiB is exactly 1310720 of them.
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        objects << "<< /Length " + QByteArray::number(noise.size()) + " >>\nstream\n" + noise + "\nendstream";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Records the byte offset where each object starts, for the cross-reference table.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects: entry 0 is the head of the free list,
    // followed by one entry per object, so five objects give "0 6".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the offset of the xref table, measured before the table was appended.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void fail(const QString& text)
{
    std::fprintf(stderr, "demo-store: %s\n", text.toUtf8().constData());
}

}  // namespace

DemoStore::DemoStore(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

// Runs one external program to completion. Merged channels put its error output into the same
// stream, and on a timeout, crash or non-zero exit the last 2000 characters of that output are
// printed.
bool DemoStore::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A process that has not finished within 120 seconds counts as failed.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fail(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).right(2000)));
        return false;
    }
    return true;
}

bool DemoStore::generate()
{
    QDir work(options_.workDir);
    // mkpath also succeeds when the folders already exist, so a rerun reuses the work directory.
    if (!work.mkpath(QStringLiteral("files")) || !work.mkpath(QStringLiteral("goodies")) ||
        !work.mkpath(QStringLiteral("archive/%1/bin").arg(QLatin1String(kTopFolder)))) {
        fail(QStringLiteral("cannot create %1").arg(options_.workDir));
        return false;
    }
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffmpeg.isEmpty() || ffprobe.isEmpty()) {
        fail(QStringLiteral("ffmpeg and ffprobe are needed to build the demo files"));
        return false;
    }

    for (const DemoTrack& t : demoTracks(options_.catalog)) {
        const QString out = work.filePath(QStringLiteral("files/%1.%2").arg(t.id).arg(t.extension));
        // A finished file from an earlier run is kept, so only missing tracks are rendered again.
        if (QFile::exists(out))
            continue;
        // Written under a temporary name: a run stopped half-way leaves no short file that a
        // later run would take for finished.
        const QString partial = out + QStringLiteral(".part.") + t.extension;
        QStringList args = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", t.source};
        args << t.encode << partial;
        // The rename happens only after ffmpeg has succeeded; any failure ends the whole
        // generation.
        if (!run(ffmpeg, args) || !QFile::rename(partial, out))
            return false;
    }
    const bool road = options_.catalog == QLatin1String("road");
    const QString cover = work.filePath(QStringLiteral("files/cover.jpg"));
    // The road catalog gets a 1400x1400 rendered picture, and the default one a 300x300 flat
    // colour; the cover, like the tracks, is made only once.
    const QString coverSource = road ? QStringLiteral("mandelbrot=s=1400x1400") : QStringLiteral("color=c=0x0070EF:s=300x300");
    if (!QFile::exists(cover) &&
        !run(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", coverSource, "-frames:v", "1", cover}))
        return false;
    QFile booklet(work.filePath(QStringLiteral("goodies/booklet.pdf")));
    // Unlike the tracks, the booklet is rewritten on every run, with 5 MiB of padding for road and
    // none otherwise.
    if (!booklet.open(QIODevice::WriteOnly) || booklet.write(bookletPdf(road ? 5 * 1024 * 1024 : 0)) < 0)
        return false;
    booklet.close();

    // The FFmpeg archive: the system's own executables under the layout the program expects.
    const QString bin = work.filePath(QStringLiteral("archive/%1/bin").arg(QLatin1String(kTopFolder)));
    for (const QString& exe : {ffmpeg, ffprobe}) {
        const QString target = bin + QLatin1Char('/') + QFileInfo(exe).fileName();
        // Any copy from an earlier run is removed first, because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(target);
        if (!QFile::copy(exe, target)) {
            fail(QStringLiteral("cannot copy %1").arg(exe));
            return false;
        }
    }
    const QString zip = work.filePath(QStringLiteral("ffmpeg.zip"));
    // The old zip is deleted because zip -r adds to an existing archive rather than replacing it.
    QFile::remove(zip);
    QProcess zipper;
    // Running zip inside the archive folder makes every entry start with the top folder name and
    // not with the work path.
    zipper.setWorkingDirectory(work.filePath(QStringLiteral("archive")));
    zipper.start(QStringLiteral("zip"), {"-q", "-r", zip, QLatin1String(kTopFolder)});
    if (!zipper.waitForFinished(120000) || zipper.exitCode() != 0) {
        fail(QStringLiteral("zip failed (is it installed?)"));
        return false;
    }
    QFile archive(zip);
    if (!archive.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash sha(QCryptographicHash::Sha256);
    sha.addData(&archive);
    // Kept for writeDeployment; if generate has not succeeded, the hash stays empty.
    archiveSha256_ = QString::fromLatin1(sha.result().toHex());
    return true;
}

QByteArray DemoStore::purchaseInfo() const
{
    auto genre = [] {
        return QJsonObject{{"id", 7}, {"name", "Rock"}, {"slug", "rock"}, {"path", QJsonArray{1, 7}}};
    };
    // Builds one album entry; version may be null, and only the large image size gets a URL.
    auto album = [&](const QString& id, const QString& title, QJsonValue version, int tracks, QJsonArray goodies) {
        return QJsonObject{{"id", id},
                           {"upc", "000000000000"},
                           {"title", title},
                           {"version", version},
                           {"released_at", 1700000000},
                           {"tracks_count", tracks},
                           {"vorna_id", 1000},
                           {"image", QJsonObject{{"large", url("/files/cover.jpg")}, {"small", QJsonValue()}, {"thumbnail", QJsonValue()}}},
                           {"artists", QJsonArray{QJsonObject{{"name", "The Demo Band"}}}},
                           {"genre", genre()},
                           {"goodies", goodies}};
    };
    const QJsonArray goodies{QJsonObject{{"id", 501},
                                         {"file_format_id", 2},
                                         {"name", "Booklet"},
                                         {"description", "Digital Booklet"},
                                         {"url", url("/goodies/booklet.pdf")},
                                         {"original_url", QJsonValue()}}};
    QJsonArray tracks;
    QJsonArray audios;
    // Adds one metadata track and one audio entry per catalog track; the audio entry's track_token
    // "tt-<id>" is what the track info route looks up.
    for (const DemoTrack& t : demoTracks(options_.catalog)) {
        // The ISRC pads the id to eight digits, so id 11 gives "DEMO00000011"; titlePrefix goes in
        // front of every title.
        tracks.append(QJsonObject{{"id", t.id},
                                  {"isrc", QStringLiteral("DEMO%1").arg(t.id, 8, 10, QLatin1Char('0'))},
                                  {"title", options_.titlePrefix + t.title},
                                  {"version", QJsonValue()},
                                  {"work", QJsonValue()},
                                  {"track_disc", t.disc},
                                  {"track_position", t.position},
                                  {"album", QJsonObject{{"id", t.album}, {"vorna_id", 1000}}},
                                  {"composer", QJsonObject{{"name", "Ada Composer"}}},
                                  {"performer", QJsonObject{{"name", "The Demo Band"}}},
                                  {"copyright", "2023 Demo Records"},
                                  {"genre", genre()}});
        audios.append(QJsonObject{{"track_id", t.id},
                                  {"purchase_offer", "standard"},
                                  {"mime_type", t.mime},
                                  {"url", url(QStringLiteral("/files/%1.%2").arg(t.id).arg(t.extension))},
                                  {"track_token", QStringLiteral("tt-%1").arg(t.id)}});
    }
    QJsonArray purchases;
    QJsonArray albums;
    // Road: two album purchases of twelve tracks each, with the booklet on the first only.
    // Default: an album purchase of ALB-1 and a track purchase of ALB-2.
    if (options_.catalog == QLatin1String("road")) {
        for (int n = 1; n <= 2; ++n) {
            const QString id = QStringLiteral("ROAD-%1").arg(n);
            purchases.append(QJsonObject{{"channel_count", 2}, {"type", "album"}, {"offer", "standard"},
                                         {"sampling_rate", 96000}, {"bit_depth", 24}, {"id", id}});
            albums.append(album(id, QStringLiteral("Long Road %1").arg(n), QJsonValue(), 12,
                                n == 1 ? goodies : QJsonArray{}));
        }
    } else {
        purchases = {
            QJsonObject{{"channel_count", 2}, {"type", "album"}, {"offer", "standard"}, {"sampling_rate", 96000}, {"bit_depth", 24}, {"id", "ALB-1"}},
            QJsonObject{{"channel_count", 2}, {"type", "track"}, {"offer", "standard"}, {"sampling_rate", 44100}, {"bit_depth", 16}, {"id", "ALB-2"}},
        };
        albums = {album(QStringLiteral("ALB-1"), QStringLiteral("Northern Lights"), QStringLiteral("Deluxe"), 3, goodies),
                  album(QStringLiteral("ALB-2"), QStringLiteral("Single Light"), QJsonValue(), 1, QJsonArray{})};
    }
    const QJsonObject token{
        {"purchase_token", kToken},
        {"status", "paid"},
        {"purchase", purchases},
        {"metadata", QJsonObject{{"albums", albums}, {"tracks", tracks}}},
        {"audios", audios},
    };
    // The reply is a JSON array that holds one purchase object, the one for the single known
    // token.
    return QJsonDocument(QJsonArray{token}).toJson(QJsonDocument::Compact);
}

void DemoStore::addRoutes()
{
    server_.route("/v4/downloader/info", [this](const HttpRequest& request) {
        // Only the first token[] value is compared; a missing or different token yields an empty
        // array rather than an error.
        const QString tokens = QUrlQuery(QUrl(QString::fromUtf8(request.target))).queryItemValue(QStringLiteral("token[]"));
        if (tokens != QLatin1String(kToken))
            return HttpResponse::json("[]");
        return HttpResponse::json(purchaseInfo());
    });
    server_.route("/v4/downloader/info/track", [this](const HttpRequest& request) {
        // Looks the track up by its token; an unknown token gets a 404 with a JSON error body.
        const QString token = QUrlQuery(QUrl(QString::fromUtf8(request.target))).queryItemValue(QStringLiteral("trackToken"));
        // The fresh parameter is the number of GETs already served for that track, so the URL
        // changes after each download attempt; a track never fetched gives 0.
        for (const DemoTrack& t : demoTracks(options_.catalog))
            if (token == QStringLiteral("tt-%1").arg(t.id))
                return HttpResponse::json(QJsonDocument(QJsonObject{{"url", url(QStringLiteral("/files/%1.%2?fresh=%3")
                                                                                    .arg(t.id)
                                                                                    .arg(t.extension)
                                                                                    .arg(served_.value(QString::number(t.id))))}})
                                              .toJson(QJsonDocument::Compact));
        return HttpResponse::json("{\"error\":\"unknown track\"}", 404);
    });
    for (const DemoTrack& t : demoTracks(options_.catalog)) {
        const QString name = QStringLiteral("%1.%2").arg(t.id).arg(t.extension);
        const QString file = QDir(options_.workDir).filePath(QStringLiteral("files/") + name);
        const QString id = QString::number(t.id);
        // One route per track file; the path and id are captured by value because the loop's
        // locals end with each iteration.
        server_.route(("/files/" + name).toUtf8(), [this, file, id](const HttpRequest& request) {
            if (request.method == "GET") {
                // Only GET requests are counted, so other methods neither use up nor trigger the
                // planned failures.
                const int n = ++served_[id];
                // With failFirst set to 2 for a track, its first and second GETs get a 500 and the
                // third is served.
                if (n <= options_.failFirst.value(id))
                    return HttpResponse::text("temporarily unavailable", 500);
            }
            HttpResponse response = HttpResponse::file(file);
            response.bytesPerTick = options_.throttleBytesPerTick;
            response.tickMs = options_.throttleTickMs;
            return response;
        });
    }
    // The cover and the booklet come at the same rate as the tracks.
    auto throttled = [this](const QString& relativePath) {
        HttpResponse response = HttpResponse::file(QDir(options_.workDir).filePath(relativePath));
        response.bytesPerTick = options_.throttleBytesPerTick;
        response.tickMs = options_.throttleTickMs;
        return response;
    };
    // Unlike the track routes, these responses are built once here and not per request.
    server_.serve("/files/cover.jpg", throttled(QStringLiteral("files/cover.jpg")));
    server_.serve("/goodies/booklet.pdf", throttled(QStringLiteral("goodies/booklet.pdf")));
    HttpResponse archive = HttpResponse::file(QDir(options_.workDir).filePath(QStringLiteral("ffmpeg.zip")));
    archive.bytesPerTick = options_.ffmpegBytesPerTick;
    archive.tickMs = options_.ffmpegTickMs;
    server_.serve("/ffmpeg.zip", archive);
    // The same feed is served on both the linux and the windows update paths.
    const QByteArray feed = "{\"version\":\"" + options_.feedVersion.toUtf8() + "\",\"installer\":\"" + url("/downloader_update").toUtf8() + "\"}";
    server_.serve("/downloader/updates/check/linux/updates.json", HttpResponse::json(feed));
    server_.serve("/downloader/updates/check/windows/updates.json", HttpResponse::json(feed));
    server_.serve("/track", HttpResponse::json("{\"status\":1,\"error\":null}"));
}

bool DemoStore::writeDeployment()
{
    const QJsonObject deployment{
        {"storeApiHost", url()},
        {"updateHost", url()},
        {"ffmpegArchiveUrl", url("/ffmpeg.zip")},
        {"ffmpegArchiveSha256", archiveSha256_},
        {"ffmpegArchiveTopFolder", kTopFolder},
        {"analyticsToken", "demo-token"},
        {"analyticsEndpoint", url("/track")},
        {"crashReportDsn", ""},
        {"installerPublicKey", ""},
    };
    QSaveFile file(options_.deploymentFile);
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier
    // deployment file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(deployment).toJson()) < 0 || !file.commit()) {
        fail(QStringLiteral("cannot write %1").arg(options_.deploymentFile));
        return false;
    }
    return true;
}

bool DemoStore::start()
{
    // generate must come first: it creates the files the routes serve and sets archiveSha256_ for
    // writeDeployment; if it fails, no routes are added.
    if (!generate())
        return false;
    addRoutes();
    return writeDeployment();
}
