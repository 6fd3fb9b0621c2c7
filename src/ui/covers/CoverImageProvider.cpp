#include "ui/covers/CoverImageProvider.h"

#include "ui/covers/CoverCache.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace vorna::ui {

namespace {

// What the cache's answer and the loader thread's response share. The response may be deleted
// (its Image gone) before the answer comes; the answer then finds no response and does nothing.
struct Pending {
    QMutex mutex;
    class CoverResponse* response = nullptr;
};

class CoverResponse : public QQuickImageResponse {
public:
    CoverResponse(std::shared_ptr<Pending> pending, QSize requested, double round)
        : pending_(std::move(pending)), requested_(requested), round_(round)
    {
        QMutexLocker lock(&pending_->mutex);
        pending_->response = this;
    }
    ~CoverResponse() override
    {
        QMutexLocker lock(&pending_->mutex);
        pending_->response = nullptr;
    }

    // Called on the window's thread, under the pending mutex.
    void deliver(const QImage& cover)
    {
        QImage image = cover;
        if (image.isNull()) {
            // The empty square: a transparent picture of the asked size.
            const QSize size = requested_.isValid() && !requested_.isEmpty() ? requested_ : QSize(1, 1);
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        } else if (requested_.isValid() && !requested_.isEmpty() && image.size() != requested_) {
            image = image.scaled(requested_, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        }
        if (!cover.isNull() && round_ > 0)
            image = rounded(image, round_);
        image_ = image;
        emit finished();
    }

    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }

private:
    // The corners cut here rather than by a mask in the view: Qt Quick 6.4 has no effect for it
    // without extra modules, and a cover is cut once, not every frame.
    static QImage rounded(const QImage& image, double round)
    {
        QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = round * std::min(image.width(), image.height());
        QPainterPath path;
        path.addRoundedRect(QRectF(out.rect()), radius, radius);
        painter.setClipPath(path);
        painter.drawImage(0, 0, image);
        return out;
    }

    std::shared_ptr<Pending> pending_;
    QSize requested_;
    double round_ = 0;
    QImage image_;
};

}  // namespace

CoverImageProvider::CoverImageProvider(QNetworkAccessManager* network) : cache_(new CoverCache(network)) {}

CoverImageProvider::~CoverImageProvider()
{
    delete cache_;
}

QString CoverImageProvider::addressOf(const QString& id)
{
    // The encoded address holds no "?" of its own: the first one starts our options.
    return QUrl::fromPercentEncoding(id.section(QLatin1Char('?'), 0, 0).toUtf8());
}

double CoverImageProvider::roundingOf(const QString& id)
{
    const QString options = id.section(QLatin1Char('?'), 1);
    for (const QString& option : options.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        if (option.startsWith(QLatin1String("round=")))
            return std::clamp(option.mid(6).toDouble(), 0.0, 0.5);
    return 0;
}

QQuickImageResponse* CoverImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    auto pending = std::make_shared<Pending>();
    auto* response = new CoverResponse(pending, requestedSize, roundingOf(id));
    // Runs on the loader thread: the cache and its network manager belong to the window's.
    QMetaObject::invokeMethod(cache_, [cache = cache_, address = addressOf(id), pending] {
        cache->request(address, nullptr, [pending](const QImage& cover) {
            QMutexLocker lock(&pending->mutex);
            if (pending->response)
                static_cast<CoverResponse*>(pending->response)->deliver(cover);
        });
    }, Qt::QueuedConnection);
    return response;
}

}  // namespace vorna::ui
