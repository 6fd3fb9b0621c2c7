#include "download/DownloadTask.h"

#include "core/NetworkWatchdog.h"
#include "download/DirectBody.h"
#include "download/ResumeRules.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <qcoronetworkreply.h>

#include <filesystem>
#include <system_error>

namespace vorna {

const char* downloadStateName(DownloadState state)
{
    switch (state) {
    case DownloadState::inQueue: return "inQueue";
    case DownloadState::downloading: return "downloading";
    case DownloadState::paused: return "paused";
    case DownloadState::failed: return "failed";
    case DownloadState::finished: return "finished";
    case DownloadState::canceled: return "canceled";
    }
    return "?";
}

const char* downloadTypeName(DownloadType type)
{
    switch (type) {
    case DownloadType::cover: return "cover";
    case DownloadType::goodie: return "goodie";
    case DownloadType::track: return "track";
    }
    return "?";
}

namespace {

// How much the network layer may hold for us before it stops reading the socket. Without a limit
// a disk slower than the network makes the reply buffer grow with the file (177 MiB for two
// 256 MiB files in bench/transfer); larger limits than this cost memory and cache misses and
// gained nothing there.
constexpr qint64 kReplyBufferSize = 256 * 1024;

resume::AnswerHeaders headersOf(const QNetworkReply* reply)
{
    resume::AnswerHeaders headers;
    headers.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->hasRawHeader("Content-Length"))
        headers.contentLength = reply->rawHeader("Content-Length");
    if (reply->hasRawHeader("Content-Range"))
        headers.contentRange = reply->rawHeader("Content-Range");
    return headers;
}

std::optional<qint64> contentLength(const QNetworkReply* reply)
{
    return resume::contentLength(headersOf(reply).contentLength);
}

// The reply's error text without the address's query and user part: download addresses carry
// access tokens, which do not belong in a log file.
QString errorText(const QNetworkReply* reply)
{
    QString text = reply->errorString();
    for (const QUrl& url : {reply->url(), reply->request().url()}) {
        if (url.hasQuery() || !url.userInfo().isEmpty())
            text.replace(url.toString(), url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment));
    }
    return text;
}

int statusCode(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QNetworkRequest makeRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    // The bytes on disk must be the bytes the server counted: with Qt's transparent decompression
    // a compressed answer would never match its Content-Length, and ranges would address the
    // compressed stream.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// Only web addresses are fetched: a file:, data: or qrc: address handed in from outside must not
// make the downloader copy local files around.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// Moves `from` over `to`, replacing an existing file (QFile::rename refuses to).
bool replaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

}  // namespace

// One request of an attempt and the file its body goes to.
struct DownloadTask::Transfer {
    QPointer<QNetworkReply> reply;
    QFile file;
    qint64 received = 0;       // body bytes written by this request
    qint64 reported = 0;       // `received` when progress was last published
    bool direct = false;       // the reply writes the body to the file itself (DirectBody)
    bool headersSeen = false;
    bool stopping = false;     // no more bytes are taken from this reply
    bool accepted = false;     // the body is written to the file
    bool rejected = false;     // the answer was refused when its headers came in
    bool silent = false;       // aborted after the inactivity limit passed without a byte
    QString writeError;

    void stop()
    {
        stopping = true;
        if (reply && !reply->isFinished())
            reply->abort();
    }
};

DownloadTask::DownloadTask(DownloadJobPtr job, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , job_(std::move(job))
    , network_(network)
    , log_(getLogger(QStringLiteral("DownloadTask")))
{
    report(DownloadState::inQueue);
}

DownloadTask::~DownloadTask()
{
    // A running attempt resumes from the abort below and must find nothing left to do.
    dying_ = true;
    if (auto t = transfer_) {
        t->file.close();
        t->stop();
    }
}

void DownloadTask::setState(DownloadState state)
{
    if (stateAssigned_ && state_ == state)
        return;
    stateAssigned_ = true;
    state_ = state;
    emit stateChanged(state);
}

void DownloadTask::report(DownloadState state)
{
    if (dying_)
        return;
    // Listeners get the report once the reporting code has returned to the event loop; posted
    // calls to one object run in the order they were posted.
    QMetaObject::invokeMethod(this, [this, state] { emit stateReported(state); }, Qt::QueuedConnection);
}

void DownloadTask::publishProgress(double value, const ProgressCallback& onProgress)
{
    progress_ = value;
    // A listener of the signal may pause or cancel, which aborts the reply and so ends the attempt
    // at once, together with the coroutine frame that holds onProgress: the callback goes first,
    // and nothing of the attempt is touched once the signal is out.
    if (onProgress)
        onProgress(value);
    emit progressChanged(value);
}

void DownloadTask::abortTransfer()
{
    if (auto t = transfer_)
        t->stop();
}

bool DownloadTask::removeFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    log_->error("Could not delete {}: {}", path, file.errorString());
    return false;
}

