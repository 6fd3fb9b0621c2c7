#include "TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vorna::test {

namespace {

// Size of each unthrottled write; pump keeps writing these until kLowWater bytes wait in the
// socket.
constexpr qint64 kChunk = 64 * 1024;
// Refill the socket only when little is left to send, so a large file never sits in memory.
constexpr qint64 kLowWater = 256 * 1024;

// Supplies only the phrase text. Any unlisted code gets "Status", while the numeric code is still
// sent as given.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Compares by lowering each stored name, so lowerName must already be lower case.
bool hasHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& lowerName)
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return h.first.toLower() == lowerName; });
}

// "bytes=a-b" or "bytes=a-" against a body of `total` bytes; the end is clamped to the last byte.
// Returns false when the header is not one of those forms.
bool parseRange(const QByteArray& value, qint64 total, qint64& start, qint64& end)
{
    const QByteArray v = value.trimmed();
    if (!v.startsWith("bytes="))
        return false;
    // mid(6) skips the six characters of "bytes=".
    const QByteArray rangeText = v.mid(6);
    const int dash = rangeText.indexOf('-');
    // dash <= 0 rejects text without a dash and suffix forms such as "bytes=-500". A comma means
    // several ranges, which are not served.
    if (dash <= 0 || rangeText.contains(','))
        return false;
    bool ok = false;
    start = rangeText.left(dash).trimmed().toLongLong(&ok);
    if (!ok || start < 0)
        return false;
    const QByteArray endText = rangeText.mid(dash + 1).trimmed();
    // An open end runs to the last byte, so "bytes=100-" on 1000 bytes gives 100 to 999.
    if (endText.isEmpty()) {
        end = total - 1;
    } else {
        end = endText.toLongLong(&ok);
        // A start beyond the body is accepted here and turned into 416 by the caller; only an end
        // before the start is rejected.
        if (!ok || end < start)
            return false;
        end = std::min(end, total - 1);
    }
    return true;
}

}  // namespace

// text and json take the status they are given. file sets no status, so the struct's default
// applies, and it leaves the body empty so the file is streamed.
HttpResponse HttpResponse::text(const QByteArray& body, int status)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.headers.emplaceBack("Content-Type", "text/plain; charset=utf-8");
    return r;
}

HttpResponse HttpResponse::json(const QByteArray& body, int status)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.headers.emplaceBack("Content-Type", "application/json");
    return r;
}

HttpResponse HttpResponse::file(const QString& path)
{
    HttpResponse r;
    r.filePath = path;
    r.headers.emplaceBack("Content-Type", "application/octet-stream");
    return r;
}

// One accepted socket: reads one request, answers it and closes.
class TestHttpServer::Connection : public QObject {
public:
    // The connection is a child of its socket, so it is deleted along with the socket when
    // deleteLater runs after the disconnect.
    Connection(TestHttpServer* server, QTcpSocket* socket)
        : QObject(socket), server_(server), socket_(socket)
    {
        connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        // Each bytesWritten refills the socket through pump, which does nothing while a throttle
        // timer drives sending or once finish has run.
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    }

private:
    // Head waits for the blank line, Body waits for Content-Length bytes, and Answering covers the
    // response being sent.
    enum class Phase { Head, Body, Answering };

    void onReadyRead()
    {
        if (phase_ == Phase::Answering) {
            socket_->readAll();  // one request per connection; anything further is ignored
            return;
        }
        // Data may arrive split anywhere, so it accumulates until the blank line ending the head
        // and then the whole announced body are present.
        buffer_ += socket_->readAll();
        if (phase_ == Phase::Head) {
            const int end = buffer_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            parseHead(buffer_.left(end));
            // Removes the head and its four-byte blank line, leaving only body bytes, possibly
            // more than were announced.
            buffer_.remove(0, end + 4);
            phase_ = Phase::Body;
        }
        if (buffer_.size() < bodyLength_)
            return;
        // Bytes beyond Content-Length are discarded with the buffer, and a request without
        // Content-Length has an empty body.
        request_.body = buffer_.left(bodyLength_);
        buffer_.clear();
        phase_ = Phase::Answering;
        // The request is recorded and announced before the route runs, so a handler already sees
        // it counted.
        server_->requests_.append(request_);
        emit server_->requestReceived(request_.path);
        response_ = server_->answer(request_);
        // A delay holds back the whole answer, head included. The timer's context is this
        // connection, so a socket that closes first deletes the connection and the callback never
        // runs.
        if (response_.delayMs > 0) {
            QTimer::singleShot(response_.delayMs, this, [this] { start(); });
        } else {
            start();
        }
    }

