#pragma once

#include "core/Logger.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorna::ui {

// Album covers by address, fetched once and kept in memory for the life of the window. Lists of
// hundreds of albums ask for the same covers again and again while they scroll: every ask after
// the first is answered from memory, and asks that arrive while the first fetch runs wait for
// that fetch instead of starting their own.
//
// A cover that cannot be had (an error answer, a body that is not an image, a broken
// connection) is remembered as missing and answered with a null image; it is asked for again
// only after `retryAfterMs`, so a list full of broken addresses does not fetch in a loop.
//
// Main thread only. The image provider hands requests over from QML's loader thread.
class CoverCache : public QObject {
    Q_OBJECT

public:
    // Covers are kept at most this many pixels on their longer side: enough for the lists' 65 x 65
    // squares on dense screens, small enough that a queue of 500 albums stays within a few tens
    // of megabytes.
    static constexpr int maxSide = 192;
    static constexpr qint64 retryAfterMs = 5 * 60 * 1000;

    // `network` is used as it is (owned elsewhere); when null the cache makes its own through
    // NetworkAccess, so that the program's proxy and time-out reach the covers too.
    explicit CoverCache(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~CoverCache() override;

    using Callback = std::function<void(const QImage&)>;
    // Calls `done` with the cover (null when there is none), at once when it is known, otherwise
    // when its fetch ends. `done` is not called once `context` is gone; with no context it is
    // always called.
    void request(const QString& address, QObject* context, Callback done);

    // What is known about an address without fetching it.
    enum class Status { unknown, loading, ready, missing };
    Status status(const QString& address) const;
    QImage cached(const QString& address) const;
    // Fetches started so far (every fetch, whatever its outcome).
    int fetchCount() const { return fetches_; }

private:
    struct Waiter {
        bool guarded = false;
        QPointer<QObject> context;
        Callback done;
        bool alive() const { return !guarded || context; }
    };
    struct Entry {
        Status status = Status::unknown;
        QImage image;
        qint64 failedAtMs = 0;
        QPointer<QNetworkReply> reply;
        QList<Waiter> waiters;
    };

    void fetch(const QString& address, Entry& entry);
    void finished(const QString& address, QNetworkReply* reply);
    void settle(const QString& address, Status status, const QImage& image);

    QNetworkAccessManager* network_;
    QHash<QString, Entry> entries_;
    int fetches_ = 0;
    Logger log_ = getLogger(QStringLiteral("CoverCache"));
};

}  // namespace vorna::ui
