#include "convert/FFMpegWindowsConfigurator.h"

#include "core/Deployment.h"
#include "core/Globals.h"
#include "core/LibrarySymbols.h"
#include "core/NetworkAccess.h"
#include "core/NetworkWatchdog.h"
#include "core/PrivateFolder.h"
#include "platform/PlatformQt.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>
#include <qcoronetworkreply.h>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

// An entry name that stays inside the folder it is unpacked to: relative, no "..", no drive.
// libarchive's own absolute-path refusal cannot be used because the names are prefixed with
// the (absolute) destination before writing, so that check is made here on the bare name.
bool isContainedEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Where a symbolic link entry named `name` with the text `target` points, as a path relative to
// the folder being unpacked; empty when it points outside that folder (or anywhere absolute).
bool isContainedLinkTarget(const QString& name, const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')) || target.startsWith(QLatin1Char('\\')))
        return false;
    if (target.size() >= 2 && target.at(1) == QLatin1Char(':'))
        return false;
    // Resolved against the link's own folder, one component at a time; going above the root at
    // any point is an escape even when later components come back.
    QStringList resolved = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!resolved.isEmpty())
        resolved.removeLast();
    const QStringList parts = QString(target).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (resolved.isEmpty())
                return false;
            resolved.removeLast();
            continue;
        }
        resolved.append(part);
    }
    return true;
}

// libarchive is needed only to unpack FFmpeg, once per installation. Linked with the program,
// it and the libraries it brings (libxml2, nettle, acl, bz2) were mapped and relocated at every
// start; on Linux it is loaded at the first unpacking instead, as libcurl is at the first
// transfer.
struct ArchiveLibrary {
    decltype(&::archive_entry_copy_hardlink) entry_copy_hardlink = nullptr;
    decltype(&::archive_entry_copy_pathname) entry_copy_pathname = nullptr;
    decltype(&::archive_entry_filetype) entry_filetype = nullptr;
    decltype(&::archive_entry_hardlink) entry_hardlink = nullptr;
    decltype(&::archive_entry_pathname) entry_pathname = nullptr;
    decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8 = nullptr;
    decltype(&::archive_entry_size) entry_size = nullptr;
    decltype(&::archive_entry_symlink) entry_symlink = nullptr;
    decltype(&::archive_entry_symlink_utf8) entry_symlink_utf8 = nullptr;
    decltype(&::archive_error_string) error_string = nullptr;
    decltype(&::archive_read_data_block) read_data_block = nullptr;
    decltype(&::archive_read_free) read_free = nullptr;
    decltype(&::archive_read_new) read_new = nullptr;
    decltype(&::archive_read_next_header) read_next_header = nullptr;
    decltype(&::archive_read_open_fd) read_open_fd = nullptr;
    decltype(&::archive_read_support_format_zip) read_support_format_zip = nullptr;
    decltype(&::archive_write_close) write_close = nullptr;
    decltype(&::archive_write_data_block) write_data_block = nullptr;
    decltype(&::archive_write_disk_new) write_disk_new = nullptr;
    decltype(&::archive_write_disk_set_options) write_disk_set_options = nullptr;
    decltype(&::archive_write_finish_entry) write_finish_entry = nullptr;
    decltype(&::archive_write_free) write_free = nullptr;
    decltype(&::archive_write_header) write_header = nullptr;
    QString error;  // why it cannot be used, when empty members remain
};

