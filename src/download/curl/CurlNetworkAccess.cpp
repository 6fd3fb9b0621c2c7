#include "download/curl/CurlNetworkAccess.h"

#include "core/LibrarySymbols.h"
#include "core/Logger.h"
#include "download/DirectBody.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QLibrary>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorna {

class CurlReply;

namespace {

// libcurl is loaded with the first transfer rather than linked: its libraries (OpenSSL, GnuTLS
// through LDAP, nghttp2, libssh2, Kerberos, ...) cost every start of the program about 30 ms of
// CPU for the dynamic loader alone (bench/transfer/README.md). Without it, Qt's stack does the
// transfers.
struct CurlLibrary {
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_pause) easy_pause = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

const CurlLibrary* api = nullptr;

// Thread-safe: the first caller loads, later ones (on any thread) wait until it is done.
bool loadCurl()
{
    static const bool loaded = [] {
        // Qt's own stack on request: to compare the two, and to run the transfer tests over the
        // stack the Windows build uses.
        if (qEnvironmentVariable("VORNA_TRANSFERS") == QLatin1String("qt")) {
            getLogger(QStringLiteral("CurlNetworkAccess"))->info("VORNA_TRANSFERS=qt: downloads go through Qt");
            return false;
        }
        // Never unloaded: the process keeps it once it is in (a QLibrary going away leaves its
        // library loaded).
        static QLibrary curl(QStringLiteral("curl"), 4);
        QLibrary* library = &curl;
        if (!library->load()) {
            getLogger(QStringLiteral("CurlNetworkAccess"))->warn("libcurl not available, downloads go through Qt: {}", library->errorString());
            return false;
        }
        static CurlLibrary l;
        LibrarySymbols symbols(*library);
        symbols.resolve(l.easy_cleanup, "curl_easy_cleanup");
        symbols.resolve(l.easy_getinfo, "curl_easy_getinfo");
        symbols.resolve(l.easy_init, "curl_easy_init");
        symbols.resolve(l.easy_pause, "curl_easy_pause");
        symbols.resolve(l.easy_setopt, "curl_easy_setopt");
        symbols.resolve(l.easy_strerror, "curl_easy_strerror");
        symbols.resolve(l.global_init, "curl_global_init");
        symbols.resolve(l.multi_add_handle, "curl_multi_add_handle");
        symbols.resolve(l.multi_cleanup, "curl_multi_cleanup");
        symbols.resolve(l.multi_info_read, "curl_multi_info_read");
        symbols.resolve(l.multi_init, "curl_multi_init");
        symbols.resolve(l.multi_remove_handle, "curl_multi_remove_handle");
        symbols.resolve(l.multi_setopt, "curl_multi_setopt");
        symbols.resolve(l.multi_socket_action, "curl_multi_socket_action");
        symbols.resolve(l.slist_append, "curl_slist_append");
        symbols.resolve(l.slist_free_all, "curl_slist_free_all");
        if (!symbols.complete()) {
            getLogger(QStringLiteral("CurlNetworkAccess"))->warn("libcurl lacks functions we use, downloads go through Qt");
            return false;
        }
        api = &l;
        api->global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    return loaded;
}

}  // namespace


// One curl multi handle per thread, driven by that thread's event loop: curl says which sockets
// it waits on (socket notifiers) and when it wants to be called without a socket event (one
// timer). Signals of the replies never go out from inside a curl callback: the callbacks only
// collect, and settle() emits once curl has returned, so that a slot may abort a transfer or
// start a new one.
class CurlDriver : public QObject, public std::enable_shared_from_this<CurlDriver> {
public:
    CurlDriver();
    ~CurlDriver() override;

    static std::shared_ptr<CurlDriver> forThisThread();

