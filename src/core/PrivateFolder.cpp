/*
 * Makes a folder that only the current user can enter. On Unix the last component is created by
 * mkdir with mode 0700, then lstat checks that it is a real directory owned by the effective user,
 * and the mode is tightened if it is open to others. On other systems the path is only created.
 * privateTemporaryDirectory runs "tmp" under the data folder through the same check.
 */
#include "core/PrivateFolder.h"

#include "core/Globals.h"
#include "platform/PlatformQt.h"

#include <QDir>
#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

// The reason is stored only when the caller passed a pointer, and the return value is false so
// that callers can return the call directly.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool ensurePrivateFolder(const QString& path, QString* error)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return fail(error, QStringLiteral("\"%1\" is not an absolute folder path").arg(path));
    const QString clean = QDir::cleanPath(path);
#if defined(Q_OS_UNIX)
    const QByteArray native = QFile::encodeName(clean);
    // mkpath makes only the parents, with default permissions; the folder itself is left to mkdir
    // below so that it gets 0700 from the start.
    const QString parent = QDir::cleanPath(clean + QStringLiteral("/.."));
    if (!QDir().mkpath(parent))
        return fail(error, QStringLiteral("cannot create %1").arg(parent));
    // Created with its final mode, so there is no moment at which others could enter it.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("cannot create %1: %2").arg(clean, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // lstat, not stat: a symbolic link in the folder's place is seen as a link and rejected below
    // instead of being followed.
    if (::lstat(native.constData(), &st) != 0)
        return fail(error, QStringLiteral("cannot inspect %1: %2").arg(clean, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is not a folder (a link or a file is in its place)").arg(clean));
    if (st.st_uid != ::geteuid())
        return fail(error, QStringLiteral("%1 belongs to another user (uid %2)").arg(clean).arg(st.st_uid));
    // Any group or other bit, as in 0755, leads to a chmod to 0700; a folder already at 0700 is
    // left as it is.
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return fail(error, QStringLiteral("cannot close %1 to other users: %2")
                               .arg(clean, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
#else
    // Windows: the data folder lies in the user's profile, whose permissions admit only that user.
    if (!QDir().mkpath(clean))
        return fail(error, QStringLiteral("cannot create %1").arg(clean));
    return true;
#endif
}

QString privateTemporaryDirectory(QString* error)
{
    // A non-empty supportDirectoryPath takes precedence over applicationDataDirectory().
    const QString data = supportDirectoryPath.isEmpty() ? applicationDataDirectory() : supportDirectoryPath;
    const QString path = QDir(data).filePath(QStringLiteral("tmp"));
    if (!ensurePrivateFolder(path, error))
        return {};
    return path;
}

}  // namespace vorna
