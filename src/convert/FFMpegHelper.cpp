#include "convert/FFMpegHelper.h"

#include "convert/FFMpegWindowsConfigurator.h"
#include "core/Leaving.h"
#include "core/ProcessStart.h"

#include <QDir>
#include <QProcess>
#include <QStringDecoder>

#include <qcorosignal.h>

#include <memory>
#include <stdexcept>

namespace vorna {

FFMpegHelper::FFMpegHelper(FFMpegWindowsConfigurator* configurator, Logger log)
    : configurator_(configurator), log_(std::move(log))
{
}

QString FFMpegHelper::executable() const
{
    if (configurator_ && !configurator_->binPath().isEmpty())
        return QDir(configurator_->binPath()).filePath(FFMpegWindowsConfigurator::ffmpegExecutableName());
    return QStringLiteral("ffmpeg");
}

QCoro::Task<std::optional<QString>> FFMpegHelper::runSync(FFMpegCommand command)
{
    // Everything used after a suspension lives in this frame: the helper may go away meanwhile.
    const Logger log = log_;
    const QString program = executable();
    const QString output = command.outputFilepath;

    QProcess process;
    process.setProgram(program);
    process.setArguments(command.toCli());

    // Nothing useful arrives on stdout; draining it keeps FFmpeg from blocking on a full pipe.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&process] { process.readAllStandardOutput(); });

    // A chunk may end inside a multi-byte letter; the stateful decoder carries it over.
    auto decoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
    auto logChunk = [log, decoder](const QByteArray& bytes) {
        QString text = decoder->decode(bytes);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (!text.isEmpty())
            log->log(level::finer, "{}", text);
    };
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [&process, logChunk] { logChunk(process.readAllStandardError()); });

    // The program is leaving: nothing new starts, and a running FFmpeg stops with it.
    if (Leaving::active())
        co_return std::nullopt;
    QObject::connect(&Leaving::instance(), &Leaving::begun, &process, [&process] { process.kill(); });

    ProcessStart outcome(&process);
    // The start and the end of every run are in the log: bench/road reads the converter's idle
    // time between them, and a slow conversion shows up here first.
    log->debug("Running FFmpeg for {}", output);
    process.start(QIODevice::ReadOnly);
    if (process.state() == QProcess::Starting)
        co_await qCoro(&outcome, &ProcessStart::decided);
    if (process.state() != QProcess::Running) {
        throw std::runtime_error(
            QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()).toStdString());
    }

    if (process.state() != QProcess::NotRunning)
        co_await qCoro(&process, &QProcess::finished);
    logChunk(process.readAllStandardError());
    log->debug("FFmpeg ended with exit code {} for {}", process.exitCode(), output);

    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        co_return output;
    co_return std::nullopt;
}

}  // namespace vorna