    void parseHead(const QByteArray& head)
    {
        // Splitting on '\n' and trimming each line also removes the trailing '\r'.
        const QList<QByteArray> lines = head.split('\n');
        // The request line "GET /a?x=1 HTTP/1.1" gives method GET, target /a?x=1 and path /a;
        // routes match on the path only.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request_.method = requestLine.value(0);
        request_.target = requestLine.value(1);
        const int q = request_.target.indexOf('?');
        request_.path = q < 0 ? request_.target : request_.target.left(q);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            // Lines with no name before a colon are skipped. Names are stored in lower case, which
            // is why lookups use lower-case keys.
            if (colon <= 0)
                continue;
            request_.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A missing or unparsable Content-Length counts as 0.
        bodyLength_ = request_.headers.value("content-length", "0").toLongLong();
    }

    void start()
    {
        // Ends the connection without sending a status line.
        if (response_.closeWithoutAnswer) {
            socket_->disconnectFromHost();
            return;
        }

        qint64 total = response_.body.size();
        if (!response_.filePath.isEmpty()) {
            file_ = std::make_unique<QFile>(response_.filePath);
            // An unreadable file becomes a 500 text answer, so total becomes the size of that
            // text.
            if (!file_->open(QIODevice::ReadOnly)) {
                qWarning("TestHttpServer: cannot open %s", qPrintable(response_.filePath));
                file_.reset();
                response_ = HttpResponse::text("cannot open the file to serve", 500);
            }
            total = file_ ? file_->size() : response_.body.size();
        }

        int status = response_.status;
        qint64 start = 0;
        qint64 end = total - 1;
        QList<QPair<QByteArray, QByteArray>> headers;
        const QByteArray range = request_.headers.value("range");
        // Ranges apply only to GET answers with status 200 that opt in through honourRange; every
        // other answer sends its whole body with its own status.
        if (request_.method == "GET" && status == 200 && response_.honourRange && !range.isEmpty()) {
            qint64 a = 0;
            qint64 b = 0;
            if (parseRange(range, total, a, b)) {
                if (a >= total) {
                    status = 416;
                    headers.emplaceBack("Content-Range", "bytes */" + QByteArray::number(total));
                    start = 0;
                    end = -1;
                } else {
                    status = 206;
                    start = a;
                    // rangeLimit caps the bytes one answer sends, with a floor of one. For
                    // example, "bytes=100-" on 1000 bytes with a limit of 50 sends 100 to 149.
                    end = response_.rangeLimit ? std::min(b, a + std::max<qint64>(*response_.rangeLimit, 1) - 1) : b;
                    // contentRangeStart only changes what the header claims, not which bytes are
                    // sent. A real start of 100 shown as 0, sending 50 bytes, announces "bytes
                    // 0-49/1000".
                    const qint64 shownStart = response_.contentRangeStart.value_or(start);
                    const qint64 shownEnd = shownStart + (end - start);
                    headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(shownStart) + "-"
                                                            + QByteArray::number(shownEnd) + "/"
                                                            + QByteArray::number(total));
                }
            }
        } else if (response_.contentRangeStart && status == 206) {
            // A hand-made 206: announce the lie over the whole body.
            const qint64 s = *response_.contentRangeStart;
            // The claimed span runs over the full body from s, with the total given as "*".
            headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(s) + "-"
                                                    + QByteArray::number(s + total - 1) + "/*");
        }
        // remaining_ counts the body bytes still to send; clamping to 0 covers an empty body and
        // the 416 case.
        remaining_ = std::max<qint64>(0, end - start + 1);
        offset_ = start;

        // A handler's own Content-Length wins. announcedLength can claim a size other than the one
        // sent, and omitContentLength leaves the header out so that only the close marks the end.
        if (!response_.omitContentLength && !hasHeader(response_.headers, "content-length"))
            headers.emplaceBack("Content-Length", QByteArray::number(response_.announcedLength.value_or(remaining_)));
        // Generated headers come first and the handler's follow, so a handler header with the same
        // name is sent as an extra line and does not replace the generated one.
        headers.emplaceBack("Connection", "close");
        headers += response_.headers;

        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reasonPhrase(status) + "\r\n";
        for (const auto& [name, value] : headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        socket_->write(head);

        // These answers send no body, even though the length header above may announce one.
        if (request_.method == "HEAD" || status == 204 || status == 304)
            remaining_ = 0;
        // dropAfter cuts the body short and later closes the connection. It takes effect only when
        // it is smaller than the number of bytes that would be sent.
        if (response_.dropAfter >= 0 && response_.dropAfter < remaining_) {
            remaining_ = response_.dropAfter;
            dropping_ = true;
        }
        // stallAfter also cuts the body, but keeps the connection open because both places that
        // call finish skip it while stalling_ is set.
        if (response_.stallAfter >= 0) {
            remaining_ = std::min(remaining_, response_.stallAfter);
            stalling_ = true;
        }
        // Throttled sending writes bytesPerTick bytes at once and again every tickMs, and a set
        // ticker_ makes pump return early.
        if (response_.bytesPerTick > 0 && response_.tickMs > 0) {
            ticker_ = new QTimer(this);
            connect(ticker_, &QTimer::timeout, this, [this] { sendSome(response_.bytesPerTick); });
            ticker_->start(response_.tickMs);
            sendSome(response_.bytesPerTick);
        } else {
            pump();
        }
    }

    // Unthrottled: keep the socket fed from the low-water mark.
    void pump()
    {
        if (phase_ != Phase::Answering || ticker_ || finished_)
            return;
        // Writing pauses once kLowWater bytes are queued, and bytesWritten calls pump again as
        // they drain.
        while (remaining_ > 0 && socket_->bytesToWrite() < kLowWater)
            sendSome(kChunk);
        // The last chunk is only queued at this point; disconnectFromHost waits for queued data to
        // be written before closing.
        if (remaining_ == 0 && !stalling_)
            finish();
    }

    void sendSome(qint64 wanted)
    {
        const qint64 n = std::min(wanted, remaining_);
        if (n > 0) {
            QByteArray chunk;
            if (file_) {
                // Seeks each time because offset_ is the position of the next body byte, which is
                // past 0 for a range.
                file_->seek(offset_);
                chunk = file_->read(n);
            } else {
                chunk = response_.body.mid(offset_, n);
            }
            socket_->write(chunk);
            offset_ += chunk.size();
            remaining_ -= chunk.size();
            if (chunk.size() < n)
                remaining_ = 0;  // the file shrank under us; end the body here
        }
        // Throttled sending finishes from here, because pump never runs while ticker_ is set.
        if (ticker_ && remaining_ == 0 && !stalling_)
            finish();
    }

    void finish()
    {
        // The ticker and pump can both reach this, so a second call returns early.
        if (finished_)
            return;
        finished_ = true;
        if (ticker_)
            ticker_->stop();
        // Graceful close once everything queued is written; after a deliberate drop the client sees
        // the end of the stream before the promised length.
        if (!dropping_) {
            socket_->disconnectFromHost();
            return;
        }
        // A drop comes a moment after the last bytes, as from a server that dies mid-answer. Closing at
        // once can reach a busy client before it has read any of the answer; Qt then sends the
        // request again on its own, which a test counting requests would take for our retry.
        socket_->flush();
        QTimer::singleShot(kDropPauseMs, this, [this] { socket_->disconnectFromHost(); });
    }

    TestHttpServer* server_;
    QTcpSocket* socket_;
    Phase phase_ = Phase::Head;
    QByteArray buffer_;
    qint64 bodyLength_ = 0;
    HttpRequest request_;
    HttpResponse response_;
    // Set only while a file is being served; null when the body comes from memory or the file
    // could not be opened.
    std::unique_ptr<QFile> file_;
    // Position of the next byte to send, counted in the file or in the in-memory body.
    qint64 offset_ = 0;
    qint64 remaining_ = 0;
    bool finished_ = false;
    bool stalling_ = false;  // the body stops short and the connection stays open
    bool dropping_ = false;  // the body stops short and the connection closes
    static constexpr int kDropPauseMs = 50;
    QTimer* ticker_ = nullptr;
};

