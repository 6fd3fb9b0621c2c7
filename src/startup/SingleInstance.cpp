#include "startup/SingleInstance.h"

#include "core/PrivateFolder.h"
#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorna {

namespace {

QString hashedSuffix(const QString& seed)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(("Vorna Downloader|" + seed).toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

#if defined(Q_OS_UNIX)
// Socket addresses are short (108 bytes on Linux, with the terminating zero).
bool fitsSocketAddress(const QString& path)
{
    return QFile::encodeName(path).size() < 100;
}

// The runtime folder counts only when it is what it should be: a folder of ours that no one else
// may enter. Anything else (unset, someone else's, open to others) is not used.
bool isPrivateRuntimeFolder(const QString& path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return false;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

#endif

}  // namespace

QString SingleInstance::defaultServerName(const QString& dataDirectory, QString* error)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(dataDirectory);
    // Pipe names are one namespace for the whole machine: the SID keeps ours apart, and the
    // server's access option admits the current user only.
    const QString sid = QString::fromStdString(platform::current().currentUserId());
    if (sid.isEmpty()) {
        if (error)
            *error = QStringLiteral("the current user's SID cannot be read");
        return {};
    }
    return QStringLiteral("vorna-downloader-%1-%2").arg(sid, hashedSuffix(QDir::homePath()));
#else
    const QString name = QStringLiteral("vorna-downloader-") + hashedSuffix(QDir::homePath() + QLatin1Char('|') + dataDirectory);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateRuntimeFolder(runtime) && fitsSocketAddress(QDir(runtime).filePath(name)))
        return QDir(runtime).filePath(name);
    const QString own = QDir(dataDirectory).filePath(QStringLiteral("run"));
    // The folder is ours alone; a short name keeps the path within the socket address limit.
    if (fitsSocketAddress(QDir(own).filePath(QStringLiteral("instance")))) {
        if (!ensurePrivateFolder(own, error))
            return {};
        return QDir(own).filePath(QStringLiteral("instance"));
    }
    // A data folder too deep for a socket address: a folder of ours in the temporary folder,
    // created closed to others and refused when someone else made it first.
    const QString shared = QDir(QDir::tempPath()).filePath(QStringLiteral("vorna-%1").arg(::geteuid()));
    if (!ensurePrivateFolder(shared, error))
        return {};
    return QDir(shared).filePath(name);
#endif
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::sendToRunning(const QString& message, int timeoutMs)
{
    refused_.clear();
    if (name_.isEmpty())
        return false;
#if defined(Q_OS_UNIX)
    // A socket file of another user is never connected to, let alone handed the link.
    // Plain names live in the temporary folder, as QLocalSocket resolves them.
    const QString path = QDir::isAbsolutePath(name_) ? name_ : QDir(QDir::tempPath()).filePath(name_);
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;  // nobody listens
    if (!S_ISSOCK(st.st_mode)) {
        refused_ = QStringLiteral("%1 is not a socket").arg(name_);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        refused_ = QStringLiteral("the socket %1 belongs to another user (uid %2)").arg(name_).arg(st.st_uid);
        return false;
    }
#endif
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The file may be ours while someone else serves it (replaced between the check and the
    // connection; on Windows anyone may create a pipe of any name): the kernel says who is at
    // the other end.
    if (!platform::current().isLocalPeerCurrentUser(std::intptr_t(socket.socketDescriptor()))) {
        refused_ = QStringLiteral("the instance at %1 runs as another user").arg(name_);
        socket.abort();
        return false;
    }
    QByteArray payload = message.toUtf8();
    payload.append('\n');
    socket.write(payload);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Wait for the running instance to acknowledge, so a URL is never lost to an early exit.
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readAll().startsWith("ok");
}

bool SingleInstance::listen()
{
    if (server_)
        return true;
    if (name_.isEmpty())
        return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name_)) {
        // A name left behind by a crashed instance answers no one: take it over.
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(500)) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(name_);
        if (!server->listen(name_)) {
            delete server;
            return false;
        }
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QString message = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("ok\n");
                socket->flush();
                emit messageReceived(message);
            });
        }
    });
    return true;
}

}  // namespace vorna