void DownloadTask::cancel()
{
    isCanceled_ = true;
    report(DownloadState::canceled);
    if (auto t = transfer_) {
        // The handle must be closed before the file can go (Windows keeps open files).
        t->file.close();
        t->stop();
    }
    removeFile(partialPath());
}

void DownloadTask::pause()
{
    setState(DownloadState::paused);
    isPaused_ = true;
    report(DownloadState::paused);
    abortTransfer();
}

void DownloadTask::resume()
{
    setState(DownloadState::downloading);
    isPaused_ = false;
    start();
}

QCoro::Task<void> DownloadTask::start(ProgressCallback onProgress)
{
    QPointer<DownloadTask> self(this);
    ++running_;
    const quint64 attempt = ++attempt_;
    // An earlier attempt still on its way out must not write into the file any more.
    abortTransfer();

    report(DownloadState::downloading);
    isPaused_ = false;
    isCanceled_ = false;

    try {
        const QUrl url(job_->url);
        if (!isWebAddress(url)) {
            log_->error("Download refused, not a web address: {}", url.scheme().isEmpty() ? QStringLiteral("(no scheme)") : url.scheme());
            report(DownloadState::failed);
        } else if (!network_) {
            log_->error("Download failed: no network access");
            report(DownloadState::failed);
        } else {
            bool fresh = true;
            if (QFileInfo::exists(partialPath())) {
                const Outcome outcome = co_await resumeAttempt(attempt, onProgress);
                if (!self)
                    co_return;
                fresh = outcome == Outcome::startFresh && isCurrent(attempt);
            }
            if (fresh)
                co_await freshAttempt(attempt, onProgress);
            if (!self)
                co_return;
        }
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        log_->error(withError(QStringLiteral("Download failed"), e));
        report(DownloadState::failed);
    }
    if (!self || dying_)
        co_return;
    --running_;
    if (retired_ && running_ == 0)
        deleteLater();
}

QCoro::Task<void> DownloadTask::pump(std::shared_ptr<Transfer> t, QNetworkReply* reply,
                                     std::function<bool(QNetworkReply*)> accept, std::function<void()> chunk)
{
    t->reply = reply;
    reply->setReadBufferSize(kReplyBufferSize);
    // A server that stops sending in the middle of the body would otherwise hold the task (and
    // its download slot) for ever; the attempt fails and takes the usual retry path.
    abortWhenSilent(reply, transferInactivityLimit(), [t] { t->silent = true; });
    // Runs inside the reply's readyRead; anything it calls may stop the transfer, which finishes
    // the reply at once, so `t->stopping` is checked after every call out.
    auto drain = [t, accept, chunk]() {
        QNetworkReply* r = t->reply;
        if (!r || t->stopping)
            return;
        if (!t->headersSeen) {
            t->headersSeen = true;
            t->accepted = accept(r);
            if (t->stopping)
                return;
        }
        if (!t->accepted) {
            // An error page or an unwanted body: read and forget.
            r->skip(r->bytesAvailable());
            return;
        }
        while (!t->stopping) {
            // read(n) with n the size of the reply's oldest buffered block hands that block over
            // without a copy, and usually exactly one block is waiting; readAll copies every byte
            // into a new array (Qt 6).
            const qint64 available = r->bytesAvailable();
            if (available <= 0)
                break;
            const QByteArray data = r->read(available);
            const qint64 n = data.size();
            if (n <= 0)
                break;
            if (!t->file.isOpen() || t->file.write(data) != n) {
                t->writeError = t->file.errorString();
                t->stop();
                return;
            }
            t->received += n;
        }
        if (t->stopping)
            return;
        if (!t->direct) {
            if (auto* direct = dynamic_cast<DirectBody*>(r)) {
                // Everything received so far has been written above; the rest goes to the file
                // from the reply's receive buffer.
                t->direct = true;
                direct->setBodyWriter([t](const char* data, qint64 size) {
                    if (t->stopping || !t->file.isOpen() || t->file.write(data, size) != size) {
                        if (!t->stopping)
                            t->writeError = t->file.errorString();
                        return false;
                    }
                    t->received += size;
                    return true;
                });
            }
        }
        if (t->received != t->reported) {
            t->reported = t->received;
            chunk();
        }
    };
    const auto connection = connect(reply, &QNetworkReply::readyRead, this, drain);
    co_await reply;
    disconnect(connection);
    // Bodies that came with the end of the reply, and empty bodies, whose headers were never seen.
    if (!t->stopping && reply->error() == QNetworkReply::NoError)
        drain();
}

