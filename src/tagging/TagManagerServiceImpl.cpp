/*
 * Tags a converted audio file by running an external tool. writeTags writes a key="value"
 * configuration beside the audio file and copies the cover there as folder.jpg. It then asks
 * getExecutablePath for the tool, which copies the asset into the support or application data
 * folder the first time. The tool runs in the audio file's folder, given the configuration name
 * and the audio file name, and its exit decides the result. Both coroutines catch any
 * std::exception thrown along the way, log it, and answer "ERROR" or false instead of throwing.
 */
#include "tagging/TagManagerServiceImpl.h"

#include "core/Globals.h"
#include "core/ProcessStart.h"
#include "platform/PlatformQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <qcoroprocess.h>
#include <qcorosignal.h>

#include <stdexcept>

namespace vorna {

namespace {

#ifdef Q_OS_WIN
constexpr const char* kExeSuffix = ".exe";
#else
constexpr const char* kExeSuffix = "";
#endif

// Every failure in this file goes through here as a std::runtime_error carrying the message; the
// public coroutines catch it, so it never reaches their callers.
[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Unlike a bare QFile::remove, a failed delete throws, which stops writeTags before it writes a
// new configuration or returns a result.
void removeFile(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        fail(QStringLiteral("Cannot delete %1: %2").arg(path, file.errorString()));
}

// Copies through a temporary name in the destination folder, so that a reader (the tool, or the
// user's player) never sees half a picture, and an existing file is replaced in one step.
void copyReplacing(const QString& from, const QString& to)
{
    // canonicalFilePath is empty for a missing file, so two missing paths compare equal; the
    // exists check keeps that case going on to copy, where opening the missing source fails.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath() && QFileInfo::exists(to))
        return;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot write %1: %2").arg(to, target.errorString()));
    // Copies in chunks of 1 << 16 = 65536 bytes, so a large picture is never held whole in memory;
    // a short last chunk is normal.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        // An empty chunk counts as a failure only when the device reports an error; otherwise
        // atEnd ends the loop.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            fail(QStringLiteral("Cannot read %1: %2").arg(from, source.errorString()));
        if (target.write(chunk) != chunk.size())
            fail(QStringLiteral("Cannot write %1: %2").arg(to, target.errorString()));
    }
    // Until commit, the data sits under a temporary name; a throw before this point leaves the
    // destination as it was.
    if (!target.commit())
        fail(QStringLiteral("Cannot write %1: %2").arg(to, target.errorString()));
}

}  // namespace

TagManagerServiceImpl::TagManagerServiceImpl(QObject* parent)
    : TagManagerService(parent), log_(getLogger(QStringLiteral("TagManagerService"))), assetPath_(defaultAssetPath())
{
}

QString TagManagerServiceImpl::defaultAssetPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/tools/id3-tag-cli") +
           QLatin1String(kExeSuffix);
}

QString TagManagerServiceImpl::installedName()
{
    return QStringLiteral("tagger") + QLatin1String(kExeSuffix);
}

// Example: path "/music/a/7.flac" with trackNumber "7" gives "7.flac.tag"; a path without an
// extension gives "7.tag". The track number is not checked here; writeTags rejects names
// containing slashes.
QString TagManagerServiceImpl::tagFileName(const TagValues& values)
{
    const QString suffix = QFileInfo(values.path).suffix();
    return values.trackNumber + (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix) +
           QStringLiteral(".tag");
}

// The key order is fixed. "comment", "encodedby" and "license" are always empty. "picture" always
// names folder.jpg, even when no cover was copied. "track" and "tracknumber" both carry the track
// number.
QByteArray TagManagerServiceImpl::tagFileContents(const TagValues& v)
{
    const std::pair<const char*, QString> lines[] = {
        {"artist", v.artist},
        {"title", v.title},
        {"album", v.albumTitle},
        {"year", v.year},
        {"track", v.trackNumber},
        {"genre", v.genre},
        {"comment", QString()},
        {"albumArtist", v.albumArtist},
        {"composer", v.composer},
        {"copyright", v.copyright},
        {"discnumber", v.discNumber},
        {"disctotal", v.discTotal},
        {"encodedby", QString()},
        {"isrc", v.isrc},
        {"license", QString()},
        {"picture", QStringLiteral("folder.jpg")},
        {"trackId", v.trackId},
        {"tracknumber", v.trackNumber},
        {"tracktotal", v.trackTotal},
        {"work", v.work},
    };
    QByteArray out;
    // Example: {"year", "1999"} adds the bytes year="1999" and a line feed, with the value encoded
    // as UTF-8.
    for (const auto& [key, value] : lines) {
        out += key;
        out += "=\"";
        out += value.toUtf8();
        out += "\"\n";
    }
    return out;
}