const ArchiveLibrary& lib()
{
    static const ArchiveLibrary loaded = [] {
        ArchiveLibrary l;
#if defined(VORNA_ARCHIVE_AT_FIRST_USE)
        // Never unloaded: the process keeps it once it is in.
        static QLibrary library(QStringLiteral("archive"), 13);
        if (!library.load()) {
            l.error = QStringLiteral("libarchive cannot be loaded: %1").arg(library.errorString());
            return l;
        }
        LibrarySymbols symbols(library);
        symbols.resolve(l.entry_copy_hardlink, "archive_entry_copy_hardlink");
        symbols.resolve(l.entry_copy_pathname, "archive_entry_copy_pathname");
        symbols.resolve(l.entry_filetype, "archive_entry_filetype");
        symbols.resolve(l.entry_hardlink, "archive_entry_hardlink");
        symbols.resolve(l.entry_pathname, "archive_entry_pathname");
        symbols.resolve(l.entry_pathname_utf8, "archive_entry_pathname_utf8");
        symbols.resolve(l.entry_size, "archive_entry_size");
        symbols.resolve(l.entry_symlink, "archive_entry_symlink");
        symbols.resolve(l.entry_symlink_utf8, "archive_entry_symlink_utf8");
        symbols.resolve(l.error_string, "archive_error_string");
        symbols.resolve(l.read_data_block, "archive_read_data_block");
        symbols.resolve(l.read_free, "archive_read_free");
        symbols.resolve(l.read_new, "archive_read_new");
        symbols.resolve(l.read_next_header, "archive_read_next_header");
        symbols.resolve(l.read_open_fd, "archive_read_open_fd");
        symbols.resolve(l.read_support_format_zip, "archive_read_support_format_zip");
        symbols.resolve(l.write_close, "archive_write_close");
        symbols.resolve(l.write_data_block, "archive_write_data_block");
        symbols.resolve(l.write_disk_new, "archive_write_disk_new");
        symbols.resolve(l.write_disk_set_options, "archive_write_disk_set_options");
        symbols.resolve(l.write_finish_entry, "archive_write_finish_entry");
        symbols.resolve(l.write_free, "archive_write_free");
        symbols.resolve(l.write_header, "archive_write_header");
        if (!symbols.complete())
            l.error = QStringLiteral("libarchive lacks functions this program uses: %1").arg(library.fileName());
#else
        l.entry_copy_hardlink = &::archive_entry_copy_hardlink;
        l.entry_copy_pathname = &::archive_entry_copy_pathname;
        l.entry_filetype = &::archive_entry_filetype;
        l.entry_hardlink = &::archive_entry_hardlink;
        l.entry_pathname = &::archive_entry_pathname;
        l.entry_pathname_utf8 = &::archive_entry_pathname_utf8;
        l.entry_size = &::archive_entry_size;
        l.entry_symlink = &::archive_entry_symlink;
        l.entry_symlink_utf8 = &::archive_entry_symlink_utf8;
        l.error_string = &::archive_error_string;
        l.read_data_block = &::archive_read_data_block;
        l.read_free = &::archive_read_free;
        l.read_new = &::archive_read_new;
        l.read_next_header = &::archive_read_next_header;
        l.read_open_fd = &::archive_read_open_fd;
        l.read_support_format_zip = &::archive_read_support_format_zip;
        l.write_close = &::archive_write_close;
        l.write_data_block = &::archive_write_data_block;
        l.write_disk_new = &::archive_write_disk_new;
        l.write_disk_set_options = &::archive_write_disk_set_options;
        l.write_finish_entry = &::archive_write_finish_entry;
        l.write_free = &::archive_write_free;
        l.write_header = &::archive_write_header;
#endif
        return l;
    }();
    return loaded;
}

QString entryName(archive_entry* entry)
{
    if (const char* utf8 = lib().entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = lib().entry_pathname(entry))
        return QFile::decodeName(raw);
    return {};
}

QString archiveError(archive* a, const QString& what)
{
    const char* text = lib().error_string(a);
    return text ? QStringLiteral("%1: %2").arg(what, QString::fromUtf8(text)) : what;
}

struct ArchiveDeleter {
    void operator()(archive* a) const
    {
        if (a)
            lib().read_free(a);
    }
};
struct DiskDeleter {
    void operator()(archive* a) const
    {
        if (a)
            lib().write_free(a);
    }
};

