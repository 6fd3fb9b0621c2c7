#include "convert/AudioConvertServiceImpl.h"

#include "model/AlbumModel.h"
#include "model/AudioFormat.h"
#include "model/TrackModel.h"

namespace vorna {

namespace {

CliArgumentPtr codec(const char* name)
{
    return std::make_shared<AudioCodecArgument>(QString::fromLatin1(name));
}
CliArgumentPtr sampleFormat(const char* name)
{
    return std::make_shared<AudioSampleFormatArgument>(QString::fromLatin1(name));
}
CliArgumentPtr sampling(const char* rate)
{
    return std::make_shared<AudioSamplingArgument>(QString::fromLatin1(rate));
}

// The arguments each format adds after the common ones. Where no codec is named FFmpeg picks
// its default encoder for the output extension.
QList<CliArgumentPtr> formatArguments(const QString& name, const TrackModel& track)
{
    const bool is24 = track.bitDepth && *track.bitDepth == 24;
    if (name == QLatin1String("ALAC"))
        return {args::copyVideoCodec(), codec("alac")};
    if (name == QLatin1String("AIFF"))
        return is24 ? QList<CliArgumentPtr>{codec("pcm_s24be")} : QList<CliArgumentPtr>{};
    if (name == QLatin1String("WAV"))
        return is24 ? QList<CliArgumentPtr>{codec("pcm_s24le"), sampling("0")} : QList<CliArgumentPtr>{};
    if (name == QLatin1String("FLAC CD"))
        return {codec("flac"), sampleFormat("s16"), sampling("44100")};
    if (name == QLatin1String("ALAC CD"))
        return {args::copyVideoCodec(), codec("alac"), sampleFormat("s16p"), sampling("44100")};
    if (name == QLatin1String("AIFF CD"))
        return {codec("pcm_s16be"), sampleFormat("s16"), sampling("44100")};
    if (name == QLatin1String("WAV CD"))
        return {codec("pcm_s16le"), sampling("44100")};
    // The cover is copied as for ALAC: FFmpeg would otherwise try to encode it as a video
    // stream, which the m4a container refuses, and the whole conversion would fail.
    if (name == QLatin1String("AAC"))
        return {args::copyVideoCodec(), codec("aac")};
    // The WMA encoder stops at 48 kHz and FFmpeg does not pick a lower rate for it by itself.
    if (name == QLatin1String("WMA") && track.samplingRate && *track.samplingRate > 48000)
        return {sampling("44100")};
    // "FLAC", "WMA", "MP3": the common arguments are all they need.
    return {};
}

}  // namespace

AudioConvertServiceImpl::AudioConvertServiceImpl(QObject* parent)
    : AudioConvertService(parent),
      queue_(new ConvertQueue(this)),
      configurator_(new FFMpegWindowsConfigurator(this)),
      ffmpeg_(std::make_unique<FFMpegHelper>(configurator_, getLogger(QStringLiteral("FFMpegHelper")))),
      analytics_(Registry::instance().find<AnalitycsService>(QStringLiteral("AnalitycsService"))),
      log_(getLogger(QStringLiteral("DownloadService")))
{
    connect(queue_, &ConvertQueue::converted, this, &AudioConvertService::converted);
}

AudioConvertServiceImpl::~AudioConvertServiceImpl() = default;

void AudioConvertServiceImpl::onInit()
{
    configurator_->initialize();
}

void AudioConvertServiceImpl::addToConvertionQueue(ConvertJob job)
{
    queue_->add([this, job] { return convert(job); });
}

void AudioConvertServiceImpl::clearConvertionQueue()
{
    queue_->clear();
}

FFMpegCommand AudioConvertServiceImpl::buildCommand(const TrackModel& track)
{
    const QString formatName = track.selectedFormat.value_or(QString());
    const std::optional<AudioFormat> format = AudioFormat::byName(formatName);
    if (!format)
        throw ConvertError(QStringLiteral("Unknown output format \"%1\"").arg(formatName).toStdString());
    if (!track.extension || track.extension->isEmpty())
        throw ConvertError("The track has no file extension");

    // Only the final extension changes; a folder may well contain the same text.
    QString output = track.outputFullPath();
    if (output.isEmpty())
        throw ConvertError("The track has no output folder");
    if (!output.endsWith(*track.extension))
        throw ConvertError(
            QStringLiteral("The output \"%1\" does not end with \"%2\"").arg(output, *track.extension).toStdString());
    output.chop(track.extension->size());
    output += QLatin1Char('.') + format->extension;

    FFMpegCommand command;
    command.inputs = {FFMpegInput::file(track.downloadFullPath())};
    command.args = {args::logLevelInfo(), args::overwrite()};
    if (format->bitRate)
        command.args << std::make_shared<AudioBitrateArgument>(*format->bitRate);
    command.args << formatArguments(format->name, track);
    command.outputFilepath = output;
    return command;
}

QCoro::Task<ConvertJob> AudioConvertServiceImpl::convert(ConvertJob job)
{
    if (!job.track || job.track->downloadFullPath().isEmpty())
        co_return job;

    const TrackPtr track = job.track;
    // The service may be gone when FFmpeg exits; keep what the failure path needs.
    const Logger log = log_;
    const QPointer<AnalitycsService> analytics = analytics_;
    QString failure;
    try {
        const FFMpegCommand command = buildCommand(*track);
        co_await ffmpeg_->runSync(command);
        job.convertedPath = command.outputFilepath;
        co_return job;
    } catch (const std::exception& e) {
        failure = QString::fromStdString(withError(QStringLiteral("Converting track %1 failed").arg(track->trackId), e));
    } catch (...) {
        failure = QStringLiteral("Converting track %1 failed with an unknown error").arg(track->trackId);
    }

    if (analytics)
        analytics->trackDownloadStep(track->selectedFormat.value_or(QString()), track->quality(), track->trackId,
                                     track->isrc.value_or(QString()), QStringLiteral("Converting"),
                                     QStringLiteral("Failed"));
    log->error("{}", failure);
    job.convertedPath.reset();
    co_return job;
}

}  // namespace vorna