// Each accepted socket gets a Connection parented to that socket, and accepted_ counts every one
// of them.
TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), server_(std::make_unique<QTcpServer>())
{
    listen();
    connect(server_.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++accepted_;
            new Connection(this, socket);
        }
    });
}

// QSslServer emits pendingConnectionAvailable only once a handshake has completed, so connections
// are taken from that signal rather than from newConnection.
TestHttpServer::TestHttpServer(const QSslConfiguration& tls, QObject* parent) : QObject(parent), tls_(true)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    // A connection is handed over once its handshake has completed; one the client broke off
    // never is, and only counts here.
    connect(server.get(), &QSslServer::errorOccurred, this, [this](QSslSocket* socket, QAbstractSocket::SocketError) {
        // Errors on a socket that has already become encrypted are not counted as failed
        // handshakes.
        if (!socket->isEncrypted())
            ++failedHandshakes_;
    });
    server_ = std::move(server);
    listen();
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++accepted_;
            new Connection(this, socket);
        }
    });
}

void TestHttpServer::listen()
{
    // Port 0 lets the system choose a free port, which port() reads back.
    if (!server_->listen(QHostAddress(QHostAddress::LocalHost), 0))
        throw std::runtime_error("TestHttpServer: cannot listen on 127.0.0.1: " + server_->errorString().toStdString());
}

