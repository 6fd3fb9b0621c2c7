#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace vorna::test {

// A small forwarding proxy on 127.0.0.1 (free port) that speaks HTTP (absolute-form requests and
// CONNECT tunnels) and SOCKS5, and keeps a record of what passed through it.
//
// Qt never sends a request for a loopback host through a proxy, so the tests name their servers
// with host names that only this proxy knows: map("store.proxied.test", 127.0.0.1's port...).
// A name the proxy does not know is refused (502 / SOCKS "host unreachable"), so a request that
// went around the proxy cannot be taken for one that went through it.
class TestProxy : public QObject {
    Q_OBJECT
public:
    enum class Kind { Http, Socks5 };

    struct Passed {
        QByteArray method;      // "GET", "HEAD", "POST"; "CONNECT" for a tunnel or a SOCKS5 connection
        QByteArray host;        // as the client named it
        quint16 port = 0;
        QByteArray target;      // path and query of a forwarded HTTP request; empty for a tunnel
        QByteArray range;       // its Range header, if any
    };

    explicit TestProxy(Kind kind, QObject* parent = nullptr);
    ~TestProxy() override;

    quint16 port() const;

    // Names `host` resolve to 127.0.0.1 through this proxy.
    void map(const QByteArray& host);
    // Asks for these credentials (HTTP: Proxy-Authorization Basic; SOCKS5: user name and
    // password method); a client without them is refused.
    void requireCredentials(const QByteArray& user, const QByteArray& password);

    QList<Passed> passed() const { return passed_; }
    // How many forwarded requests or tunnels named this path, whatever its query (or, with an
    // empty path, this host).
    int count(const QByteArray& host, const QByteArray& target = {}) const;
    // Requests refused for want of credentials.
    int refusedAuthentications() const { return refusedAuth_; }

private:
    class Session;
    friend class Session;

    QTcpServer server_;
    Kind kind_;
    QList<QByteArray> hosts_;
    QByteArray user_;
    QByteArray password_;
    QList<Passed> passed_;
    int refusedAuth_ = 0;
};

}  // namespace vorna::test
