#pragma once

#include <QQuickImageProvider>

namespace vorna::ui {

// Our pictures by name, drawn at the asked size: "image://picture/close.svg?tint=f44336" draws
// the single-colour SVG in the theme's colour; PNGs come as they are. A picture that cannot be
// read leaves an empty space and one WARNING record, never a broken window.
class TintedImageProvider : public QQuickImageProvider {
public:
    TintedImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Where the pictures are looked up (the artwork's resource prefix by default).
    static QString pictureDirectory();
};

// A bitmap read by its name's suffix ("png"), at `size` when one is given: Qt's own readers where
// they handle the format, and never a probe of the content, which loads every image format plugin
// installed (a few milliseconds on the way to the window's first frame). Null when unreadable.
QImage readBitmap(const QString& path, const QSize& size = {});

}  // namespace vorna::ui
