// The pictures the window loads from the resources: each one is there, draws something, and the icons
// stay single-coloured black so the window can tint them.

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>

namespace {

const QStringList kIcons = {"close", "delete_forever", "downloaderqueue_music", "folder_open", "play_for_work",
    "playlist_add", "settings", "sort_button", "minimize", "maximize", "restore", "window_close", "retry",
    "expand_more", "expand_less", "check"};
const QStringList kPictures = {"app_icon", "logo_light", "logo_dark", "logo_black", "setting_yes"};
// Pictures the window shows as bitmaps: rendered from their drawings when the program is built, or,
// for the theme cards, screens of the window kept in the repository.
const QStringList kBitmaps = {"logo_light", "logo_dark", "logo_black", "light_mode", "dark_mode", "system_mode",
    "setting_yes"};

QImage render(const QString& path, QSize size)
{
    QSvgRenderer svg(path);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Share of pixels with any coverage at all.
double coverage(const QImage& image)
{
    qsizetype painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0;
    return double(painted) / (image.width() * image.height());
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void everyPictureIsInTheResources()
    {
        QSet<QString> present;
        QDirIterator it(":/images");
        while (it.hasNext())
            present.insert(QFileInfo(it.next()).fileName());
        QStringList missing;
        for (const QString& name : kIcons + kPictures)
            if (!present.contains(name + ".svg"))
                missing << name + ".svg";
        for (const QString& name : kBitmaps)
            if (!present.contains(name + ".png"))
                missing << name + ".png";
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void iconsArePlainBlackShapes_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : kIcons)
            QTest::newRow(qPrintable(name)) << name;
    }
    void iconsArePlainBlackShapes()
    {
        QFETCH(QString, name);
        const QString path = ":/images/" + name + ".svg";
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(0, 0, 24, 24));
        const QImage image = render(path, {96, 96});
        // A mask that is blank, or that fills its whole square, tints into nothing recognisable.
        const double share = coverage(image);
        QVERIFY2(share > 0.03 && share < 0.6, qPrintable(QString::number(share)));
        // Any colour but black would come through a tint as a different shade.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) > 0)
                    QVERIFY2(qRed(px) == 0 && qGreen(px) == 0 && qBlue(px) == 0,
                        qPrintable(QString("colour %1 at %2,%3").arg(px, 8, 16).arg(x).arg(y)));
            }
    }

    void picturesDrawAndKeepTheirShape_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("app_icon") << "app_icon" << QSize(512, 512);
        QTest::newRow("logo_light") << "logo_light" << QSize(200, 176);
        QTest::newRow("logo_dark") << "logo_dark" << QSize(200, 176);
        QTest::newRow("logo_black") << "logo_black" << QSize(456, 130);
        QTest::newRow("setting_yes") << "setting_yes" << QSize(24, 24);
    }
    void picturesDrawAndKeepTheirShape()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QSvgRenderer svg(":/images/" + name + ".svg");
        QVERIFY(svg.isValid());
        QCOMPARE(svg.defaultSize(), size);
        QVERIFY(coverage(render(":/images/" + name + ".svg", size)) > 0.1);
    }

    // The bitmaps are twice the size the window draws them.
    void bitmapsAreRenderedAtTwiceTheirSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("logo_light") << "logo_light" << QSize(200, 176);
        QTest::newRow("logo_dark") << "logo_dark" << QSize(200, 176);
        QTest::newRow("logo_black") << "logo_black@2x" << QSize(456, 130);
        QTest::newRow("light_mode") << "light_mode" << QSize(400, 250);
        QTest::newRow("dark_mode") << "dark_mode" << QSize(400, 250);
        QTest::newRow("system_mode") << "system_mode" << QSize(400, 250);
        QTest::newRow("setting_yes") << "setting_yes" << QSize(48, 48);
    }
    void bitmapsAreRenderedAtTwiceTheirSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QImage image(":/images/" + name + ".png");
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        QVERIFY(coverage(image.convertToFormat(QImage::Format_ARGB32)) > 0.1);
    }

    // The window's icon, one bitmap a size the window system is given.
    void windowIconBitmaps_data()
    {
        QTest::addColumn<int>("side");
        for (const int side : {16, 32, 64, 128})
            QTest::newRow(qPrintable(QString::number(side))) << side;
    }
    void windowIconBitmaps()
    {
        QFETCH(int, side);
        const QImage image(QString(":/images/app_icon_%1.png").arg(side));
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(coverage(image.convertToFormat(QImage::Format_ARGB32)) > 0.1);
    }

    // The cards are the window in its two palettes, and "System" the light one with the dark
    // one over its lower right half.
    void themeCardsShowTheirPalettes()
    {
        const QImage light = QImage(":/images/light_mode.png").convertToFormat(QImage::Format_RGB32);
        const QImage dark = QImage(":/images/dark_mode.png").convertToFormat(QImage::Format_RGB32);
        const QImage system = QImage(":/images/system_mode.png").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(light.size(), QSize(400, 250));
        QCOMPARE(dark.size(), light.size());
        QCOMPARE(system.size(), light.size());
        const auto meanGray = [](const QImage& image) {
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += qGray(image.pixel(x, y));
            return double(sum) / (image.width() * image.height());
        };
        QVERIFY2(meanGray(light) > 180, qPrintable(QString::number(meanGray(light))));
        QVERIFY2(meanGray(dark) < 90, qPrintable(QString::number(meanGray(dark))));
        // Well away from the diagonal, each half is its palette's picture pixel for pixel.
        int fromLight = 0, fromDark = 0, corners = 0;
        for (int y = 0; y < 250; y += 5)
            for (int x = 0; x < 400; x += 5) {
                const double side = double(x) / 400 + double(y) / 250;  // 1 on the diagonal
                if (side < 0.9) {
                    ++corners;
                    fromLight += system.pixel(x, y) == light.pixel(x, y);
                } else if (side > 1.1) {
                    ++corners;
                    fromDark += system.pixel(x, y) == dark.pixel(x, y);
                }
            }
        QCOMPARE(fromLight + fromDark, corners);
        QVERIFY(fromLight > 0 && fromDark > 0);
    }

    void logosUseTheInkOfTheirPalette()
    {
        // The wordmark sits under the mark; its darkest and lightest pixels tell its ink.
        const auto inkOf = [](const QString& name) {
            const QImage image = QImage(":/images/" + name + ".png").convertToFormat(QImage::Format_ARGB32);
            int dark = 0, light = 0;
            for (int y = image.height() * 2 / 3; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb px = image.pixel(x, y);
                    if (qAlpha(px) == 255)
                        (qGray(px) < 64 ? dark : light) += qGray(px) < 64 || qGray(px) > 192;
                }
            return dark > light ? QStringLiteral("dark") : QStringLiteral("light");
        };
        QCOMPARE(inkOf("logo_light"), QStringLiteral("dark"));
        QCOMPARE(inkOf("logo_dark"), QStringLiteral("light"));
        QCOMPARE(inkOf("logo_black"), QStringLiteral("dark"));
    }
};

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
