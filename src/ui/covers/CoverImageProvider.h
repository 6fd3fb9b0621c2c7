#pragma once

#include <QPointer>
#include <QQuickAsyncImageProvider>

class QNetworkAccessManager;

namespace vorna::ui {

class CoverCache;

// "image://cover/<address>": album covers for the lists, loaded without blocking the window and
// cached by address (CoverCache). The address is percent-encoded (encodeURIComponent) so that its
// own "?" and "#" reach us whole; the Cover item does that. "?round=0.15" after it cuts the
// corners with a radius of that share of the picture's shorter side.
//
// A cover that cannot be had comes back as an empty, fully transparent picture rather than an
// error: the list shows its empty square, and the window's log is not filled with one warning
// per row.
class CoverImageProvider : public QQuickAsyncImageProvider {
public:
    // The cache is made here, on the thread that builds the engine (the window's).
    explicit CoverImageProvider(QNetworkAccessManager* network = nullptr);
    ~CoverImageProvider() override;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    CoverCache* cache() const { return cache_; }

    // The cover address inside an image id ("https%3A%2F%2F..." -> "https://...").
    static QString addressOf(const QString& id);
    // The corner radius asked for in an image id, as a share of the shorter side (0 to 0.5).
    static double roundingOf(const QString& id);

private:
    CoverCache* cache_;
};

}  // namespace vorna::ui
