#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace vorna {

// One running instance per user: the first start listens on a local socket, a later start hands
// its command-line URL over to it and leaves.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the socket; by default it is derived from the product and the user.
    explicit SingleInstance(QString key = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends `message` (possibly empty) to a running instance. True when one took it.
    bool sendToRunning(const QString& message, int timeoutMs = 2000);

    // Starts listening; false when another instance is listening already.
    bool listen();

    QString serverName() const { return name_; }

signals:
    // A later start handed over its URL (empty when it had none).
    void messageReceived(const QString& message);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vorna
