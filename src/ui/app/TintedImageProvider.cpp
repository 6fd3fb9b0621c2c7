#include "ui/app/TintedImageProvider.h"

#include "core/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace vorna::ui {

namespace {

// Each broken picture is reported once, however often a screen asks for it.
bool firstComplaint(const QString& name)
{
    static QMutex mutex;
    static QSet<QString> reported;
    QMutexLocker lock(&mutex);
    if (reported.contains(name))
        return false;
    reported.insert(name);
    return true;
}

// The natural size fitted into what QML asked for (either side may be left open).
QSize fitted(QSize natural, const QSize& requested)
{
    if (natural.isEmpty())
        return natural;
    const int w = requested.width(), h = requested.height();
    if (w > 0 && h > 0)
        return natural.scaled(requested, Qt::KeepAspectRatio);
    if (w > 0)
        return QSize(w, qMax(1, natural.height() * w / natural.width()));
    if (h > 0)
        return QSize(qMax(1, natural.width() * h / natural.height()), h);
    return natural;
}

// A bitmap may come in two densities, "logo.png" and "logo@2x.png": the plain one where it is
// large enough for the asked size, as decoding the dense one and scaling it down costs several
// times as much.
QString densityFor(const QString& path, const QSize& requested)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString dense = path.left(dot) + QLatin1String("@2x") + path.mid(dot);
    if (!QFileInfo::exists(dense))
        return path;
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize natural = reader.size();
    if (!natural.isValid())
        return dense;
    const QSize target = fitted(natural, requested);
    return target.width() <= natural.width() && target.height() <= natural.height() ? path : dense;
}

}  // namespace

QImage readBitmap(const QString& path, const QSize& size)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    if (const QSize natural = reader.size(); natural.isValid())
        reader.setScaledSize(fitted(natural, size));
    return reader.read();
}

TintedImageProvider::TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString TintedImageProvider::pictureDirectory()
{
    return QStringLiteral(":/images/");
}

QImage TintedImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString name = id.section(QLatin1Char('?'), 0, 0);
    const QUrlQuery query(id.section(QLatin1Char('?'), 1));
    // The views write the colour without its "#", which would start the address's fragment.
    QString tintText = query.queryItemValue(QStringLiteral("tint"));
    if (!tintText.isEmpty() && !tintText.startsWith(QLatin1Char('#')))
        tintText.prepend(QLatin1Char('#'));
    const QColor tint(tintText);
    const QString path = pictureDirectory() + name;
    const bool nameIsPlain = !name.contains(QLatin1String("..")) && !name.startsWith(QLatin1Char('/'));

    QImage image;
    if (nameIsPlain && name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            const QSize target = fitted(renderer.defaultSize(), requestedSize);
            image = QImage(target.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            if (tint.isValid()) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                painter.fillRect(image.rect(), tint);
            }
        }
    } else if (nameIsPlain) {
        image = readBitmap(densityFor(path, requestedSize), requestedSize);
    }

    if (image.isNull()) {
        if (firstComplaint(name))
            getLogger(QStringLiteral("Pictures"))->warn("The picture {} cannot be read; it is left out", name);
        image = QImage(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

}  // namespace vorna::ui
