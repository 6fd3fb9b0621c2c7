// Draws the pictures of the theme cards from the real window: the home shell over the real
// services with a small queue, once in the light and once in the dark palette, scaled down to
// the card, and the two put together corner to corner for "System". scripts/theme-cards.sh
// runs it and keeps the pictures under resources/images.
//
//   theme_cards <out folder>   (writes light_mode.png, dark_mode.png, system_mode.png)

#include "AlbumBuilder.h"
#include "DownloadFixture.h"

#include "core/Deployment.h"
#include "download/DownloadQueue.h"
#include "model/ProductState.h"
#include "model/Settings.h"
#include "ui/app/MyApp.h"
#include "ui/i18n/AppLocalizations.h"
#include "ui/theme/ThemeManager.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The window's own size at the card's proportions (200 x 125), so nothing is cut or squeezed.
constexpr QSize kWindow(1280, 800);
// Twice the card, like the other bitmaps of the window.
constexpr QSize kCard(400, 250);

QByteArray coverPng(QColor top, QColor bottom)
{
    QImage image(300, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 300, 300);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

vorna::ProductState state(const char* name)
{
    return vorna::productStateFromText(QStringLiteral("ProductState.") + QLatin1String(name));
}

// A few albums as a listener's queue has them: one done, one on its way, one paused, one next.
void fillQueue(vorna::test::DownloadEnv& env)
{
    struct Shape {
        const char* title;
        const char* artist;
        const char* album;
        QList<const char*> tracks;
        QColor top, bottom;
    };
    const QList<Shape> shapes = {
        {"Harbour Lights", "Mira Solen", "finished", {"finished"}, QColor(0x1f, 0x4e, 0x8c), QColor(0x7f, 0xb8, 0xe8)},
        {"Paper Moons", "The Lanterns", "downloading", {"finished", "finished", "downloading", "idle"},
         QColor(0xc2, 0x5b, 0x2f), QColor(0xf2, 0xc1, 0x6e)},
        {"Quiet Rooms", "Ada Lindqvist", "paused", {"finished", "paused", "idle"}, QColor(0x2f, 0x6b, 0x4f),
         QColor(0xa8, 0xd5, 0x9a)},
        {"Salt & Cedar", "North Ferry", "idle", {"idle"}, QColor(0x5a, 0x3d, 0x7a), QColor(0xd0, 0x9c, 0xd8)},
    };
    QList<vorna::AlbumPtr> albums;
    int n = 0;
    for (const Shape& shape : shapes) {
        ++n;
        const QByteArray path = "/cover-" + QByteArray::number(n) + ".png";
        env.server.serve(path, vorna::test::HttpResponse::text(coverPng(shape.top, shape.bottom)));
        QList<vorna::ProductState> tracks;
        for (int i = 0; i < 8; ++i)
            tracks << state(shape.tracks.value(std::min<qsizetype>(i, shape.tracks.size() - 1)));
        vorna::AlbumPtr album = vorna::test::AlbumBuilder(QStringLiteral("card-%1").arg(n), QLatin1String(shape.title))
                                    .artist(QLatin1String(shape.artist))
                                    .baseFolder(env.base)
                                    .createdMs(1000 + n)
                                    .cover(env.server.url(QString::fromLatin1(path)))
                                    .state(state(shape.album))
                                    .trackStates(tracks)
                                    .build();
        album->size = QString::number(qint64(n) * 187'000'000);
        album->isExpanded = false;
        albums << album;
    }
    env.enqueue(albums);
    // The album on its way: half of its third track.
    const vorna::AlbumPtr moving = albums.at(1);
    env.service->queue()->notifyProgress(moving, moving->tracks.at(2), 0.5);
}

}  // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: theme_cards <out folder>\n");
        return 2;
    }
    const QDir out(args[1]);
    QCoreApplication::setApplicationName(QStringLiteral("Vorna Downloader"));
    vorna::AppLocalizations::instance().ensureEnglish();
    vorna::installLocaleHook();
    vorna::ui::installThemeHook();
    vorna::Deployment deployment = vorna::Deployment::defaults();
    deployment.analyticsToken.clear();
    vorna::Deployment::setCurrent(deployment);

    auto env = std::make_unique<vorna::test::DownloadEnv>(QStringLiteral("theme-cards"));
    fillQueue(*env);

    auto engine = std::make_unique<QQmlApplicationEngine>();
    vorna::ui::setUpEngine(*engine);
    engine->loadData(R"(
        import QtQuick
        import Vorna
        Window {
            width: 1280
            height: 800
            visible: true
            color: Theme.color(AppColor.scaffoldBackground)
            HomeView { anchors.fill: parent }
        }
    )");
    if (engine->rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    window->resize(kWindow);

    QImage light;
    QImage dark;
    const auto grab = [&] {
        return window->grabWindow().scaled(kCard, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    };
    int result = 1;
    // Time for the covers to arrive from loopback and the list to settle.
    vorna::ui::theme().setTheme(vorna::ThemeMode::light);
    QTimer::singleShot(1500, &app, [&] {
        light = grab();
        vorna::ui::theme().setTheme(vorna::ThemeMode::dark);
        QTimer::singleShot(800, &app, [&] {
            dark = grab();
            // "System": the light window with the dark one over its lower right half.
            QImage system = light;
            QPainter painter(&system);
            QPainterPath lowerRight;
            lowerRight.moveTo(kCard.width(), 0);
            lowerRight.lineTo(kCard.width(), kCard.height());
            lowerRight.lineTo(0, kCard.height());
            lowerRight.closeSubpath();
            painter.setClipPath(lowerRight);
            painter.drawImage(0, 0, dark);
            painter.end();
            const bool saved = light.save(out.filePath(QStringLiteral("light_mode.png"))) &&
                               dark.save(out.filePath(QStringLiteral("dark_mode.png"))) &&
                               system.save(out.filePath(QStringLiteral("system_mode.png")));
            std::printf("%s: light_mode.png dark_mode.png system_mode.png %dx%d\n", qPrintable(out.path()),
                        kCard.width(), kCard.height());
            result = saved ? 0 : 1;
            app.quit();
        });
    });
    app.exec();
    // The window goes before the services it reads.
    engine.reset();
    env.reset();
    return result;
}
