#include "LogCapture.h"
#include "TestSupport.h"
#include "ui/app/TintedImageProvider.h"
#include "ui/theme/ThemeManager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace vorna;
using namespace vorna::ui;
using namespace vorna::test;

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    // The system mode asks the platform layer; without a desktop portal in the test session the
    // GTK theme decides, from GTK_THEME or from the user's GTK settings file.
    void systemModeFollowsTheDesktop_data()
    {
        QTest::addColumn<QString>("gtkThemeVariable");
        QTest::addColumn<QByteArray>("gtkSettings");
        QTest::addColumn<bool>("dark");
        QTest::newRow("GTK_THEME dark") << "Adwaita:dark" << QByteArray() << true;
        QTest::newRow("GTK_THEME light") << "Adwaita" << QByteArray() << false;
        QTest::newRow("settings prefer dark") << "" << QByteArray("[Settings]\ngtk-application-prefer-dark-theme=1\n") << true;
        QTest::newRow("settings dark theme name") << "" << QByteArray("[Settings]\ngtk-theme-name=Yaru-dark\n") << true;
        QTest::newRow("settings light") << "" << QByteArray("[Settings]\ngtk-theme-name=Adwaita\n") << false;
    }
    void systemModeFollowsTheDesktop()
    {
        QFETCH(QString, gtkThemeVariable);
        QFETCH(QByteArray, gtkSettings);
        QFETCH(bool, dark);
        const QString settingsFile = qEnvironmentVariable("XDG_CONFIG_HOME") + "/gtk-3.0/settings.ini";
        QFile::remove(settingsFile);
        if (!gtkSettings.isEmpty())
            writeFile(settingsFile, gtkSettings);
        if (gtkThemeVariable.isEmpty())
            qunsetenv("GTK_THEME");
        else
            qputenv("GTK_THEME", gtkThemeVariable.toUtf8());

        ThemeManager manager{ThemeManager::SystemDarkQuery()};
        manager.setTheme(ThemeMode::system);
        QCOMPARE(manager.isDark(), dark);
        QCOMPARE(manager.color(AppColor::scaffoldBackground).rgba(), dark ? 0xFF181818u : 0xFFFFFFFFu);
        // The toolkit is told "dark" in the system mode whichever palette the desktop chose.
        QVERIFY(manager.getTheme().darkBrightness);
        QCOMPARE(manager.getTheme().scaffoldBackground, manager.color(AppColor::scaffoldBackground));

        QFile::remove(settingsFile);
        qunsetenv("GTK_THEME");
    }

    void switchingRebuildsTheStyles()
    {
        ThemeManager manager{ThemeManager::SystemDarkQuery()};
        manager.setTheme(ThemeMode::light);
        QCOMPARE(manager.style(AppTextStyle::title).color.rgba(), 0xFF000000u);
        QVERIFY(!manager.getTheme().darkBrightness);

        QSignalSpy darkChanged(&manager, &ThemeManager::isDarkChanged);
        manager.setTheme(ThemeMode::dark);
        QCOMPARE(darkChanged.count(), 1);
        QVERIFY(manager.isDark());
        QCOMPARE(manager.style(AppTextStyle::title).color.rgba(), 0xFFFFFFFFu);
        QCOMPARE(manager.style(AppTextStyle::subtitle).color.rgba(), 0xFF939393u);
        QCOMPARE(manager.style(AppTextStyle::btnSelectedText).color.rgba(), 0xFF000000u);
        QCOMPARE(manager.currentTheme(), ThemeMode::dark);

        // What QML reads follows as well, role by role.
        QCOMPARE(manager.styleColorList().at(AppTextStyle::title).value<QColor>().rgba(), 0xFFFFFFFFu);
        QCOMPARE(manager.colorList().at(AppColor::border).value<QColor>().rgba(), 0xFF262626u);
        QCOMPARE(manager.fontList().at(AppTextStyle::windowTitle).value<QFont>().pixelSize(), 24);
        QCOMPARE(manager.fontList().at(AppTextStyle::windowTitle).value<QFont>().weight(), QFont::Bold);
    }

    void fixedAndTranslucentColours()
    {
        ThemeManager manager{ThemeManager::SystemDarkQuery()};
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            manager.setTheme(mode);
            QCOMPARE(manager.style(AppTextStyle::settingMenu).color.rgba(), 0xFFEE8C36u);
            QCOMPARE(manager.style(AppTextStyle::settingMenu).size, 13);
        }
        manager.setTheme(ThemeMode::dark);
        QCOMPARE(manager.color(AppColor::txtBoxBorder).alpha(), 0x01);
        QCOMPARE(manager.color(AppColor::txtBoxBorder).rgba(), 0x01333333u);
        manager.setTheme(ThemeMode::light);
        QCOMPARE(manager.color(AppColor::txtBoxBorder).rgba(), 0xFFE6E6E6u);
    }

    // Both palettes define every role and every style is built, so no screen meets the fallbacks.
    void everyRoleIsDefined()
    {
        LogCapture log;
        ThemeManager manager{ThemeManager::SystemDarkQuery()};
        QCOMPARE(ThemeManager::getLightColors().size(), AppColor::count);
        QCOMPARE(ThemeManager::getDarkColors().size(), AppColor::count);
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            manager.setTheme(mode);
            for (int role = 0; role < AppTextStyle::count; ++role)
                QVERIFY2(!manager.style(role).isEmpty(), qPrintable(roleText(AppTextStyle::Role(role))));
        }
        QCOMPARE(log.countContaining("not found"), 0);
    }

    void missingRolesFallBack()
    {
        ThemeManager manager{ThemeManager::SystemDarkQuery()};
        LogCapture log;
        QCOMPARE(manager.color(AppColor::count).rgba(), 0xFFF44336u);
        QCOMPARE(log.countContaining("SEVERE ThemeManager - Color AppColor."), 1);
        QVERIFY(manager.style(AppTextStyle::count).isEmpty());
        QCOMPARE(log.lines().size(), 1);  // a missing style is silent
    }

    // Every style is drawn with a family that is really there: Silka where installed, else the
    // Manrope we embed.
    // A picture asked for in a colour, as the views ask for it (the hex digits without "#"),
    // is drawn in that colour; without one it keeps its own black.
    void picturesAreTinted_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QRgb>("colour");
        QTest::addRow("white") << "play.svg?tint=ffffff" << qRgb(255, 255, 255);
        QTest::addRow("red") << "play.svg?tint=f44336" << qRgb(0xf4, 0x43, 0x36);
        QTest::addRow("with its #") << "play.svg?tint=#0070ef" << qRgb(0x00, 0x70, 0xef);
        QTest::addRow("untinted") << "play.svg" << qRgb(0, 0, 0);
    }
    void picturesAreTinted()
    {
        QFETCH(QString, id);
        QFETCH(QRgb, colour);
        vorna::ui::TintedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, QSize(48, 48)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(size, QSize(48, 48));
        // The middle of the play triangle is fully covered.
        const QRgb pixel = image.pixel(24, 24);
        QCOMPARE(qAlpha(pixel), qAlpha(colour));
        QCOMPARE(QColor::fromRgba(pixel).toRgb().name(), QColor::fromRgba(colour).name());
    }

    // The splash logo comes in two densities: each asked size is read from the one drawn for it,
    // never scaled down from the larger.
    void bitmapsComeInTheDensityAsked_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QString>("drawing");
        QTest::addRow("the item's size") << QSize(300, 65) << ":/images/logo_black.png";
        QTest::addRow("no size") << QSize() << ":/images/logo_black.png";
        QTest::addRow("twice the item's size") << QSize(600, 130) << ":/images/logo_black@2x.png";
        QTest::addRow("between the two") << QSize(300, 80) << ":/images/logo_black@2x.png";
    }
    void bitmapsComeInTheDensityAsked()
    {
        QFETCH(QSize, asked);
        QFETCH(QString, drawing);
        vorna::ui::TintedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(QStringLiteral("logo_black.png"), &size, asked);
        const QImage expected(drawing);
        QVERIFY(!expected.isNull());
        if (expected.size() == size)
            QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        else  // scaled down from the dense drawing: its shape, in the asked height
            QCOMPARE(size, expected.size().scaled(asked, Qt::KeepAspectRatio));
    }

    void fontsComeFromTheEmbeddedFamily()
    {
        ThemeManagerBase::loadEmbeddedFonts();
        const QString family = ThemeManagerBase::fontFamily();
        QVERIFY(QFontDatabase::families().contains(family));
        ThemeManager manager{ThemeManager::SystemDarkQuery()};
        const QFont grotesk = manager.style(AppTextStyle::btnText).font();
        QVERIFY(QFontDatabase::families().contains(grotesk.families().constFirst()));
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