// Unpacks every entry of the archive open as `fd` (read from its start) under `root`, which must
// exist. `zipFile` only names it in messages.
QString unpackInto(int fd, const QString& zipFile, const QString& root)
{
    if (!lib().error.isEmpty())
        return QStringLiteral("Cannot unpack %1: %2").arg(zipFile, lib().error);
    std::unique_ptr<archive, ArchiveDeleter> in(lib().read_new());
    lib().read_support_format_zip(in.get());
    if (lib().read_open_fd(in.get(), fd, 64 * 1024) != ARCHIVE_OK)
        return archiveError(in.get(), QStringLiteral("Cannot open %1").arg(zipFile));

    std::unique_ptr<archive, DiskDeleter> out(lib().write_disk_new());
    lib().write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                  ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    archive_entry* entry = nullptr;
    for (;;) {
        const int r = lib().read_next_header(in.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r < ARCHIVE_WARN)
            return archiveError(in.get(), QStringLiteral("Cannot read %1").arg(zipFile));

        const QString name = entryName(entry);
        if (!isContainedEntryName(name))
            return QStringLiteral("Refused entry \"%1\": it points outside the folder").arg(name);
        lib().entry_copy_pathname(entry, QFile::encodeName(root + QLatin1Char('/') + name).constData());
        if (lib().entry_filetype(entry) == AE_IFLNK) {
            // A link out of the folder would let FFmpeg (or whatever later reads the folder) reach
            // any file of the user: such an archive is not one we install at all.
            const char* utf8 = lib().entry_symlink_utf8(entry);
            const char* raw = utf8 ? utf8 : lib().entry_symlink(entry);
            const QString target = utf8 ? QString::fromUtf8(utf8) : (raw ? QFile::decodeName(raw) : QString());
            if (!isContainedLinkTarget(name, target))
                return QStringLiteral("Refused link \"%1\" to \"%2\": it points outside the folder").arg(name, target);
        }
        if (const char* link = lib().entry_hardlink(entry)) {
            const QString linkName = QFile::decodeName(link);
            if (!isContainedEntryName(linkName))
                return QStringLiteral("Refused link \"%1\": it points outside the folder").arg(name);
            lib().entry_copy_hardlink(entry, QFile::encodeName(root + QLatin1Char('/') + linkName).constData());
        }

        if (lib().write_header(out.get(), entry) < ARCHIVE_WARN)
            return archiveError(out.get(), QStringLiteral("Refused entry \"%1\"").arg(name));
        if (lib().entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int rr = lib().read_data_block(in.get(), &block, &size, &offset);
                if (rr == ARCHIVE_EOF)
                    break;
                if (rr < ARCHIVE_WARN)
                    return archiveError(in.get(), QStringLiteral("Cannot read entry \"%1\"").arg(name));
                if (lib().write_data_block(out.get(), block, size, offset) < ARCHIVE_WARN)
                    return archiveError(out.get(), QStringLiteral("Cannot write entry \"%1\"").arg(name));
            }
        }
        if (lib().write_finish_entry(out.get()) < ARCHIVE_WARN)
            return archiveError(out.get(), QStringLiteral("Cannot finish entry \"%1\"").arg(name));
    }
    // Permissions and times of folders are applied here.
    if (lib().write_close(out.get()) != ARCHIVE_OK)
        return archiveError(out.get(), QStringLiteral("Cannot finish unpacking %1").arg(zipFile));
    return {};
}

bool removeAny(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

}  // namespace

FFMpegWindowsConfigurator::FFMpegWindowsConfigurator(QObject* parent)
    : FFMpegWindowsConfigurator(Deployment::current().ffmpegArchiveUrl, Deployment::current().ffmpegArchiveSha256,
                                Deployment::current().ffmpegArchiveTopFolder, parent)
{
}

FFMpegWindowsConfigurator::FFMpegWindowsConfigurator(QString url, QString sha256, QString topFolder, QObject* parent)
    : QObject(parent),
      url(std::move(url)),
      sha256(sha256.trimmed().toLower()),
      topFolder(std::move(topFolder)),
      network_(NetworkAccess::create(this)),
      log_(getLogger(QStringLiteral("FFMpegWindowsConfigurator")))
{
}