QCoro::Task<QString> TagManagerServiceImpl::getExecutablePath()
{
    try {
        log_->trace("Loading asset");
        QFile asset(assetPath_);
        if (!asset.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot read the asset %1: %2").arg(assetPath_, asset.errorString()));
        // The asset is read before the installed copy is looked for, so an unreadable asset gives
        // "ERROR" even when the tool is already installed.
        const QByteArray bytes = asset.readAll();
        if (asset.error() != QFileDevice::NoError)
            fail(QStringLiteral("Cannot read the asset %1: %2").arg(assetPath_, asset.errorString()));
        log_->trace("Creating buffer");

        // A non-empty supportDirectoryPath takes the place of the application data directory.
        const QString dir = supportDirectoryPath.isEmpty() ? applicationDataDirectory() : supportDirectoryPath;
        if (!QDir(dir).exists()) {
            log_->trace("Creating support dir");
            if (!QDir().mkpath(dir))
                fail(QStringLiteral("Cannot create the folder %1").arg(dir));
        }

        const QString path = dir + QLatin1Char('/') + installedName();
        // Existence is the only test: the installed file is never compared with the asset.
        if (QFileInfo::exists(path)) {
            log_->trace("Tagger exists");
            co_return path;
        }

        log_->trace("Installing tagger in {}", path);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        if (file.write(bytes) != bytes.size())
            fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        // Made executable before it appears under its name: a tool that exists is never
        // installed again, so it must never exist without being runnable.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                            QFileDevice::ReadOwner | QFileDevice::ReadUser);
        if (!file.commit())
            fail(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        log_->trace("Tagger installed");
        co_return path;
    } catch (const std::exception& e) {
        // A caught failure falls through to "ERROR"; writeTags tests the returned path with isFile
        // rather than comparing it with that text.
        log_->error(withError(QStringLiteral("Could not install the tagger"), e));
    }
    co_return QStringLiteral("ERROR");
}

QCoro::Task<bool> TagManagerServiceImpl::writeTags(TagValues values)
{
    // These outlive the try block, so the code after the catch can tell whether the configuration
    // should be deleted.
    QString tagPath;
    bool toolStarted = false;
    try {
        const QFileInfo audio(values.path);
        const QString folder = audio.absolutePath();
        const QString fileName = audio.fileName();

        // The track number comes from outside; it must not lead the file out of the folder.
        const QString tagName = tagFileName(values);
        // Example: trackNumber "../x" gives "../x.flac.tag", which contains '/' and is refused
        // before any file is touched.
        if (tagName.contains(QLatin1Char('/')) || tagName.contains(QLatin1Char('\\')))
            fail(QStringLiteral("Track number %1 makes no file name").arg(values.trackNumber));
        tagPath = folder + QLatin1Char('/') + tagName;
        if (QFileInfo::exists(tagPath))
            removeFile(tagPath);

        // Opened before the cover is copied, so a folder that cannot be written fails before
        // folder.jpg is replaced.
        QSaveFile tagFile(tagPath);
        if (!tagFile.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Cannot write %1: %2").arg(tagPath, tagFile.errorString()));

        // A cover that cannot be copied is only logged. Tagging goes on, and the "picture" line
        // then names a folder.jpg that may be missing or left over.
        if (values.coverFile) {
            try {
                copyReplacing(*values.coverFile, folder + QStringLiteral("/folder.jpg"));
            } catch (const std::exception& e) {
                log_->error(withError(QStringLiteral("Could not copy the cover ") + *values.coverFile, e));
            }
        }

        const QByteArray contents = tagFileContents(values);
        // Commit makes the configuration appear whole under its name before the tool can read it.
        if (tagFile.write(contents) != contents.size() || !tagFile.commit())
            fail(QStringLiteral("Cannot write %1: %2").arg(tagPath, tagFile.errorString()));

        log_->trace("Starting tagger...");
        // If the tool cannot be found, the function returns here with toolStarted still false, so
        // the configuration stays on disk.
        const QString toolPath = co_await getExecutablePath();
        if (!QFileInfo(toolPath).isFile()) {
            log_->error("Tagger not found at {}, aborting tag", toolPath);
            co_return false;
        }
        log_->trace("Tagger found in {}", toolPath);
        log_->trace("Starting process for file {} in dir {}", fileName, folder);

        QProcess process;
        process.setWorkingDirectory(folder);
        // With its input on the null device, the tool cannot block waiting for input.
        process.setStandardInputFile(QProcess::nullDevice());
        QStringList arguments;
        // Both names are relative and resolve against the working directory set above.
        arguments << QStringLiteral("--config") << tagName << fileName;
        // Set before the start, so a start failure on the catch path also deletes the
        // configuration.
        toolStarted = true;
        // Constructed on the process before start(); its decided signal is awaited only while the
        // process is still Starting.
        ProcessStart outcome(&process);
        process.start(toolPath, arguments);
        // Awaits the outcome of the start rather than QCoro's start(), which notices a failed
        // start only after its time-out.
        if (process.state() == QProcess::Starting)
            co_await qCoro(&outcome, &ProcessStart::decided);
        if (process.state() == QProcess::NotRunning && process.error() == QProcess::FailedToStart)
            fail(QStringLiteral("Cannot start %1: %2").arg(toolPath, process.errorString()));
        // Tagging rewrites the whole file for some containers, so no time limit: the tool ends
        // when the file is written.
        if (process.state() != QProcess::NotRunning)
            co_await qCoro(process).waitForFinished(-1);

        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        log_->debug("Exited process : {}", out);
        bool result = false;
        // Three outcomes: a crash or a non-zero exit code is logged with the tool's error output
        // and gives false; only a normal exit with code 0 gives true.
        if (process.exitStatus() != QProcess::NormalExit) {
            // The exit code of a crashed process means nothing; it must not pass for success.
            log_->error("Tagger crashed: {}", err);
        } else if (process.exitCode() != 0) {
            log_->error(err.toStdString());
        } else {
            log_->debug("Process terminated correctly");
            result = true;
        }

        // A failed delete here throws, and the catch turns even a successful tagging into false.
        if (QFileInfo::exists(tagPath)) {
            log_->debug("Removing temp file");
            removeFile(tagPath);
        }
        co_return result;
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("Tagging failed for ") + values.path, e));
    }
    // Once the tool was to run, the configuration is of no further use; before that it stays as a
    // trace of what was to be written.
    if (toolStarted && !tagPath.isEmpty())
        QFile::remove(tagPath);
    // Reached only through the catch block above.
    co_return false;
}

}  // namespace vorna