    void add(CurlReply* reply);
    void remove(CurlReply* reply);
    void resume(CurlReply* reply);
    // Blocks to gather a body in (CurlReply::gather), passed from one transfer to the next: a new
    // 64 KiB block per file cost zeroing it, and freeing it trimmed the heap only for the next
    // file to grow it again (page faults).
    std::unique_ptr<char[]> takeBlock();
    void giveBlock(std::unique_ptr<char[]> block);
    // A callback collected headers or data for this reply.
    void touch(CurlReply* reply)
    {
        if (touched_.isEmpty() || touched_.constLast() != reply)
            touched_.append(reply);
    }

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, QSocketNotifier*& notifier, QSocketNotifier::Type type, bool wanted);
    static void drop(QSocketNotifier* notifier);
    void act(curl_socket_t socket, int flags);
    void settle();

    CURLM* multi_ = nullptr;
    QTimer timer_;
    QHash<curl_socket_t, Watch> watches_;
    QList<QPointer<CurlReply>> touched_;
    std::vector<std::unique_ptr<char[]>> spareBlocks_;
};

// One GET or HEAD through curl, seen by its user as a QNetworkReply.
class CurlReply : public QNetworkReply, public DirectBody {
public:
    CurlReply(std::shared_ptr<CurlDriver> driver, QNetworkAccessManager* manager,
              QNetworkAccessManager::Operation op, const QNetworkRequest& request);
    ~CurlReply() override;

    void abort() override;
    void close() override { abort(); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return buffered_ + QNetworkReply::bytesAvailable(); }
    void setReadBufferSize(qint64 size) override;
    void setBodyWriter(Writer writer) override { writer_ = std::move(writer); }

    CURL* easy() const { return easy_; }
    bool added = false;

    // Used by the driver, outside curl's callbacks.
    void deliver();
    void complete(CURLcode code);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    void publishHeaders();
    bool gather(const char* data, qint64 size);
    bool flushGathered();
    void scheduleResume();
    void fail(NetworkError code, const QString& text);
    void releaseBlock();
    void setUpProxy(QNetworkAccessManager* manager, const QUrl& url);
    void setUpTrust(const QNetworkRequest& request);

    std::shared_ptr<CurlDriver> driver_;
    CURL* easy_ = nullptr;
    curl_slist* requestHeaders_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    QByteArray proxyAddress_;

    // The answer's headers; a redirect's or an interim answer's headers are dropped when the
    // next status line comes.
    int status_ = 0;
    QByteArray reason_;
    QList<std::pair<QByteArray, QByteArray>> headers_;
    bool headersComplete_ = false;
    bool headersPublished_ = false;

    std::deque<QByteArray> chunks_;   // received, not yet read; the first one read from `offset_`
    qsizetype offset_ = 0;
    qint64 buffered_ = 0;
    qint64 received_ = 0;
    bool dataPending_ = false;
    bool paused_ = false;         // curl holds the data back until we have room
    bool resumeQueued_ = false;
    QTimer* inactivity_ = nullptr;
    Writer writer_;               // takes the body from curl's buffer once set (DirectBody)
    // What curl handed to the writer in pieces during one turn of the event loop, written at
    // once (see gather()).
    std::unique_ptr<char[]> gathered_;
    qint64 gatheredSize_ = 0;
    bool writeFailed_ = false;
    bool bodyHeld_ = false;       // curl holds the first body block until the headers are out
};

