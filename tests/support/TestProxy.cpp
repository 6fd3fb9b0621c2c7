#include "TestProxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <stdexcept>

namespace vorna::test {

// One client connection: the greeting (HTTP head or SOCKS5 exchange), then a plain pipe to the
// upstream server in both directions until either side closes.
class TestProxy::Session : public QObject {
public:
    Session(TestProxy* proxy, QTcpSocket* client) : QObject(proxy), proxy_(proxy), client_(client)
    {
        // The client socket is reparented to the session so that it is destroyed along with it.
        client_->setParent(this);
        connect(client_, &QTcpSocket::readyRead, this, &Session::onClientData);
        connect(client_, &QTcpSocket::disconnected, this, &Session::onClientGone);
    }

private:
    enum class Step { Greeting, SocksAuth, SocksRequest, Connecting, Piping, Done };

    void onClientData()
    {
        // Bytes can arrive in any split, so all of them are appended here and each parser consumes
        // only whole messages from the front, leaving partial ones for the next read.
        buffer_ += client_->readAll();
        if (step_ == Step::Piping) {
            forward();
            return;
        }
        // While the upstream is still connecting, both parsers return without consuming anything,
        // so early bytes wait in buffer_ until ready() calls forward().
        if (proxy_->kind_ == Kind::Http)
            httpGreeting();
        else
            socksGreeting();
    }

    void onClientGone()
    {
        if (upstream_ && upstream_->state() != QAbstractSocket::UnconnectedState)
            upstream_->disconnectFromHost();
        finish();
    }

    void finish()
    {
        // Both the client's disconnect and other paths may get here, and this guard makes sure
        // deleteLater is queued only once.
        if (step_ == Step::Done)
            return;
        step_ = Step::Done;
        deleteLater();
    }

    void refuse(const QByteArray& answer)
    {
        client_->write(answer);
        client_->disconnectFromHost();
        step_ = Step::Done;
    }

    bool known(const QByteArray& host) const
    {
        // Hosts are stored lower-cased by map(), so a client writing "Store.Proxied.Test" still
        // matches.
        return proxy_->hosts_.contains(host.toLower());
    }

    // --- HTTP -----------------------------------------------------------------------------