FFMpegWindowsConfigurator::~FFMpegWindowsConfigurator() = default;

QString FFMpegWindowsConfigurator::ffmpegExecutableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("ffmpeg.exe");
#else
    return QStringLiteral("ffmpeg");
#endif
}

QString FFMpegWindowsConfigurator::ffprobeExecutableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("ffprobe.exe");
#else
    return QStringLiteral("ffprobe");
#endif
}

QString FFMpegWindowsConfigurator::archivePath() const
{
    return tempFolderPath_.isEmpty() ? QString() : QDir(tempFolderPath_).filePath(QStringLiteral("ffmpeg.zip"));
}

QCoro::Task<> FFMpegWindowsConfigurator::initialize()
{
    const QString appName = QString::fromLatin1(kProductName);
    const QString dataDir = supportDirectoryPath.isEmpty() ? applicationDataDirectory() : supportDirectoryPath;
    tempFolderPath_ = QDir(QDir(dataDir).filePath(QStringLiteral("tmp"))).filePath(QStringLiteral("ffmpeg"));
    targetPath_ = QDir(QDir(dataDir).filePath(appName)).filePath(QStringLiteral("ffmpeg"));
    if (usesSystemFFMpeg())
        findSystemFFMpeg();
    else
        binPath_ = QDir(QDir(targetPath_).filePath(topFolder)).filePath(QStringLiteral("bin"));
    co_return;
}

void FFMpegWindowsConfigurator::findSystemFFMpeg()
{
    const QString ffmpeg = QStandardPaths::findExecutable(ffmpegExecutableName());
    binPath_ = ffmpeg.isEmpty() ? QString() : QFileInfo(ffmpeg).absolutePath();
}

QCoro::Task<bool> FFMpegWindowsConfigurator::isFFMpegPresent()
{
    if (binPath_.isEmpty() || usesSystemFFMpeg())
        co_await initialize();
    if (binPath_.isEmpty())
        co_return false;
    const QDir bin(binPath_);
    co_return QFileInfo(bin.filePath(ffmpegExecutableName())).isFile() &&
        QFileInfo(bin.filePath(ffprobeExecutableName())).isFile();
}

bool FFMpegWindowsConfigurator::digestMatches(const QByteArray& actualHex) const
{
    if (sha256.isEmpty()) {
        // Never unpack (and later run) an archive nobody vouched for.
        log_->warn("No SHA-256 digest is configured for the FFmpeg archive; it is not used");
        return false;
    }
    if (actualHex.isEmpty() || QString::fromLatin1(actualHex) != sha256) {
        log_->warn("FFmpeg archive digest {} does not match the expected {}", QString::fromLatin1(actualHex), sha256);
        return false;
    }
    return true;
}

