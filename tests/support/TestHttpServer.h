#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

namespace vorna::test {

struct HttpRequest {
    QByteArray method;                       // "GET", "HEAD", "POST"
    QByteArray target;                       // path with query, as sent
    QByteArray path;                         // without query
    QMap<QByteArray, QByteArray> headers;    // names lower-cased
    QByteArray body;

    QByteArray header(const QByteArray& lowerCaseName) const { return headers.value(lowerCaseName); }
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QString filePath;                        // stream this file instead of body
    QList<QPair<QByteArray, QByteArray>> headers;
    bool honourRange = true;                 // a GET with "Range: bytes=a-b" gets 206 + Content-Range
    std::optional<qint64> announcedLength;   // Content-Length to announce instead of the real one
    bool omitContentLength = false;          // no Content-Length; the connection closes after the body
    std::optional<qint64> contentRangeStart; // lie about the start in Content-Range
    std::optional<qint64> rangeLimit;        // a ranged GET gets at most this many bytes: a 206
                                             // whose Content-Range honestly ends before the end asked for
    qint64 dropAfter = -1;                   // close the connection after this many body bytes
    qint64 stallAfter = -1;                  // after this many body bytes send nothing more, and
                                             // keep the connection open (a server that hangs)
    int delayMs = 0;                         // wait before the status line
    int bytesPerTick = 0;                    // throttle the body: this many bytes ...
    int tickMs = 0;                          // ... every tickMs
    bool closeWithoutAnswer = false;         // read the request, then close without a status line

    // Shorthands for the common answers.
    static HttpResponse text(const QByteArray& body, int status = 200);
    static HttpResponse json(const QByteArray& body, int status = 200);
    static HttpResponse file(const QString& path);
};

// A small HTTP/1.1 server on 127.0.0.1 (free port) for tests. It runs on the event loop of the
// thread that created it, answers every request on its own connection ("Connection: close"),
// streams files from disk in chunks and can misbehave on purpose (see HttpResponse).
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    explicit TestHttpServer(QObject* parent = nullptr);
    // The same over TLS: every connection starts with a handshake presenting the certificate
    // and key of `tls` (see TestCertificates); requests are answered once it has completed.
    explicit TestHttpServer(const QSslConfiguration& tls, QObject* parent = nullptr);
    ~TestHttpServer() override;

    quint16 port() const;
    bool isTls() const { return tls_; }
    QString url(const QString& path = {}) const;   // "http(s)://127.0.0.1:<port>" + path

    // Errors seen on connections whose TLS handshake had not completed (the client refused the
    // certificate, say); more than zero when any handshake failed.
    int failedHandshakes() const { return failedHandshakes_; }

    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    void route(const QByteArray& path, Handler handler);      // exact path match, query ignored
    void serve(const QByteArray& path, HttpResponse canned);  // same answer every time
    void unroute(const QByteArray& path);

    QList<HttpRequest> requests() const;
    int requestCount(const QByteArray& path) const;
    void clearRequests();

    // Connections accepted so far, and those still open.
    int connectionCount() const { return accepted_; }
    int openConnections() const;

    // Deterministic, position-dependent bytes: patternBytes(o, n) is bytes o..o+n-1 of one endless
    // stream, so a resumed download can be checked against the whole.
    static QByteArray patternBytes(qint64 offset, qint64 length);
    // Writes `size` pattern bytes to `path` in chunks (for large files) and creates the folders.
    static void writePatternFile(const QString& path, qint64 size);

signals:
    // Emitted when a request has been read completely, before it is answered.
    void requestReceived(const QByteArray& path);

private:
    class Connection;
    friend class Connection;
    HttpResponse answer(const HttpRequest& request);

    void listen();

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QMap<QByteArray, Handler> routes_;
    QList<HttpRequest> requests_;
    int accepted_ = 0;
    int failedHandshakes_ = 0;
};

// A port on 127.0.0.1 where connecting never completes: the socket listens with the smallest
// backlog, is never accepted from, and its queue is filled at construction, so the kernel drops
// further connection attempts and clients wait in "connecting" until their own time-out.
class StalledPort {
public:
    StalledPort();
    ~StalledPort();
    StalledPort(const StalledPort&) = delete;
    StalledPort& operator=(const StalledPort&) = delete;

    quint16 port() const { return port_; }
    QString url(const QString& path = {}) const;

private:
    int listenFd_ = -1;
    QList<int> fillers_;
    quint16 port_ = 0;
};

}  // namespace vorna::test
