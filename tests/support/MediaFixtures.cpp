/*
 * Drives the ffmpeg and ffprobe command-line tools for tests. runTool runs a process to its end
 * and reports its exit code. The generators build synthetic audio and a still image from ffmpeg's
 * lavfi sources. probe parses ffprobe's JSON so that firstStream and streamCount can pick streams
 * by codec_type. Cached fixtures live in the fixtures folder under testHome() and are generated
 * only when the file is missing, and any ffmpeg failure ends the program through qFatal.
 */
#include "MediaFixtures.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

namespace vorna::test {

int runTool(const QString& program, const QStringList& arguments, QByteArray* errorOutput)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be found or started yields -1 before anything is read.
    if (!process.waitForStarted())
        return -1;
    // Closing standard input gives end of file to any tool that reads it, so the tool cannot wait
    // there for input.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (errorOutput)
        *errorOutput = process.readAllStandardError();
    // A crash also reports -1, the same as a failed start, so callers can only tell success by
    // comparing with 0.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void makeFlac(const QString& path, int sampleRate, int bits, bool withPicture, double seconds)
{
    // Makes sure the output file's folder exists before ffmpeg writes to it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // -y overwrites an existing file without asking. For example, seconds 1.0 and sampleRate 48000
    // give anoisesrc=d=1:r=48000:a=0.3, noise of one second at 48000 Hz.
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("anoisesrc=d=%1:r=%2:a=0.3").arg(seconds).arg(sampleRate)};
    // With a picture, a second lavfi input supplies one 32x32 red frame. The maps keep the noise
    // as audio and that frame as a PNG video stream whose disposition marks it as an attached
    // picture.
    if (withPicture)
        args << QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=c=red:s=32x32:d=1"), QStringLiteral("-frames:v"),
                            QStringLiteral("1"), QStringLiteral("-map"), QStringLiteral("0:a"),
                            QStringLiteral("-map"), QStringLiteral("1:v"), QStringLiteral("-c:v"),
                            QStringLiteral("png"), QStringLiteral("-disposition:v"), QStringLiteral("attached_pic")};
    // Any value of bits other than 24 is encoded from s16 samples; 24 uses s32.
    args << QStringList{QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-sample_fmt"),
                        bits == 24 ? QStringLiteral("s32") : QStringLiteral("s16"), path};
    QByteArray err;
    if (runTool(QStringLiteral("ffmpeg"), args, &err) != 0)
        qFatal("cannot generate %s: %s", qPrintable(path), err.constData());
}

QJsonObject probe(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                              QStringLiteral("-show_streams"), QStringLiteral("-show_format"),
                                              QStringLiteral("-of"), QStringLiteral("json"), path});
    // A timeout or a non-zero exit gives an empty object, which firstStream and streamCount treat
    // as having no streams.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // Output that is not a JSON object also yields an empty object.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QJsonObject firstStream(const QJsonObject& probed, const QString& type)
{
    // A missing "streams" key gives an empty array, so the loop runs zero times and the empty
    // object is returned.
    for (const QJsonValue& s : probed.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    return {};
}

int streamCount(const QJsonObject& probed, const QString& type)
{
    int n = 0;
    for (const QJsonValue& s : probed.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            ++n;
    return n;
}

namespace {

QString fixtureDir()
{
    return testHome() + QStringLiteral("/fixtures");
}

void ffmpegOrDie(const QStringList& args)
{
    QByteArray errors;
    // Prepends the quiet and overwrite options that both fixtures share.
    if (runTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args,
                &errors) != 0)
        qFatal("ffmpeg failed: %s", errors.constData());
}

}  // namespace

QString flacFixture()
{
    const QString path = fixtureDir() + QStringLiteral("/tone.flac");
    // Only a missing file triggers generation; an existing file, even a damaged one, is reused as
    // it is.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(fixtureDir());
        ffmpegOrDie({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=0.5"), QStringLiteral("-c:a"),
                     QStringLiteral("flac"), QStringLiteral("-sample_fmt"), QStringLiteral("s16"), path});
    }
    return path;
}

QString coverFixture()
{
    const QString path = fixtureDir() + QStringLiteral("/cover.jpg");
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(fixtureDir());
        // One 16x16 red frame; the .jpg extension of the path makes ffmpeg write it as JPEG.
        ffmpegOrDie({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("color=c=red:s=16x16:d=1"), QStringLiteral("-frames:v"), QStringLiteral("1"), path});
    }
    return path;
}

}  // namespace vorna::test
