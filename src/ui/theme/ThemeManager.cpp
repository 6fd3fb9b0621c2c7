/*
 * Builds the app's theme: two fixed colour palettes keyed by AppColor role, one set of text styles
 * keyed by AppTextStyle role and coloured from the palette in use, and the Qt palette and font
 * handed to the toolkit. refresh() does the work: it settles dark or light from the mode and the
 * system preference, stores that palette, rebuilds the styles from it, and lets publish() flatten
 * both maps into role-indexed lists for QML before any signal fires. Font choice is separate and
 * process-wide: the embedded Manrope files are registered once, and fontFamily() settles once
 * between Silka and Manrope. One ThemeManager is shared, made by theme() and handed to QML by
 * create().
 */
#include "ui/theme/ThemeManager.h"

#include "platform/Platform.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQmlEngine>

namespace vorna::ui {

namespace {

// Stands in for any role a palette lacks, in color(), publish(), lightColorList() and the style
// builder, so a gap shows on screen instead of as a default colour.
const QColor kMissingColor = QColor::fromRgba(0xFFF44336);  // red 500
// The settings menu's text style takes this fixed colour in both palettes, not a role's colour.
const QColor kSettingMenuColor = QColor::fromRgba(0xFFEE8C36);

// QRgb is read as 0xAARRGGBB, with the top byte as alpha, so every palette entry states its
// opacity and 0xFF is opaque.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// Families as designed; what is not installed is drawn with the family we ship.
const QString kSilka = QStringLiteral("Silka");
// Grotesk and Inter are tried only per style, in TextStyle::font(). Silka is also the process-wide
// choice in fontFamily(), and Manrope is the family registered from the embedded files.
const QString kGrotesk = QStringLiteral("Grotesk");
const QString kInter = QStringLiteral("Inter");
const QString kShipped = QStringLiteral("Manrope");

bool isInstalled(const QString& family)
{
    // QFontDatabase needs a QGuiApplication. In a plain QCoreApplication, or before any
    // application exists, every family counts as not installed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // The match is case-insensitive, so "silka" and "Silka" both count.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

QString roleText(AppColor::Role role)
{
    const QMetaEnum e = QMetaEnum::fromType<AppColor::Role>();
    // valueToKey gives null for a number outside the enum, and the number itself is printed
    // instead, so color(99) logs "AppColor.99".
    const char* key = e.valueToKey(role);
    return QStringLiteral("AppColor.") + (key ? QLatin1String(key) : QString::number(int(role)));
}

QString roleText(AppTextStyle::Role role)
{
    const QMetaEnum e = QMetaEnum::fromType<AppTextStyle::Role>();
    // The same fallback applies here: 23, one past bodyText1, gives "AppTextStyle.23".
    const char* key = e.valueToKey(role);
    return QStringLiteral("AppTextStyle.") + (key ? QLatin1String(key) : QString::number(int(role)));
}

QFont TextStyle::font() const
{
    QFont f;
    // An empty style returns a default QFont and forces no family, size or weight, so the text
    // keeps its surroundings' font.
    if (isEmpty())
        return f;
    // A missing designed family falls back to fontFamily(), not straight to Manrope. A Grotesk
    // button label is drawn in Silka when only Silka is installed, and in Manrope when neither is.
    f.setFamilies({isInstalled(family) ? family : ThemeManagerBase::fontFamily()});
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

ThemeManagerBase::ThemeManagerBase(QObject* parent)
    : QObject(parent), log_(getLogger(QStringLiteral("ThemeManager")))
{
}

QString ThemeManagerBase::modeName() const
{
    switch (mode_) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        // system leaves the switch for the shared return, which also covers any value outside the
        // three cases.
        break;
    }
    return QStringLiteral("system");
}

QColor ThemeManagerBase::color(int role) const
{
    auto it = colors_.constFind(role);
    // Both palettes list every role, so a miss here means an int outside 0..57. It is logged on
    // every lookup and drawn red.
    if (it == colors_.cend()) {
        log_->error("Color {} not found", roleText(AppColor::Role(role)));
        return kMissingColor;
    }
    return *it;
}

TextStyle ThemeManagerBase::style(int role) const
{
    // For a missing role, QHash::value gives a default TextStyle whose family is empty, so
    // isEmpty() is true and no font is forced.
    return styles_.value(role);
}

QString ThemeManagerBase::fontFamily()
{
    // The first call in the process settles the family for good: the files are registered, then
    // Silka is looked for. A first call made before the QGuiApplication exists skips both steps
    // and keeps Manrope, so it must come after the application is built for Silka to be picked.
    static const QString family = [] {
        loadEmbeddedFonts();
        return isInstalled(kSilka) ? kSilka : kShipped;
    }();
    return family;
}

void ThemeManagerBase::loadEmbeddedFonts()
{
    // This returns before the static below is reached, so a call made without a GUI application
    // does not use up the one-time load, and a later call with one still registers the files.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Once, whichever thread comes first; a second one waits for the first.
    static const bool loaded = [] {
        for (const char* file : {"Manrope-Regular.ttf", "Manrope-Medium.ttf", "Manrope-Bold.ttf"}) {
            const QString path = QStringLiteral(":/fonts/manrope/") + QLatin1String(file);
            // addApplicationFont gives a negative id on failure. The file is then logged and
            // skipped, and the other weights still load.
            if (QFontDatabase::addApplicationFont(path) < 0)
                getLogger(QStringLiteral("ThemeManager"))->warn("The font {} could not be loaded", path);
        }
        // The flag is true even if every file failed; it marks only that the attempt was made.
        return true;
    }();
    Q_UNUSED(loaded);
}

QVariantList ThemeManagerBase::lightColorList()
{
    // Built fresh from the static light palette on each read, independent of colors_, so it stays
    // light while the dark palette is in force.
    const QHash<int, QColor> light = ThemeManager::getLightColors();
    QVariantList list;
    // Indexed by role, with 58 entries for roles 0..57.
    for (int role = 0; role < AppColor::count; ++role)
        list.append(light.value(role, kMissingColor));
    return list;
}

void ThemeManagerBase::publish()
{
    // All three lists are rebuilt in full on each refresh, because QML reads them only through
    // themeChanged and indexes them by role. Entry 8 of colorList_ is the border colour of the
    // palette now in use.
    colorList_.clear();
    for (int role = 0; role < AppColor::count; ++role)
        colorList_.append(colors_.value(role, kMissingColor));
    styleColorList_.clear();
    lineHeightList_.clear();
    for (int role = 0; role < AppTextStyle::count; ++role) {
        const TextStyle s = styles_.value(role);
        // A style without a valid colour takes primaryText. Styles from getLightTextStyles always
        // carry one, since even a missing role gives the red fallback, which is valid.
        styleColorList_.append(s.color.isValid() ? s.color : colors_.value(AppColor::primaryText));
        lineHeightList_.append(s.lineHeight);
    }
}

QVariantList ThemeManagerBase::fontList() const
{
    // Filled on the first read and never cleared by publish(), so it keeps the fonts of the styles
    // present then. That holds because a style's family, size and weight do not depend on the
    // palette.
    if (fontList_.isEmpty()) {
        for (int role = 0; role < AppTextStyle::count; ++role)
            fontList_.append(styles_.value(role).font());
    }
    return fontList_;
}

void ThemeManagerBase::applyApplicationFont()
{
    // Without a GUI application this call does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont font = QGuiApplication::font();
    // Only the family is replaced; the current application font's size and other attributes are
    // kept.
    font.setFamilies({fontFamily()});
    QGuiApplication::setFont(font);
}

// An empty std::function is replaced by the platform layer's answer, so systemPrefersDark_ is
// never empty when refresh() calls it.
ThemeManager::ThemeManager(SystemDarkQuery systemPrefersDark, QObject* parent)
    : ThemeManagerBase(parent),
      systemPrefersDark_(systemPrefersDark ? std::move(systemPrefersDark)
                                           : SystemDarkQuery([] { return platform::current().prefersDarkMode(); }))
{
    // The query member is set before the body runs, so refresh() can use it. published_ is still
    // false, so this first refresh always builds the maps and publishes; its signals have no
    // receivers yet.
    refresh();
}

ThemeManager* ThemeManager::create(QQmlEngine*, QJSEngine*)
{
    // Every engine gets the process-wide instance rather than a new object. CppOwnership keeps an
    // engine from deleting it, since theme() still points at it.
    ThemeManager* manager = &theme();
    QJSEngine::setObjectOwnership(manager, QJSEngine::CppOwnership);
    return manager;
}

// Static and rebuilt on each call, with one entry per role in enum order.
QHash<int, QColor> ThemeManager::getLightColors()
{
    return {
        {AppColor::primary, argb(0xFF000000)},
        {AppColor::primaryText, argb(0xFF000000)},
        {AppColor::secondaryText, argb(0xFF939393)},
        {AppColor::btnNumber, argb(0xFFF4F4F4)},
        {AppColor::thirdText, argb(0xFF939393)},
        {AppColor::pathArea, argb(0xFFFFFFFF)},
        {AppColor::pathBorderArea, argb(0xFFD8D8D8)},
        {AppColor::background, argb(0xFFF3F3F3)},
        {AppColor::border, argb(0xFFC8C8C8)},
        {AppColor::settingTrackBorder, argb(0xFFE6E6E6)},
        {AppColor::pageBackground, argb(0xFFF5F5F5)},
        {AppColor::albumContent, argb(0xFFFFFFFF)},
        {AppColor::btn, argb(0xFF000000)},
        {AppColor::btnIcon, argb(0xFFFFFFFF)},
        {AppColor::btnSelected, argb(0xFF000000)},
        {AppColor::btnSelectedIcon, argb(0xFFFFFFFF)},
        {AppColor::btnRetry, argb(0xFFFFE7E9)},
        {AppColor::btnSecondary, argb(0xFF939393)},
        {AppColor::btnBorder, argb(0xFFFFFFFF)},
        {AppColor::badge, argb(0xFFD17E00)},
        {AppColor::badgeText, argb(0xFFFFFFFF)},
        {AppColor::selectedBorder, argb(0xFF000000)},
        {AppColor::scaffoldBackground, argb(0xFFFFFFFF)},
        {AppColor::appbar, argb(0xFFFFFFFF)},
        {AppColor::bottomAppBar, argb(0xFFFFFFFF)},
        {AppColor::leftBar, argb(0xFFFFFFFF)},
        {AppColor::settingItem, argb(0xFFFFFFFF)},
        {AppColor::settingIcon, argb(0xFFC8C8C8)},
        {AppColor::settingBorder, argb(0xFFD8D8D8)},
        {AppColor::settingTrackTitle, argb(0xFFE6E6E6)},
        {AppColor::settingTrackTitleBtnTxt, argb(0xFF5D5D5D)},
        {AppColor::settingBackground, argb(0xFFFBFBFB)},
        {AppColor::settingTrackTitlePrimaryText, argb(0xFFFFFFFF)},
        {AppColor::downloadQueueBtn, argb(0xFFC8C8C8)},
        {AppColor::downloadQueueBtnSelected, argb(0xFF121212)},
        {AppColor::canvas, argb(0xFFFFFFFF)},
        {AppColor::switchInactive, argb(0xFFC8C8C8)},
        {AppColor::themeSelectorText, argb(0xFF3D3D3D)},
        {AppColor::headline1, argb(0xFF000000)},
        {AppColor::headline2, argb(0xFF000000)},
        {AppColor::headline3, argb(0xFF000000)},
        {AppColor::headline4, argb(0xFF000000)},
        {AppColor::bodyText1, argb(0xFF000000)},
        {AppColor::bodyText2, argb(0xFF000000)},
        {AppColor::bodyText3, argb(0xFF000000)},
        {AppColor::bodyText4, argb(0xFF000000)},
        {AppColor::txtBoxBorder, argb(0xFFE6E6E6)},
        {AppColor::divider, argb(0xFFE6E6E6)},
        {AppColor::txtBoxBg, argb(0xFFFFFFFF)},
        {AppColor::txtBoxFg, argb(0xFF000000)},
        // The state colours are the same in both palettes, but for the black ones, which would
        // vanish on the dark pages.
        {AppColor::stateActive, argb(0xFFD17E00)},
        {AppColor::statePaused, argb(0xFF0070EF)},
        {AppColor::stateQueued, argb(0xFF000000)},
        {AppColor::stateReady, argb(0xFF228C69)},
        {AppColor::stateCanceled, argb(0xFF000000)},
        {AppColor::stateError, argb(0xFFF44336)},
        {AppColor::progressTrack, argb(0xFFE6E6E6)},
        {AppColor::shadow, argb(0x809E9E9E)},  // grey at 50 %
    };
}

// The same roles as the light palette with different values; refresh() stores whichever one
// applies.
QHash<int, QColor> ThemeManager::getDarkColors()
{
    return {
        {AppColor::primary, argb(0xFFFFFFFF)},
        {AppColor::primaryText, argb(0xFFFFFFFF)},
        {AppColor::secondaryText, argb(0xFF939393)},
        {AppColor::btnNumber, argb(0xFF262626)},
        {AppColor::thirdText, argb(0xFFFFFFFF)},
        {AppColor::pathArea, argb(0xFF262626)},
        {AppColor::pathBorderArea, argb(0xFF333333)},
        {AppColor::background, argb(0xFF333333)},
        {AppColor::border, argb(0xFF262626)},
        {AppColor::settingTrackBorder, argb(0xFF333333)},
        {AppColor::pageBackground, argb(0xFF141414)},
        {AppColor::albumContent, argb(0xFF141414)},
        {AppColor::btn, argb(0xFFFFFFFF)},
        {AppColor::btnIcon, argb(0xFF000000)},
        {AppColor::btnSelected, argb(0xFFFFFFFF)},
        {AppColor::btnSelectedIcon, argb(0xFF000000)},
        {AppColor::btnRetry, argb(0xFFFFE7E9)},
        {AppColor::btnSecondary, argb(0xFF3D3D3D)},
        {AppColor::btnBorder, argb(0xFF202020)},
        {AppColor::badge, argb(0xFFD17E00)},
        {AppColor::badgeText, argb(0xFFFFFFFF)},
        {AppColor::selectedBorder, argb(0xFF000000)},
        {AppColor::scaffoldBackground, argb(0xFF181818)},
        {AppColor::appbar, argb(0xFF181818)},
        {AppColor::bottomAppBar, argb(0xFF181818)},
        {AppColor::leftBar, argb(0xFF181818)},
        {AppColor::settingItem, argb(0xFF333333)},
        {AppColor::settingIcon, argb(0xFFF5F5F5)},
        {AppColor::settingBorder, argb(0xFF3D3D3D)},
        {AppColor::settingTrackTitle, argb(0xFF3D3D3D)},
        {AppColor::settingTrackTitleBtnTxt, argb(0xFFD8D8D8)},
        {AppColor::settingBackground, argb(0xFF262626)},
        {AppColor::settingTrackTitlePrimaryText, argb(0xFF000000)},
        {AppColor::downloadQueueBtn, argb(0xFF333333)},
        {AppColor::downloadQueueBtnSelected, argb(0xFFE6E6E6)},
        {AppColor::canvas, argb(0xFF181818)},
        {AppColor::switchInactive, argb(0xFF3D3D3D)},
        {AppColor::themeSelectorText, argb(0xFF939393)},
        {AppColor::headline1, argb(0xFFFFFFFF)},
        {AppColor::headline2, argb(0xFFFFFFFF)},
        {AppColor::headline3, argb(0xFFFFFFFF)},
        {AppColor::headline4, argb(0xFFFFFFFF)},
        {AppColor::bodyText1, argb(0xFFFFFFFF)},
        {AppColor::bodyText2, argb(0xFFFFFFFF)},
        {AppColor::bodyText3, argb(0xFFFFFFFF)},
        {AppColor::bodyText4, argb(0xFFFFFFFF)},
        {AppColor::txtBoxBorder, argb(0x01333333)},  // nearly transparent by design
        {AppColor::divider, argb(0xFF262626)},
        {AppColor::txtBoxBg, argb(0xFF262626)},
        {AppColor::txtBoxFg, argb(0xFFFFFFFF)},
        {AppColor::stateActive, argb(0xFFD17E00)},
        {AppColor::statePaused, argb(0xFF0070EF)},
        {AppColor::stateQueued, argb(0xFFFFFFFF)},
        {AppColor::stateReady, argb(0xFF228C69)},
        {AppColor::stateCanceled, argb(0xFFFFFFFF)},
        {AppColor::stateError, argb(0xFFF44336)},
        {AppColor::progressTrack, argb(0xFF3D3D3D)},
        {AppColor::shadow, argb(0x809E9E9E)},
    };
}

QHash<int, TextStyle> ThemeManager::getLightTextStyles() const
{
    // Reads colors_, so refresh() must store the palette first. The same builder serves both
    // palettes: the styles differ only in the colours read here.
    auto c = [this](AppColor::Role role) { return colors_.value(role, kMissingColor); };
    // lineHeight defaults to 0 and ellipsis to false; only the two Grotesk button styles ask for
    // an ellipsis.
    auto s = [](const QString& family, int size, int weight, QColor colour, double lineHeight = 0,
                bool ellipsis = false) { return TextStyle{family, size, weight, colour, lineHeight, ellipsis}; };
    return {
        {AppTextStyle::title, s(kSilka, 14, 500, c(AppColor::primaryText))},
        {AppTextStyle::subtitle, s(kSilka, 14, 500, c(AppColor::secondaryText))},
        {AppTextStyle::subtitleTwo, s(kSilka, 10, 700, c(AppColor::secondaryText), 0.83)},
        {AppTextStyle::windowTitle, s(kSilka, 24, 700, c(AppColor::primaryText))},
        {AppTextStyle::windowSubTitle, s(kSilka, 14, 400, c(AppColor::secondaryText))},
        {AppTextStyle::emptyTitle, s(kSilka, 18, 700, c(AppColor::primaryText))},
        {AppTextStyle::emptySubtitle, s(kSilka, 16, 500, c(AppColor::secondaryText))},
        {AppTextStyle::state, s(kSilka, 10, 700, c(AppColor::primaryText), 0.83)},
        {AppTextStyle::btnText, s(kGrotesk, 15, 700, c(AppColor::primaryText), 0, true)},
        {AppTextStyle::btnSelectedText, s(kGrotesk, 15, 700, c(AppColor::btnSelectedIcon), 0, true)},
        {AppTextStyle::selectorText, s(kInter, 14, 700, c(AppColor::primary))},
        {AppTextStyle::selectorTextSelected, s(kInter, 14, 700, c(AppColor::btnNumber))},
        {AppTextStyle::columnHeader, s(kSilka, 14, 500, c(AppColor::secondaryText), 1.0)},
        {AppTextStyle::label, s(kSilka, 14, 700, c(AppColor::primaryText), 1.0)},
        {AppTextStyle::settingMenu, s(kSilka, 13, 700, kSettingMenuColor)},
        {AppTextStyle::settingTitle, s(kSilka, 14, 500, c(AppColor::primaryText))},
        {AppTextStyle::settingLabel, s(kSilka, 16, 700, c(AppColor::primaryText))},
        {AppTextStyle::settingDesc, s(kSilka, 14, 500, c(AppColor::secondaryText))},
        {AppTextStyle::subtitleThree, s(kSilka, 10, 700, c(AppColor::secondaryText), 0.83)},
        {AppTextStyle::subtitleFour, s(kSilka, 14, 500, c(AppColor::primaryText))},
        {AppTextStyle::themeText, s(kSilka, 14, 500, c(AppColor::themeSelectorText))},
        {AppTextStyle::settingText, s(kSilka, 14, 500, c(AppColor::downloadQueueBtnSelected))},
        {AppTextStyle::bodyText1, s(kSilka, 14, 500, c(AppColor::bodyText1))},
    };
}

ToolkitTheme ThemeManager::getTheme() const
{
    ToolkitTheme t;
    t.darkBrightness = mode_ != ThemeMode::light;
    t.fontFamily = fontFamily();
    t.scaffoldBackground = color(AppColor::scaffoldBackground);
    t.background = color(AppColor::background);
    t.bottomAppBar = color(AppColor::bottomAppBar);
    t.canvas = color(AppColor::canvas);
    t.primary = color(AppColor::primary);
    // The app bar takes the background role, not the appbar role that the palettes also define.
    t.appBarBackground = color(AppColor::background);
    // This one colour is fixed in both palettes, unlike the rest of the struct.
    t.outlinedButtonForeground = argb(0xFF000000);

    t.palette = toolkitPalette();
    return t;
}

QPalette ThemeManager::toolkitPalette() const
{
    // Starts from a default QPalette, so any role not set below keeps its default. setColor
    // without a group applies the colour to every colour group.
    QPalette p;
    p.setColor(QPalette::Window, color(AppColor::scaffoldBackground));
    p.setColor(QPalette::Base, color(AppColor::canvas));
    p.setColor(QPalette::AlternateBase, color(AppColor::background));
    p.setColor(QPalette::Button, color(AppColor::background));
    p.setColor(QPalette::Highlight, color(AppColor::primary));
    p.setColor(QPalette::HighlightedText, color(AppColor::btnSelectedIcon));
    p.setColor(QPalette::WindowText, color(AppColor::primaryText));
    p.setColor(QPalette::Text, color(AppColor::primaryText));
    p.setColor(QPalette::ButtonText, color(AppColor::primaryText));
    p.setColor(QPalette::PlaceholderText, color(AppColor::secondaryText));
    p.setColor(QPalette::Mid, color(AppColor::border));
    p.setColor(QPalette::Dark, color(AppColor::divider));
    return p;
}

void ThemeManager::setTheme(ThemeMode mode)
{
    // The mode is stored before refresh() so it decides the darkness. Setting the mode already in
    // force does nothing there, unless the system preference has changed in the meantime.
    mode_ = mode;
    refresh();
}

void ThemeManager::refresh()
{
    // In system mode with the system preferring dark, the result is dark. In light mode the result
    // is light and the system is never asked, because && short-circuits.
    const bool dark = mode_ == ThemeMode::dark || (mode_ == ThemeMode::system && systemPrefersDark_());
    const bool changed = isDark_ != dark;
    // The palettes are fixed: with the same mode and darkness nothing the views read changes
    // (the stored mode is applied at every start, mostly the one already in force), and
    // republishing would make every colour, font and palette in the window be looked up again.
    if (published_ && !changed && mode_ == publishedMode_) {
        log_->debug("Theme {}: {} palette", modeName(), dark ? "dark" : "light");
        return;
    }
    // The palette is stored before the styles are built, because getLightTextStyles() copies
    // colours out of colors_. The other order would colour the styles from the previous palette.
    colors_ = dark ? getDarkColors() : getLightColors();
    styles_ = getLightTextStyles();
    isDark_ = dark;
    published_ = true;
    publishedMode_ = mode_;
    // publish() runs before the signals, so any binding re-read on themeChanged already sees the
    // new lists.
    publish();

    // Without a GUI application, the maps and lists still change but the toolkit palette is left
    // alone.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setPalette(toolkitPalette());
    log_->debug("Theme {}: {} palette", modeName(), dark ? "dark" : "light");
    // isDarkChanged fires only when the palette flips. themeChanged fires on every publish,
    // including a mode change that keeps the palette, such as dark to system while the system
    // prefers dark, because the mode property is notified through it.
    if (changed)
        emit isDarkChanged();
    emit themeChanged();
}

ThemeManager& theme()
{
    // A function-local static is initialised once, even with concurrent first calls. The empty
    // query means the platform layer is asked, and this first call runs the initial refresh() on
    // the calling thread.
    static ThemeManager* manager = new ThemeManager(ThemeManager::SystemDarkQuery());  // lives to the end of the process
    return *manager;
}

void installThemeHook()
{
    // Each mode passed to the hook goes through setTheme() and so through refresh(). The lambda
    // captures nothing and reaches the manager through theme(), which builds it if needed.
    interfaceHooks().applyThemeMode = [](ThemeMode mode) { theme().setTheme(mode); };
}

}  // namespace vorna::ui
