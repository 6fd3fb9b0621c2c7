#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vorna {

// One running instance per user: the first start listens on a local socket, a later start hands
// its command-line URL over to it and leaves. The URL is a purchase secret, so it only ever goes
// to a server of the same user: on Linux the socket lives in the user's runtime folder (or a
// private folder of ours) and the client checks who owns the socket and who serves it before it
// sends anything; on Windows the pipe is named after the user's SID and open to that user only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `serverName` names the socket (a path on Linux); by default it is derived from the user
    // and the data folder (see defaultServerName).
    explicit SingleInstance(QString serverName = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Linux: "vorna-downloader-<hash>" in $XDG_RUNTIME_DIR when that is a private folder of the
    // user, otherwise "instance" in the private folder "run" of `dataDirectory` (or, when that
    // path is too long for a socket address, in a private folder "vorna-<uid>" of ours in the
    // temporary folder). Windows: a pipe name holding the user's SID. Empty, with the reason in
    // `error`, when no private place can be had.
    static QString defaultServerName(const QString& dataDirectory, QString* error = nullptr);

    // Sends `message` (possibly empty) to a running instance of the same user. True when one took
    // it. A server of another user gets nothing (refusedReason tells why).
    bool sendToRunning(const QString& message, int timeoutMs = 2000);

    // Starts listening; false when another instance is listening already.
    bool listen();

    QString serverName() const { return name_; }
    // Why the last sendToRunning refused the server it found; empty when it did not.
    QString refusedReason() const { return refused_; }

signals:
    // A later start handed over its URL (empty when it had none).
    void messageReceived(const QString& message);

private:
    QString name_;
    QString refused_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vorna