namespace {

constexpr long kReceiveBlock = 64 * 1024;
// Enough for the transfers that run at once; more would only be memory held while idle.
constexpr size_t kSpareBlocks = 4;

thread_local std::weak_ptr<CurlDriver> threadDriver;

// The codes and texts Qt gives an HTTP error answer.
QNetworkReply::NetworkError httpErrorCode(int status)
{
    switch (status) {
    case 400: return QNetworkReply::ProtocolInvalidOperationError;
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: return status < 500 ? QNetworkReply::UnknownContentError : QNetworkReply::UnknownServerError;
    }
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

// --- CurlDriver ---------------------------------------------------------------------------------

CurlDriver::CurlDriver()
{
    multi_ = api->multi_init();
    api->multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocket);
    api->multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    api->multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimer);
    api->multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlDriver::~CurlDriver()
{
    // Every reply holds the driver, so no transfer is left; the sockets of kept-alive
    // connections go with the multi handle.
    api->multi_cleanup(multi_);
    for (const Watch& w : std::as_const(watches_)) {
        drop(w.read);
        drop(w.write);
    }
}

std::shared_ptr<CurlDriver> CurlDriver::forThisThread()
{
    std::shared_ptr<CurlDriver> driver = threadDriver.lock();
    if (!driver) {
        driver = std::make_shared<CurlDriver>();
        threadDriver = driver;
    }
    return driver;
}

void CurlDriver::add(CurlReply* reply)
{
    if (api->multi_add_handle(multi_, reply->easy()) == CURLM_OK)
        reply->added = true;
    // curl asked for a time-out of 0 through onTimer; the transfer starts from the event loop.
}

void CurlDriver::remove(CurlReply* reply)
{
    if (reply->added) {
        reply->added = false;
        api->multi_remove_handle(multi_, reply->easy());
    }
}

std::unique_ptr<char[]> CurlDriver::takeBlock()
{
    if (spareBlocks_.empty())
        return std::make_unique_for_overwrite<char[]>(size_t(kReceiveBlock));
    std::unique_ptr<char[]> block = std::move(spareBlocks_.back());
    spareBlocks_.pop_back();
    return block;
}

void CurlDriver::giveBlock(std::unique_ptr<char[]> block)
{
    if (block && spareBlocks_.size() < kSpareBlocks)
        spareBlocks_.push_back(std::move(block));
}

void CurlDriver::resume(CurlReply* reply)
{
    const auto keep = shared_from_this();
    api->easy_pause(reply->easy(), CURLPAUSE_CONT);
    settle();
}

int CurlDriver::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    auto* d = static_cast<CurlDriver*>(self);
    if (what == CURL_POLL_REMOVE) {
        // curl stops watching a kept-alive connection between two transfers and watches it again
        // for the next one: the notifiers stay (disabled) for that, instead of a pair of objects
        // made and deleted per file. Descriptor numbers are reused (the kernel hands out the
        // lowest free one), so the table keeps about as many entries as sockets were open at once.
        const auto it = d->watches_.find(socket);
        if (it != d->watches_.end()) {
            if (it->read)
                it->read->setEnabled(false);
            if (it->write)
                it->write->setEnabled(false);
        }
        return 0;
    }
    Watch& w = d->watches_[socket];
    d->watch(socket, w.read, QSocketNotifier::Read, what & CURL_POLL_IN);
    d->watch(socket, w.write, QSocketNotifier::Write, what & CURL_POLL_OUT);
    return 0;
}

void CurlDriver::watch(curl_socket_t socket, QSocketNotifier*& notifier, QSocketNotifier::Type type, bool wanted)
{
    if (!notifier) {
        if (!wanted)
            return;
        // Not children of the driver: a notifier may be dropped while it is delivering.
        notifier = new QSocketNotifier(qintptr(socket), type);
        const int flags = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        connect(notifier, &QSocketNotifier::activated, this, [this, socket, flags] { act(socket, flags); });
    }
    notifier->setEnabled(wanted);
}

void CurlDriver::drop(QSocketNotifier* notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->disconnect();
    notifier->deleteLater();
}

int CurlDriver::onTimer(CURLM*, long timeoutMs, void* self)
{
    auto* d = static_cast<CurlDriver*>(self);
    if (timeoutMs < 0)
        d->timer_.stop();
    else
        d->timer_.start(int(timeoutMs));
    return 0;
}

void CurlDriver::act(curl_socket_t socket, int flags)
{
    const auto keep = shared_from_this();
    int running = 0;
    api->multi_socket_action(multi_, socket, flags, &running);
    settle();
}

