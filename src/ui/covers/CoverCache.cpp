/*
 * Keeps one entry per cover address and serves request() callers from it, fetching over the
 * network only when an entry is unknown. A request for an unknown address adds its waiter, then
 * fetch() checks the address and starts a GET. finished() decodes the reply, scaled down to
 * maxSide, and settle() stores the outcome and calls every waiter that is still alive. A missing
 * entry holds the time it failed, and request() turns it back to unknown after retryAfterMs. The
 * destructor aborts the replies still running and answers their waiters with a null image.
 */
#include "ui/covers/CoverCache.h"

#include "core/NetworkAccess.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vorna::ui {

// With no manager given, NetworkAccess::create makes one parented to the cache, so it is deleted
// along with the cache.
CoverCache::CoverCache(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), network_(network ? network : NetworkAccess::create(this))
{
}

CoverCache::~CoverCache()
{
    // The waiters' images will never come: they are told now, so that no list item waits forever.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->reply) {
            // Disconnecting before abort() keeps the finished signal from reaching finished() and
            // settle() while the cache is being destroyed.
            it->reply->disconnect(this);
            it->reply->abort();
        }
        // The list is moved out before any callback runs, so a callback that calls request()
        // cannot change the list being walked.
        const QList<Waiter> waiters = std::exchange(it->waiters, {});
        for (const Waiter& w : waiters)
            if (w.alive())
                w.done(QImage());
    }
}

CoverCache::Status CoverCache::status(const QString& address) const
{
    const auto it = entries_.constFind(address);
    // An address never asked for has no entry and counts as unknown.
    return it == entries_.constEnd() ? Status::unknown : it->status;
}

QImage CoverCache::cached(const QString& address) const
{
    return entries_.value(address).image;
}

void CoverCache::request(const QString& address, QObject* context, Callback done)
{
    // operator[] creates an unknown entry for a new address, so the first ask goes on to fetch().
    Entry& entry = entries_[address];
    // A failedAtMs of 0 never passes this check. With a failure at time t, an ask at t + 300000 ms
    // or later sets the entry back to unknown and fetches again.
    if (entry.status == Status::missing && entry.failedAtMs > 0
        && QDateTime::currentMSecsSinceEpoch() - entry.failedAtMs >= retryAfterMs)
        entry.status = Status::unknown;
    switch (entry.status) {
    case Status::ready:
    case Status::missing:
        done(entry.image);
        return;
    case Status::loading:
        entry.waiters.append({context != nullptr, context, std::move(done)});
        return;
    case Status::unknown:
        // The waiter goes in before fetch(), because an unreadable address is settled inside
        // fetch() and settle() answers only the waiters already listed.
        entry.waiters.append({context != nullptr, context, std::move(done)});
        fetch(address, entry);
        return;
    }
}

void CoverCache::fetch(const QString& address, Entry& entry)
{
    const QUrl url(address, QUrl::StrictMode);
    if (address.trimmed().isEmpty() || !url.isValid() || url.isRelative()) {
        // Nothing to ask for; an address that cannot be read never becomes one.
        log_->warn("Cover address cannot be read: {}", address.left(200));
        settle(address, Status::missing, QImage());
        // settle() stamped the failure time; resetting it to 0 keeps request() from ever retrying
        // this address.
        entries_[address].failedAtMs = 0;
        return;
    }
    entry.status = Status::loading;
    ++fetches_;
    QNetworkRequest request(url);
    NetworkAccess::applyUserAgent(request);
    QNetworkReply* reply = network_->get(request);
    entry.reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, address, reply] { finished(address, reply); });
}

void CoverCache::finished(const QString& address, QNetworkReply* reply)
{
    // deleteLater rather than delete, because this runs from the reply's own finished signal.
    reply->deleteLater();
    // A reply with no HTTP status reads as 0 here and passes the check below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 400) {
        log_->warn("Cover not loaded from {}: {}", address.left(200), reply->errorString());
        settle(address, Status::missing, QImage());
        return;
    }
    const QByteArray body = reply->readAll();
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // For a 3000 x 2000 picture the reader decodes straight to 192 x 128.
    const QSize size = reader.size();
    // Decoded straight to the size kept: a store's 3000-pixel cover never lives in memory whole.
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        log_->warn("Cover at {} is not an image ({} bytes): {}", address.left(200), body.size(), reader.errorString());
        settle(address, Status::missing, QImage());
        return;
    }
    // Catches pictures whose size the reader could not tell before decoding, where size() was
    // invalid and no scaled size was set.
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    settle(address, Status::ready, image);
}

void CoverCache::settle(const QString& address, Status status, const QImage& image)
{
    Entry& entry = entries_[address];
    entry.status = status;
    entry.image = image;
    entry.reply = nullptr;
    // Only a missing cover is stamped; a ready one keeps 0.
    entry.failedAtMs = status == Status::missing ? QDateTime::currentMSecsSinceEpoch() : 0;
    // The state is stored before the waiters run, so a callback that asks again for the same
    // address is answered at once from the entry.
    const QList<Waiter> waiters = std::exchange(entry.waiters, {});
    for (const Waiter& w : waiters)
        if (w.alive())
            w.done(image);
}

}  // namespace vorna::ui
