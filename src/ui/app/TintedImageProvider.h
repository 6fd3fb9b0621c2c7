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

}  // namespace vorna::ui