void CurlDriver::settle()
{
    QList<std::pair<QPointer<CurlReply>, CURLcode>> done;
    int left = 0;
    while (CURLMsg* message = api->multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CurlReply* reply = nullptr;
        api->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &reply);
        if (reply) {
            remove(reply);
            done.append({reply, message->data.result});
        }
    }
    const QList<QPointer<CurlReply>> touched = std::exchange(touched_, {});
    for (const QPointer<CurlReply>& reply : touched)
        if (reply)
            reply->deliver();
    for (const auto& [reply, code] : done)
        if (reply)
            reply->complete(code);
}

// --- CurlReply ----------------------------------------------------------------------------------

CurlReply::CurlReply(std::shared_ptr<CurlDriver> driver, QNetworkAccessManager* manager,
                     QNetworkAccessManager::Operation op, const QNetworkRequest& request)
    : QNetworkReply(manager)
    , driver_(std::move(driver))
{
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);

    easy_ = api->easy_init();
    api->easy_setopt(easy_, CURLOPT_PRIVATE, this);
    api->easy_setopt(easy_, CURLOPT_URL, request.url().toEncoded().constData());
    api->easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    api->easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlReply::onHeader);
    api->easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    api->easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlReply::onBody);
    api->easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    api->easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBlock);
    api->easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (op == QNetworkAccessManager::HeadOperation)
        api->easy_setopt(easy_, CURLOPT_NOBODY, 1L);

    // Redirects as Qt follows them by default: up to the request's limit, never from https to http.
    const QVariant policyAttribute = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    const auto policy = policyAttribute.isValid()
        ? QNetworkRequest::RedirectPolicy(policyAttribute.toInt())
        : manager->redirectPolicy();
    if (policy != QNetworkRequest::ManualRedirectPolicy) {
        api->easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        api->easy_setopt(easy_, CURLOPT_MAXREDIRS, long(request.maximumRedirectsAllowed()));
        const bool secure = request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        api->easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    }

    // The request's own headers; the User-Agent is Qt's default unless the request names one.
    const QList<QByteArray> names = request.rawHeaderList();
    for (const QByteArray& name : names) {
        if (name.compare("User-Agent", Qt::CaseInsensitive) == 0)
            continue;
        const QByteArray line = name + ": " + request.rawHeader(name);
        requestHeaders_ = api->slist_append(requestHeaders_, line.constData());
    }
    api->easy_setopt(easy_, CURLOPT_HTTPHEADER, requestHeaders_);
    const QByteArray userAgent = request.hasRawHeader("User-Agent") ? request.rawHeader("User-Agent") : QByteArray("Mozilla/5.0");
    api->easy_setopt(easy_, CURLOPT_USERAGENT, userAgent.constData());

    setUpProxy(manager, request.url());
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        setUpTrust(request);

    // The manager's own inactivity limit, as Qt applies it.
    const int timeout = request.transferTimeout() > 0 ? request.transferTimeout() : manager->transferTimeout();
    if (timeout > 0) {
        inactivity_ = new QTimer(this);
        inactivity_->setSingleShot(true);
        inactivity_->setInterval(timeout);
        connect(inactivity_, &QTimer::timeout, this, &CurlReply::abort);
        inactivity_->start();
    }

    driver_->add(this);
}

CurlReply::~CurlReply()
{
    driver_->remove(this);
    releaseBlock();
    api->easy_cleanup(easy_);
    api->slist_free_all(requestHeaders_);
}

void CurlReply::setUpProxy(QNetworkAccessManager* manager, const QUrl& url)
{
    // Qt sends nothing for a loopback host through a proxy, and takes no proxy from the
    // environment unless the application's proxy factory does; curl must do neither either.
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    if (!isLoopback(url)) {
        proxy = manager->proxy();
        if (proxy.type() == QNetworkProxy::DefaultProxy) {
            const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
            proxy = proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
        }
    }
    QByteArray scheme;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy: scheme = "http"; break;
    case QNetworkProxy::Socks5Proxy: scheme = "socks5h"; break;
    default: break;
    }
    if (scheme.isEmpty()) {
        api->easy_setopt(easy_, CURLOPT_PROXY, "");
        return;
    }
    QUrl address;
    address.setScheme(QString::fromLatin1(scheme));
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    proxyAddress_ = address.toEncoded();
    api->easy_setopt(easy_, CURLOPT_PROXY, proxyAddress_.constData());
    if (!proxy.user().isEmpty()) {
        api->easy_setopt(easy_, CURLOPT_PROXYUSERNAME, proxy.user().toUtf8().constData());
        api->easy_setopt(easy_, CURLOPT_PROXYPASSWORD, proxy.password().toUtf8().constData());
    }
}