QCoro::Task<DownloadTask::Outcome> DownloadTask::resumeAttempt(quint64 attempt, const ProgressCallback& onProgress)
{
    QPointer<DownloadTask> self(this);
    const QUrl url(job_->url);
    const QString partial = partialPath();
    const qint64 have = QFileInfo(partial).size();

    auto head = std::make_shared<Transfer>();
    transfer_ = head;
    QNetworkReply* headReply = network_->head(makeRequest(url));
    head->reply = headReply;
    abortWhenSilent(headReply, transferInactivityLimit(), [head] { head->silent = true; });
    co_await headReply;
    headReply->deleteLater();
    if (!self || !isCurrent(attempt))
        co_return Outcome::done;
    if (head->silent) {
        log_->error("Resuming the download failed: no answer for {}", describeLimit(transferInactivityLimit()));
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    if (head->stopping || headReply->error() != QNetworkReply::NoError) {
        log_->error("Resuming the download failed: {}", errorText(headReply));
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    totalLength_ = contentLength(headReply);
    if (!resume::canResume(have, totalLength_)) {
        // Nothing to resume against: fetch the whole file again.
        removeFile(partial);
        co_return Outcome::startFresh;
    }
    const qint64 total = *totalLength_;

    report(DownloadState::inQueue);
    auto t = std::make_shared<Transfer>();
    transfer_ = t;
    t->file.setFileName(partial);
    if (!t->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        log_->error("Resuming the download failed: cannot open {}: {}", partial, t->file.errorString());
        report(DownloadState::failed);
        co_return Outcome::done;
    }

    QNetworkRequest request = makeRequest(url);
    request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + '-' + QByteArray::number(total));
    QNetworkReply* reply = network_->get(request);

    bool restart = false;       // the server sent another part of the file than the one asked for
    bool wholeFile = false;     // the server ignored the range and sends everything
    int status = 0;
    std::optional<qint64> wholeLength;
    auto accept = [&](QNetworkReply* r) {
        const resume::AnswerHeaders headers = headersOf(r);
        status = headers.status;
        switch (resume::judgeRangeAnswer(headers, have)) {
        case resume::RangeAnswer::append:
            return true;
        case resume::RangeAnswer::otherPart:
            restart = true;
            t->stop();
            return false;
        case resume::RangeAnswer::wholeFile:
            wholeFile = true;
            wholeLength = resume::contentLength(headers.contentLength);
            if (!t->file.resize(0)) {
                t->writeError = t->file.errorString();
                t->stop();
            }
            return true;
        case resume::RangeAnswer::refused:
            t->rejected = true;
            t->stop();
            return false;
        case resume::RangeAnswer::errorPage:
            return false;
        }
        return false;
    };
    auto chunk = [&] {
        if (isPaused_ || isCanceled_) {
            t->stop();
            return;
        }
        if (wholeFile) {
            if (wholeLength && *wholeLength > 0)
                publishProgress(double(t->received) / double(*wholeLength), onProgress);
        } else {
            publishProgress(double(have + t->received) / double(total), onProgress);
        }
    };
    co_await pump(t, reply, accept, chunk);
    reply->deleteLater();
    t->file.close();
    if (!self || !isCurrent(attempt))
        co_return Outcome::done;

    if (restart) {
        log_->warn("Range request answered from another offset; downloading the whole file again");
        removeFile(partial);
        co_return Outcome::startFresh;
    }
    if (t->silent) {
        log_->error("Resuming the download failed: nothing received for {}", describeLimit(transferInactivityLimit()));
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    if (!t->writeError.isEmpty()) {
        log_->error("Resuming the download failed: cannot write {}: {}", partial, t->writeError);
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    if (t->rejected) {
        log_->error("Resuming the download failed with status code {}", status);
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    if (t->stopping || reply->error() != QNetworkReply::NoError) {
        log_->error("Resuming the download failed: {}", errorText(reply));
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    if (!t->accepted) {
        log_->error("Resuming the download failed with status code {}", statusCode(reply));
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    if (isCanceled_)
        co_return Outcome::done;
    if (wholeFile)
        totalLength_ = wholeLength;

    // A 206 may cover less than the rest that was asked for (its Content-Range ends early, or its
    // body does): the answer was whole, but the file is not. Only a file of the expected size
    // takes its final name; a shorter one stays partial, and the retry resumes from its end.
    const qint64 expected = wholeLength.value_or(total);
    const qint64 size = QFileInfo(partial).size();
    if (size != expected) {
        log_->error("Resuming the download failed: {} bytes of {} received", size, expected);
        report(DownloadState::failed);
        co_return Outcome::done;
    }

    QString error;
    if (!replaceFile(partial, job_->path, &error)) {
        log_->error("Resuming the download failed: cannot rename {}: {}", partial, error);
        report(DownloadState::failed);
        co_return Outcome::done;
    }
    report(DownloadState::finished);
    co_return Outcome::done;
}

QCoro::Task<void> DownloadTask::freshAttempt(quint64 attempt, const ProgressCallback& onProgress)
{
    QPointer<DownloadTask> self(this);
    const QString partial = partialPath();

    auto t = std::make_shared<Transfer>();
    transfer_ = t;
    t->file.setFileName(partial);
    if (!t->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        log_->error("Download failed: cannot open {}: {}", partial, t->file.errorString());
        report(DownloadState::failed);
        removeFile(partial);
        co_return;
    }

    QNetworkReply* reply = network_->get(makeRequest(QUrl(job_->url)));
    int status = 0;
    std::optional<qint64> length;
    auto accept = [&](QNetworkReply* r) {
        status = statusCode(r);
        if (status == 200) {
            length = contentLength(r);
            return true;
        }
        if (status >= 200 && status < 300) {
            // Only a whole file will do; no point in receiving the rest.
            t->rejected = true;
            t->stop();
        }
        return false;
    };
    auto chunk = [&] {
        if (isPaused_ || isCanceled_) {
            t->stop();
            return;
        }
        if (length && *length > 0)
            publishProgress(double(t->received) / double(*length), onProgress);
    };
    co_await pump(t, reply, accept, chunk);
    reply->deleteLater();
    t->file.close();
    if (!self || !isCurrent(attempt))
        co_return;

    const bool stoppedByUs = t->stopping && !t->rejected && t->writeError.isEmpty();
    if (stoppedByUs || (isCanceled_ && reply->error() == QNetworkReply::NoError)) {
        if (isCanceled_) {
            removeFile(partial);
            report(DownloadState::canceled);
        } else {
            report(isPaused_ ? DownloadState::paused : DownloadState::failed);
        }
        co_return;
    }
    if (!t->writeError.isEmpty()) {
        log_->error("Download failed: cannot write {}: {}", partial, t->writeError);
        report(DownloadState::failed);
        removeFile(partial);
        co_return;
    }
    if (t->rejected || (reply->error() == QNetworkReply::NoError && status != 200)) {
        log_->error("Download failed with status code {}", status ? status : statusCode(reply));
        report(DownloadState::failed);
        removeFile(partial);
        co_return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // The partial file stays: the next attempt resumes from it.
        if (t->silent)
            log_->warn("Download stalled: nothing received for {}", describeLimit(transferInactivityLimit()));
        else
            log_->warn("Download interrupted: {}", errorText(reply));
        report(DownloadState::failed);
        co_return;
    }

    totalLength_ = contentLength(reply);
    publishProgress(1.0, onProgress);
    QString error;
    if (!replaceFile(partial, job_->path, &error)) {
        log_->error("Download failed: cannot rename {}: {}", partial, error);
        report(DownloadState::failed);
        removeFile(partial);
        co_return;
    }
    report(DownloadState::finished);
}

}  // namespace vorna