QCoro::Task<bool> FFMpegWindowsConfigurator::setupFFMpeg(ProgressCallback onProgress)
{
    const auto report = [&onProgress](qint64 total, qint64 received) {
        if (onProgress)
            onProgress(FFMpegProgress{total, received});
    };

    if (binPath_.isEmpty() || tempFolderPath_.isEmpty() || usesSystemFFMpeg())
        co_await initialize();
    if (usesSystemFFMpeg()) {
        // Nothing to fetch: the system's package manager provides FFmpeg, or nothing does.
        report(0, 0);
        if (co_await isFFMpegPresent()) {
            log_->info("Using the FFmpeg found on the PATH in {}", binPath_);
            co_return true;
        }
        log_->error("No FFmpeg archive is configured and no FFmpeg with ffprobe beside it is on the PATH");
        co_return false;
    }
    // The archive is unpacked and its programs run on every conversion: it is kept where no other
    // user of the machine can put or swap a file.
    QString privateError;
    if (!ensurePrivateFolder(QFileInfo(tempFolderPath_).absolutePath(), &privateError) ||
        !ensurePrivateFolder(tempFolderPath_, &privateError))
        throw std::runtime_error(QStringLiteral("Cannot use the folder %1: %2").arg(tempFolderPath_, privateError).toStdString());
    if (!QDir().mkpath(targetPath_))
        throw std::runtime_error(QStringLiteral("Cannot create the folder %1").arg(targetPath_).toStdString());
    const QString archive = archivePath();

    if (QFileInfo::exists(archive) || QFileInfo(archive).isSymLink()) {
        log_->info("Using the FFmpeg archive kept at {}", archive);
        report(0, 0);
        report(0, 0);
        const Unpacked kept = co_await verifyAndUnpack(archive);
        if (kept.digestMatched) {
            report(0, 0);
            co_return kept.error.isEmpty();
        }
        // A kept archive that fails the check is stale (the configured build changed since it
        // was fetched): it goes, and the configured one is fetched in its place rather than
        // leaving this whole run without FFmpeg.
        QFile::remove(archive);
        log_->warn("The kept FFmpeg archive does not match the configured build; downloading it again");
    }

    bool downloaded = false;
    try {
        downloaded = co_await download(archive, onProgress);
    } catch (const std::exception& e) {
        log_->error(withError(QStringLiteral("FFmpeg download failed"), e));
    }
    if (!downloaded) {
        report(0, 0);
        co_return false;
    }

    report(0, 0);
    const Unpacked fresh = co_await verifyAndUnpack(archive);
    if (!fresh.digestMatched)
        QFile::remove(archive);
    report(0, 0);
    co_return fresh.digestMatched && fresh.error.isEmpty();
}

QCoro::Task<bool> FFMpegWindowsConfigurator::download(const QString& archive, const ProgressCallback& onProgress)
{
    log_->info("Downloading FFmpeg from {}", url);
    // Written under a temporary name and renamed only once complete and verified, so a failed,
    // interrupted or rejected download never leaves an archive that a later start would trust.
    QSaveFile file(archive);
    if (!file.open(QIODevice::WriteOnly)) {
        log_->warn("Cannot write {}: {}", archive, file.errorString());
        co_return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool writeFailed = false;

    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network_->get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* r = reply.get();
    bool silent = false;
    abortWhenSilent(r, transferInactivityLimit(), [&silent] { silent = true; });
    const auto isArchive = [r] { return r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200; };
    const auto announced = [r]() -> qint64 {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : -1;
    };
    qint64 received = 0;
    // Reported per chunk as it is written; Qt's own progress signal is rate-limited.
    const auto take = [&, r] {
        const QByteArray chunk = r->readAll();
        // Error pages are not archive bytes.
        if (chunk.isEmpty() || writeFailed || !isArchive())
            return;
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            r->abort();
            return;
        }
        hash.addData(chunk);
        received += chunk.size();
        if (onProgress)
            onProgress(FFMpegProgress{announced(), received});
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, take);

    co_await r;
    take();

    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (writeFailed) {
        log_->warn("FFmpeg download failed: cannot write {}: {}", archive, file.errorString());
        co_return false;
    }
    if (silent) {
        log_->warn("FFmpeg download stalled: nothing received for {}", describeLimit(transferInactivityLimit()));
        co_return false;
    }
    if (r->error() != QNetworkReply::NoError || status != 200) {
        log_->warn("FFmpeg download failed with status {}: {}", status, r->errorString());
        co_return false;
    }
    // A connection closed early can end without an error on the reply; the length tells.
    if (announced() >= 0 && received != announced()) {
        log_->warn("FFmpeg download was cut off after {} of {} bytes", received, announced());
        co_return false;
    }
    if (!digestMatches(hash.result().toHex())) {
        file.cancelWriting();
        co_return false;
    }
    if (!file.commit()) {
        log_->warn("Cannot save {}: {}", archive, file.errorString());
        co_return false;
    }
    co_return true;
}