void CurlReply::setUpTrust(const QNetworkRequest& request)
{
    // Qt trusts the system's authorities and those the TLS configuration adds; curl reads the
    // system's bundle by itself, so only additions need handing over. A bundle given to curl
    // replaces its own, hence the system's authorities go along.
    const QList<QSslCertificate> configured = request.sslConfiguration().caCertificates();
    if (configured.isEmpty())
        return;
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    static const QSet<QSslCertificate> known(system.cbegin(), system.cend());
    QList<QSslCertificate> added;
    for (const QSslCertificate& certificate : configured) {
        if (!known.contains(certificate))
            added.append(certificate);
    }
    if (added.isEmpty())
        return;
    thread_local QList<QSslCertificate> bundledAdditions;
    thread_local QByteArray bundle;
    if (added != bundledAdditions || bundle.isEmpty()) {
        bundle.clear();
        for (const QSslCertificate& certificate : system)
            bundle += certificate.toPem();
        for (const QSslCertificate& certificate : added)
            bundle += certificate.toPem();
        bundledAdditions = added;
    }
    curl_blob blob{bundle.data(), size_t(bundle.size()), CURL_BLOB_COPY};
    api->easy_setopt(easy_, CURLOPT_CAINFO_BLOB, &blob);
}

size_t CurlReply::onHeader(char* data, size_t size, size_t count, void* self)
{
    auto* r = static_cast<CurlReply*>(self);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 200 OK", "HTTP/2 200"
        const QList<QByteArray> parts = line.split(' ');
        r->status_ = parts.size() > 1 ? parts[1].toInt() : 0;
        const qsizetype reasonAt = parts.size() > 2 ? line.indexOf(' ', line.indexOf(' ') + 1) : -1;
        r->reason_ = reasonAt >= 0 ? line.mid(reasonAt + 1) : QByteArray();
        r->headers_.clear();
        r->headersComplete_ = false;
    } else if (line.isEmpty()) {
        bool redirect = false;
        if (isRedirect(r->status_)) {
            for (const auto& [name, value] : std::as_const(r->headers_))
                redirect = redirect || name.compare("Location", Qt::CaseInsensitive) == 0;
        }
        // Interim answers and redirects curl follows are not the answer.
        if (r->status_ >= 200 && !redirect) {
            r->headersComplete_ = true;
            r->driver_->touch(r);
        }
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            r->headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return n;
}

