#pragma once

#include "model/ModelTypes.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include <qcorotask.h>

namespace vorna {

// Saves the download queue for the download service without making every save cost the whole
// queue: each album's stored text is kept until the album changes, and all saves asked for in
// one turn of the event loop (or, for a large queue, within a short spacing) share one write.
class HistoryWriter : public QObject {
    Q_OBJECT
public:
    using Collect = std::function<QStringList()>;
    using Write = std::function<QCoro::Task<void>(QStringList)>;

    explicit HistoryWriter(QObject* parent = nullptr);

    // Completes once a write that started after this call has been taken by the store. `collect`
    // gathers the album texts (through text()) when the write happens; `write` hands them over.
    QCoro::Task<void> save(Collect collect, Write write);

    // The stored text of the album, made again only after forget() of its id.
    QString text(const AlbumPtr& album);
    void forget(const QString& albumId) { cache_.remove(albumId); }

    bool hasPending() const { return timer_.isActive(); }
    // A save is waiting for its turn, or a caller of save() has not been released yet (its
    // write may be under way): whoever ends the program waits for this to turn false, or the
    // callers are left suspended for good.
    bool isSaving() const { return timer_.isActive() || waiting_ > 0; }
    // Writes a pending save now. Waiting callers are released only when `notify` is set.
    void flush(bool notify = false);

    // A write waits until `factor` times the cost of the previous write has passed since it,
    // so saving never takes more than about 1/(factor+1) of the time however large the queue.
    // 0 writes once per turn.
    void setSpacing(double factor) { spacing_ = factor; }

    // Album texts made so far (for measurements).
    qint64 serializations() const { return serializations_; }
    qint64 writes() const { return writes_; }

signals:
    void written(quint64 generation);

private:
    void schedule();
    QCoro::Task<void> runWrite(bool notify);

    struct Cached {
        QString text;
        quint64 seen = 0;
    };
    QHash<QString, Cached> cache_;  // by album id
    Collect collect_;
    Write write_;
    QTimer timer_;
    quint64 started_ = 0;
    quint64 completed_ = 0;
    int waiting_ = 0;  // callers of save() not yet released
    double spacing_ = 8.0;
    qint64 lastCostNs_ = 0;
    QElapsedTimer sinceLastWrite_;
    qint64 serializations_ = 0;
    qint64 writes_ = 0;
};

}  // namespace vorna