QCoro::Task<FFMpegWindowsConfigurator::Unpacked> FFMpegWindowsConfigurator::verifyAndUnpack(const QString& archive)
{
    if (sha256.isEmpty()) {
        // Never unpack (and later run) an archive nobody vouched for.
        log_->warn("No SHA-256 digest is configured for the FFmpeg archive; it is not used");
        co_return Unpacked{};
    }
    // Hashing and unpacking a large archive would freeze the splash animation: both run on a
    // worker, which gets nothing but the paths and the expected digest.
    QFuture<Unpacked> work = QtConcurrent::run(&FFMpegWindowsConfigurator::extractVerified, archive, targetPath_, sha256);
    const Unpacked result = co_await work;
    if (!result.digestMatched) {
        if (result.error.isEmpty())
            digestMatches(result.digest);  // records the mismatch
        else
            log_->warn("Cannot check the FFmpeg archive: {}", result.error);
        co_return result;
    }
    if (!result.error.isEmpty()) {
        log_->error("Unpacking the FFmpeg archive failed: {}", result.error);
        co_return result;
    }
    log_->info("FFmpeg unpacked into {}", targetPath_);
    co_return result;
}

namespace {

// Opens the archive for reading without following a link in its place.
bool openArchive(QFile& file, const QString& path, QString* error)
{
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        *error = QStringLiteral("Cannot open %1").arg(path);
        return false;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
#endif
    return true;
}

std::function<void(const QString&)>& afterDigestHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Unpacks the open archive under `target` through a staging folder beside it, moved in whole, so
// that a broken archive or an interruption never leaves half-written executables that would
// count as installed.
QString unpackOpenArchive(QFile& file, const QString& zipFile, const QString& target)
{
    if (!QDir().mkpath(target))
        return QStringLiteral("Cannot create %1").arg(target);
    QTemporaryDir staging(QDir(target).filePath(QStringLiteral(".unpacking-XXXXXX")));
    if (!staging.isValid())
        return QStringLiteral("Cannot create a staging folder in %1: %2").arg(target, staging.errorString());
    if (!file.seek(0))
        return QStringLiteral("Cannot read %1: %2").arg(zipFile, file.errorString());
    if (QString error = unpackInto(file.handle(), zipFile, staging.path()); !error.isEmpty())
        return error;

    const QDir stagingDir(staging.path());
    const auto entries =
        stagingDir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString destination = QDir(target).filePath(entry.fileName());
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            if (!removeAny(destination))
                return QStringLiteral("Cannot replace %1").arg(destination);
        }
        if (!QDir().rename(entry.filePath(), destination))
            return QStringLiteral("Cannot move %1 to %2").arg(entry.filePath(), destination);
    }
    return {};
}

}  // namespace

QString FFMpegWindowsConfigurator::extractZipFileIsolate(const QMap<QString, QString>& paths)
{
    const QString zipFile = paths.value(QStringLiteral("zipFile"));
    const QString target = paths.value(QStringLiteral("targetPath"));
    if (zipFile.isEmpty() || target.isEmpty())
        return {};
    QFile file;
    QString error;
    if (!openArchive(file, zipFile, &error))
        return error;
    return unpackOpenArchive(file, zipFile, target);
}

FFMpegWindowsConfigurator::Unpacked FFMpegWindowsConfigurator::extractVerified(const QString& zipFile,
                                                                                 const QString& target,
                                                                                 const QString& sha256)
{
    Unpacked result;
    QFile file;
    if (!openArchive(file, zipFile, &result.error))
        return result;
    // The digest is taken from the very file that is unpacked next: whatever happens to the name
    // in between (a file swapped in under it), the bytes unpacked are the bytes checked.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(zipFile, file.errorString());
        return result;
    }
    result.digest = hash.result().toHex();
    if (sha256.isEmpty() || QString::fromLatin1(result.digest) != sha256)
        return result;
    result.digestMatched = true;
    if (afterDigestHook())
        afterDigestHook()(zipFile);
    result.error = unpackOpenArchive(file, zipFile, target);
    return result;
}

void FFMpegWindowsConfigurator::setAfterDigestCheckHookForTests(std::function<void(const QString&)> hook)
{
    afterDigestHook() = std::move(hook);
}

}  // namespace vorna