size_t CurlReply::onBody(char* data, size_t size, size_t count, void* self)
{
    auto* r = static_cast<CurlReply*>(self);
    const size_t n = size * count;
    if (!r->headersPublished_ && !r->writer_) {
        // The first body block waits until the headers are out: whoever reads them may want to
        // take the body through a writer (DirectBody), and then nothing needs to be kept.
        r->paused_ = true;
        r->bodyHeld_ = true;
        r->headersComplete_ = true;
        r->driver_->touch(r);
        return CURL_WRITEFUNC_PAUSE;
    }
    if (r->writer_ && r->chunks_.empty()) {
        // Nothing is kept beyond one receive block, so the read buffer limit does not come in.
        // Returning less than `n` ends the transfer with a write error.
        if (!r->gather(data, qint64(n)))
            return 0;
        r->received_ += qint64(n);
        r->dataPending_ = true;
        r->headersComplete_ = true;
        r->driver_->touch(r);
        return n;
    }
    // The read buffer limit: curl keeps the block and hands it over again once resumed.
    if (r->readBufferSize() > 0 && r->buffered_ >= r->readBufferSize()) {
        r->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    r->chunks_.emplace_back(data, qsizetype(n));
    r->buffered_ += qint64(n);
    r->received_ += qint64(n);
    r->dataPending_ = true;
    r->headersComplete_ = true;
    r->driver_->touch(r);
    return n;
}

void CurlReply::releaseBlock()
{
    gatheredSize_ = 0;
    driver_->giveBlock(std::move(gathered_));
}

bool CurlReply::gather(const char* data, qint64 size)
{
    // curl hands the body over in pieces of at most 16 KiB (CURL_MAX_WRITE_SIZE), whatever its
    // receive buffer; writing a file in such pieces took about 1.6 times the CPU of 64 KiB
    // writes, the copy into the block included (bench/transfer/README.md). The pieces of a receive block are collected here
    // and written once the block is full or curl has returned to the event loop (deliver()).
    if (gatheredSize_ + size > kReceiveBlock && !flushGathered())
        return false;
    if (size >= kReceiveBlock) {
        if (!writer_(data, size)) {
            writeFailed_ = true;
            return false;
        }
        return true;
    }
    if (!gathered_)
        gathered_ = driver_->takeBlock();
    memcpy(gathered_.get() + gatheredSize_, data, size_t(size));
    gatheredSize_ += size;
    return true;
}

bool CurlReply::flushGathered()
{
    if (gatheredSize_ == 0 || writeFailed_)
        return !writeFailed_;
    const qint64 size = gatheredSize_;
    gatheredSize_ = 0;
    if (!writer_ || !writer_(gathered_.get(), size)) {
        writeFailed_ = true;
        return false;
    }
    return true;
}

void CurlReply::publishHeaders()
{
    headersPublished_ = true;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status_);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reason_);
    // Repeated headers are joined as Qt joins them.
    QList<QByteArray> seen;
    for (const auto& [name, value] : std::as_const(headers_)) {
        QByteArray joined = value;
        bool repeated = false;
        for (const QByteArray& s : std::as_const(seen))
            repeated = repeated || s.compare(name, Qt::CaseInsensitive) == 0;
        if (repeated)
            continue;
        seen.append(name);
        bool first = true;
        for (const auto& [other, more] : std::as_const(headers_)) {
            if (other.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (!first)
                joined += ", " + more;
            first = false;
        }
        setRawHeader(name, joined);
    }
    const char* effective = nullptr;
    if (api->easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        setUrl(QUrl::fromEncoded(QByteArray(effective)));
    emit metaDataChanged();
}

void CurlReply::deliver()
{
    if (isFinished())
        return;
    QPointer<CurlReply> self(this);
    if (inactivity_)
        inactivity_->start();
    if (gatheredSize_ > 0 && !flushGathered()) {
        // As if curl's write callback had refused the bytes.
        driver_->remove(this);
        fail(UnknownNetworkError, QString::fromUtf8(api->easy_strerror(CURLE_WRITE_ERROR)));
        return;
    }
    if (headersComplete_ && !headersPublished_) {
        publishHeaders();
        if (!self || isFinished())
            return;
    }
    if (bodyHeld_) {
        // The readers see the headers (and may set a writer) before the first body byte.
        bodyHeld_ = false;
        emit readyRead();
        if (!self || isFinished())
            return;
        scheduleResume();
    }
    if (dataPending_) {
        dataPending_ = false;
        const QVariant length = header(QNetworkRequest::ContentLengthHeader);
        emit downloadProgress(received_, length.isValid() ? length.toLongLong() : -1);
        if (!self || isFinished())
            return;
        emit readyRead();
    }
}

void CurlReply::complete(CURLcode code)
{
    if (isFinished())
        return;
    QPointer<CurlReply> self(this);
    if (code == CURLE_OK)
        headersComplete_ = true;
    deliver();
    if (!self || isFinished())
        return;
    if (inactivity_)
        inactivity_->stop();

    switch (code) {
    case CURLE_OK:
        if (status_ >= 400) {
            fail(httpErrorCode(status_),
                 tr("Error transferring %1 - server replied: %2").arg(url().toString(), QString::fromUtf8(reason_)));
            return;
        }
        break;
    case CURLE_COULDNT_CONNECT:
        fail(ConnectionRefusedError, tr("Connection refused"));
        return;
    case CURLE_COULDNT_RESOLVE_HOST:
        fail(HostNotFoundError, tr("Host %1 not found").arg(request().url().host()));
        return;
    case CURLE_COULDNT_RESOLVE_PROXY:
        fail(ProxyNotFoundError, tr("Proxy server not found"));
        return;
    case CURLE_OPERATION_TIMEDOUT:
        fail(TimeoutError, tr("Socket operation timed out"));
        return;
    case CURLE_TOO_MANY_REDIRECTS:
        fail(TooManyRedirectsError, tr("Too many redirects"));
        return;
    case CURLE_UNSUPPORTED_PROTOCOL:
        fail(InsecureRedirectError, tr("Insecure redirect"));
        return;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        fail(SslHandshakeFailedError, tr("SSL handshake failed: %1").arg(QString::fromUtf8(errorBuffer_)));
        return;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        fail(RemoteHostClosedError, tr("Connection closed"));
        return;
    default:
        fail(UnknownNetworkError, QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : api->easy_strerror(code)));
        return;
    }
    releaseBlock();
    setFinished(true);
    emit finished();
}