TestHttpServer::~TestHttpServer()
{
    // Closing first stops new connections before the open ones are aborted.
    server_->close();
    // Sockets are children of the server; abort them first so no handler runs on a dying server.
    for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>()) {
        // Without arguments this cuts every connection from the socket's signals, so the
        // disconnected signal that abort emits reaches no handler.
        socket->disconnect();
        socket->abort();
    }
}

quint16 TestHttpServer::port() const
{
    return server_->serverPort();
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(port()) + path;
}

void TestHttpServer::route(const QByteArray& path, Handler handler)
{
    // Routes are matched exactly against the request path, with the query removed.
    routes_.insert(path, std::move(handler));
}

void TestHttpServer::serve(const QByteArray& path, HttpResponse canned)
{
    // The canned response is copied into the handler, so every request gets the same answer,
    // including its delay and faults.
    route(path, [canned](const HttpRequest&) { return canned; });
}

void TestHttpServer::unroute(const QByteArray& path)
{
    routes_.remove(path);
}

QList<HttpRequest> TestHttpServer::requests() const
{
    return requests_;
}

int TestHttpServer::requestCount(const QByteArray& path) const
{
    return int(std::count_if(requests_.begin(), requests_.end(),
                             [&](const HttpRequest& r) { return r.path == path; }));
}

void TestHttpServer::clearRequests()
{
    requests_.clear();
}

// Counts sockets still found under the server that are not yet unconnected; a socket already
// deleted after its disconnect is not counted.
int TestHttpServer::openConnections() const
{
    int n = 0;
    for (QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
        if (socket->state() != QAbstractSocket::UnconnectedState)
            ++n;
    return n;
}

HttpResponse TestHttpServer::answer(const HttpRequest& request)
{
    // A path with no route gets a plain 404 text answer, and the request has already been
    // recorded.
    const auto it = routes_.constFind(request.path);
    if (it == routes_.constEnd())
        return HttpResponse::text("not found", 404);
    return (*it)(request);
}

// Each byte depends only on its absolute position, so any part of a pattern file can be checked
// alone: patternBytes(100, 50) equals bytes 100 to 149 of the file.
QByteArray TestHttpServer::patternBytes(qint64 offset, qint64 length)
{
    QByteArray out(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i) {
        const quint64 p = quint64(offset + i);
        // Mixes the position so that a chunk shifted by any amount differs from the original.
        out[i] = char((p * 2654435761u >> 13) ^ (p >> 8) ^ p);
    }
    return out;
}

void TestHttpServer::writePatternFile(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("writePatternFile: cannot write " + path.toStdString());
    // Writes in 1 MiB pieces so a large file is never built in memory at once; 2.5 MiB is written
    // as 1, 1 and 0.5 MiB.
    constexpr qint64 chunk = 1024 * 1024;
    for (qint64 at = 0; at < size; at += chunk)
        f.write(patternBytes(at, std::min(chunk, size - at)));
}

#ifdef Q_OS_UNIX
// Opens a loopback listener with a backlog of 0 and never accepts on it, so once the queue is full
// new connections to its port hang.
StalledPort::StalledPort()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, which getsockname reads back.
    addr.sin_port = 0;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listenFd_, 0) != 0)
        throw std::runtime_error("StalledPort: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Fill the accept queue; with it full the kernel drops every further SYN.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking connects return at once with the connection still in progress, so the
        // results are not checked.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The filler descriptors stay open until destruction so that the queue stays full.
        fillers_.append(fd);
    }
    ::usleep(50 * 1000);
}

StalledPort::~StalledPort()
{
    // The fillers are closed first and the listener last.
    for (int fd : fillers_)
        ::close(fd);
    if (listenFd_ >= 0)
        ::close(listenFd_);
}
#else
StalledPort::StalledPort()
{
    // Without POSIX sockets, construction always throws, so a test that needs a stalled port
    // cannot run.
    throw std::runtime_error("StalledPort needs POSIX sockets");
}

StalledPort::~StalledPort() = default;
#endif

QString StalledPort::url(const QString& path) const
{
    // Always plain http, since nothing on this port ever answers.
    return QStringLiteral("http://127.0.0.1:%1").arg(port_) + path;
}

}  // namespace vorna::test