    void httpGreeting()
    {
        // Only the first head is parsed; after it the step has left Greeting.
        if (step_ != Step::Greeting)
            return;
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer_.left(end);
        QByteArray rest = buffer_.mid(end + 4);
        buffer_.clear();
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray& line : lines)
            line = line.trimmed();
        const QList<QByteArray> requestLine = lines.value(0).split(' ');
        if (requestLine.size() != 3) {
            refuse("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        QByteArray authorization;
        QByteArray range;
        QList<QByteArray> forwarded;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray name = lines[i].left(lines[i].indexOf(':')).trimmed().toLower();
            const QByteArray value = lines[i].mid(lines[i].indexOf(':') + 1).trimmed();
            if (name == "proxy-authorization")
                authorization = value;
            else if (name == "proxy-connection")
                continue;
            else
                forwarded.append(lines[i]);
            // A Range header is both forwarded and recorded, unlike Proxy-Authorization and
            // Proxy-Connection, which are not passed upstream.
            if (name == "range")
                range = value;
        }
        if (!proxy_->user_.isEmpty()) {
            // For example, user "u" with password "p" expects exactly "Basic dTpw"; any other
            // header value, or none, counts as refused.
            const QByteArray expected = "Basic " + (proxy_->user_ + ':' + proxy_->password_).toBase64();
            if (authorization != expected) {
                ++proxy_->refusedAuth_;
                refuse("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"test\"\r\n"
                       "Content-Length: 0\r\nConnection: close\r\n\r\n");
                return;
            }
        }

        const QByteArray method = requestLine[0];
        Passed passed;
        passed.method = method;
        QByteArray upstreamHead;
        if (method == "CONNECT") {
            // The last colon splits host from port, so "store.proxied.test:443" gives host
            // "store.proxied.test" and port 443.
            const qsizetype colon = requestLine[1].lastIndexOf(':');
            passed.host = requestLine[1].left(colon);
            passed.port = quint16(requestLine[1].mid(colon + 1).toUInt());
        } else {
            const QUrl url(QString::fromLatin1(requestLine[1]));
            if (!url.isValid() || url.scheme() != QLatin1String("http")) {
                refuse("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                return;
            }
            passed.host = url.host().toLatin1();
            passed.port = quint16(url.port(80));
            passed.target = url.path(QUrl::FullyEncoded).toLatin1();
            if (url.hasQuery())
                passed.target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
            passed.range = range;
            // The absolute-form target is rewritten to origin form ("/x?q"), and the kept header
            // lines are sent unchanged.
            upstreamHead = method + ' ' + passed.target + ' ' + requestLine[2] + "\r\n" + forwarded.join("\r\n") +
                           "\r\n\r\n";
        }
        // Only known hosts get a Passed entry, so a request that is refused here does not count.
        if (!known(passed.host)) {
            refuse("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        // The entry is recorded before the upstream connects, so it stays in the list even if the
        // connection then fails with 502.
        proxy_->passed_.append(passed);
        const bool tunnel = method == "CONNECT";
        // rest holds the bytes that followed the head, such as the start of a body.
        openUpstream(passed.port, [this, tunnel, upstreamHead, rest] {
            if (tunnel)
                client_->write("HTTP/1.1 200 Connection established\r\n\r\n");
            else
                upstream_->write(upstreamHead);
            // Bytes after the head go in front of anything that arrived while connecting, and all
            // of it is written after upstreamHead, which keeps the order of the stream.
            buffer_ = rest + buffer_;
            forward();
        }, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    // --- SOCKS5 ---------------------------------------------------------------------------

    void socksGreeting()
    {
        const bool wantsAuth = !proxy_->user_.isEmpty();
        if (step_ == Step::Greeting) {
            // A greeting is version, method count, then the methods: "\x05\x01\x00" is 3 bytes, so
            // it waits until 2 + 1 bytes are there.
            if (buffer_.size() < 2 || buffer_.size() < 2 + quint8(buffer_[1]))
                return;
            const QByteArray methods = buffer_.mid(2, quint8(buffer_[1]));
            buffer_.remove(0, 2 + methods.size());
            // Method 0x02 (user name and password) is demanded when credentials are set, and
            // otherwise 0x00 (none). A client that does not offer that method gets 0xFF.
            const char method = wantsAuth ? '\x02' : '\x00';
            if (!methods.contains(method)) {
                if (wantsAuth)
                    ++proxy_->refusedAuth_;
                refuse(QByteArray("\x05\xFF", 2));
                return;
            }
            client_->write(QByteArray("\x05", 1) + method);
            step_ = wantsAuth ? Step::SocksAuth : Step::SocksRequest;
        }
        if (step_ == Step::SocksAuth) {
            if (buffer_.size() < 2)
                return;
            // The exchange is version, user length, user, password length, password: user "ab"
            // with password "xyz" needs 1+1+2+1+3 = 8 bytes, i.e. 3 + 2 + 3.
            const int userLength = quint8(buffer_[1]);
            if (buffer_.size() < 3 + userLength)
                return;
            const int passwordLength = quint8(buffer_[2 + userLength]);
            if (buffer_.size() < 3 + userLength + passwordLength)
                return;
            const QByteArray user = buffer_.mid(2, userLength);
            const QByteArray password = buffer_.mid(3 + userLength, passwordLength);
            buffer_.remove(0, 3 + userLength + passwordLength);
            if (user != proxy_->user_ || password != proxy_->password_) {
                ++proxy_->refusedAuth_;
                refuse(QByteArray("\x01\x01", 2));
                return;
            }
            client_->write(QByteArray("\x01\x00", 2));
            step_ = Step::SocksRequest;
        }
        if (step_ == Step::SocksRequest) {
            if (buffer_.size() < 5)
                return;
            const char addressType = buffer_[3];
            int length = 0;
            QByteArray host;
            if (addressType == '\x03') {
                // A request by name is 4 header bytes, a length byte, the name and 2 port bytes:
                // "a.test" needs 4+1+6+2 = 13.
                length = 4 + 1 + quint8(buffer_[4]) + 2;
                if (buffer_.size() < length)
                    return;
                host = buffer_.mid(5, quint8(buffer_[4]));
            } else {
                // An address the client resolved itself never reached us by name: refused.
                length = addressType == '\x01' ? 4 + 4 + 2 : 4 + 16 + 2;
                // IPv4 takes 10 bytes, and any other type is measured as IPv6 at 22. Host stays
                // empty in both cases, so the check below always refuses them.
                if (buffer_.size() < length)
                    return;
            }
            // The port is big-endian in the last two bytes: 0x1F 0x90 gives 8080.
            const quint16 port = quint16((quint8(buffer_[length - 2]) << 8) | quint8(buffer_[length - 1]));
            buffer_.remove(0, length);
            const QByteArray failure("\x05\x04\x00\x01\x00\x00\x00\x00\x00\x00", 10);
            if (host.isEmpty() || !known(host)) {
                refuse(failure);
                return;
            }
            Passed passed;
            passed.method = "CONNECT";
            passed.host = host;
            passed.port = port;
            proxy_->passed_.append(passed);
            // The index lets forward() complete this entry once the first request head passes
            // through the tunnel.
            sniff_ = proxy_->passed_.size() - 1;
            openUpstream(port, [this] {
                client_->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                forward();
            }, failure);
        }
    }

    // --- both -----------------------------------------------------------------------------

    void openUpstream(quint16 port, std::function<void()> ready, QByteArray failure)
    {
        step_ = Step::Connecting;
        upstream_ = new QTcpSocket(this);
        // Piping is set before ready() so that later client reads go straight to forward().
        connect(upstream_, &QTcpSocket::connected, this, [this, ready] {
            step_ = Step::Piping;
            ready();
        });
        // Upstream data is relayed as it arrives, and on disconnect any remainder is flushed
        // before the client is closed.
        connect(upstream_, &QTcpSocket::readyRead, this, [this] { client_->write(upstream_->readAll()); });
        connect(upstream_, &QTcpSocket::disconnected, this, [this] {
            client_->write(upstream_->readAll());
            client_->disconnectFromHost();
        });
        // A failure while connecting sends the protocol's failure answer to the client. After
        // that, a remote close is left to the disconnected handler, and other errors close the
        // client.
        connect(upstream_, &QTcpSocket::errorOccurred, this, [this, failure](QAbstractSocket::SocketError error) {
            if (step_ == Step::Connecting)
                refuse(failure);
            else if (error != QAbstractSocket::RemoteHostClosedError)
                client_->disconnectFromHost();
        });
        upstream_->connectToHost(QHostAddress::LocalHost, port);
    }

    void forward()
    {
        // The buffer is kept while no upstream exists yet.
        if (buffer_.isEmpty() || !upstream_)
            return;
        // Inside a SOCKS5 connection the first plain HTTP request head is noted, so that a test
        // sees the path and range that went through.
        if (sniff_ >= 0) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            // Sniffing stops at the first complete head, or after 8 KiB without one. A buffer
            // whose first byte is 0x16, a TLS handshake record, is not read as HTTP.
            if (end >= 0 || buffer_.size() > 8192) {
                if (end >= 0 && buffer_.at(0) != '\x16') {
                    Passed& passed = proxy_->passed_[sniff_];
                    const QList<QByteArray> lines = buffer_.left(end).split('\n');
                    passed.target = lines.value(0).split(' ').value(1);
                    for (const QByteArray& line : lines)
                        if (line.toLower().startsWith("range:"))
                            passed.range = line.mid(6).trimmed();
                    passed.method = lines.value(0).split(' ').value(0);
                }
                sniff_ = -1;
            }
        }
        upstream_->write(buffer_);
        buffer_.clear();
    }

    // The guarded pointer becomes null if the proxy is destroyed.
    QPointer<TestProxy> proxy_;
    QTcpSocket* client_;
    QTcpSocket* upstream_ = nullptr;
    QByteArray buffer_;
    Step step_ = Step::Greeting;
    // Index into proxy_->passed_ of the entry still to be completed, or -1 when there is none.
    qsizetype sniff_ = -1;
};

TestProxy::TestProxy(Kind kind, QObject* parent) : QObject(parent), kind_(kind)
{
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("test proxy cannot listen");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // Every pending connection is drained, since one signal may stand for several.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            new Session(this, socket);
    });
}

TestProxy::~TestProxy() = default;

quint16 TestProxy::port() const
{
    return server_.serverPort();
}

void TestProxy::map(const QByteArray& host)
{
    hosts_.append(host.toLower());
}

void TestProxy::requireCredentials(const QByteArray& user, const QByteArray& password)
{
    user_ = user;
    password_ = password;
}

// A target "/a" matches "/a" and "/a?x=1" but not "/ab". An empty target counts every entry for
// the host, tunnels included.
int TestProxy::count(const QByteArray& host, const QByteArray& target) const
{
    int n = 0;
    for (const Passed& p : passed_)
        if (p.host.compare(host, Qt::CaseInsensitive) == 0 &&
            (target.isEmpty() || p.target == target || p.target.startsWith(target + '?')))
            ++n;
    return n;
}

}  // namespace vorna::test