void CurlReply::fail(NetworkError code, const QString& text)
{
    QPointer<CurlReply> self(this);
    releaseBlock();
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    if (self)
        emit finished();
}

void CurlReply::abort()
{
    if (isFinished())
        return;
    driver_->remove(this);
    writer_ = {};
    chunks_.clear();
    buffered_ = 0;
    offset_ = 0;
    if (inactivity_)
        inactivity_->stop();
    QNetworkReply::close();
    fail(OperationCanceledError, tr("Operation canceled"));
}

qint64 CurlReply::readData(char* data, qint64 maxSize)
{
    qint64 copied = 0;
    while (copied < maxSize && !chunks_.empty()) {
        const QByteArray& chunk = chunks_.front();
        const qint64 n = std::min<qint64>(maxSize - copied, chunk.size() - offset_);
        memcpy(data + copied, chunk.constData() + offset_, size_t(n));
        copied += n;
        offset_ += n;
        if (offset_ == chunk.size()) {
            chunks_.pop_front();
            offset_ = 0;
        }
    }
    buffered_ -= copied;
    scheduleResume();
    if (copied == 0 && isFinished())
        return -1;
    return copied;
}

void CurlReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    scheduleResume();
}

void CurlReply::scheduleResume()
{
    if (!paused_ || resumeQueued_ || (readBufferSize() > 0 && buffered_ >= readBufferSize()))
        return;
    // curl hands the held block over from inside curl_easy_pause; that must not happen in the
    // middle of a read.
    resumeQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        resumeQueued_ = false;
        if (!paused_ || isFinished() || !added)
            return;
        paused_ = false;
        driver_->resume(this);
    }, Qt::QueuedConnection);
}

// --- CurlNetworkAccess --------------------------------------------------------------------------

CurlNetworkAccess::CurlNetworkAccess(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

CurlNetworkAccess::~CurlNetworkAccess() = default;

void CurlNetworkAccess::preload()
{
    static std::atomic_bool started = false;
    if (started.exchange(true))
        return;
    // The global pool is waited for when the application object goes, so the program never
    // exits in the middle of the loading.
    QThreadPool::globalInstance()->start([] { loadCurl(); });
}

QNetworkReply* CurlNetworkAccess::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || (op != GetOperation && op != HeadOperation) || !loadCurl())
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    if (!driver_)
        driver_ = CurlDriver::forThisThread();
    return new CurlReply(driver_, this, op, request);
}

}  // namespace vorna
