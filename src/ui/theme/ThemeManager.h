#pragma once

#include "core/Logger.h"
#include "model/Settings.h"
#include "ui/theme/AppColor.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace vorna::ui {

// One text style. An empty style (no family) inherits everything from its surroundings.
struct TextStyle {
    QString family;       // the role's family as designed ("Silka", "Grotesk", "Inter")
    int size = 0;         // logical pixels
    int weight = 400;     // 100..900
    QColor color;
    double lineHeight = 0;  // a multiple of the size; 0 leaves the font's own
    bool ellipsis = false;

    bool isEmpty() const { return family.isEmpty(); }
    // The font to draw with: the designed family where installed, else the one we ship.
    QFont font() const;
};

// What the toolkit as a whole is given: the Qt Quick Controls palette and the default font.
struct ToolkitTheme {
    bool darkBrightness = false;  // light only for the light mode, whichever palette is in use
    QString fontFamily;
    QColor scaffoldBackground;
    QColor background;
    QColor bottomAppBar;
    QColor canvas;
    QColor primary;
    int toolbarHeight = 100;
    QColor appBarBackground;
    QColor outlinedButtonForeground;
    QPalette palette;
};

// State and look-ups of the theme: the mode, whether the dark palette is in use, the colour and
// style maps, and the lists QML reads (indexed by role, so that a binding follows a refresh).
class ThemeManagerBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)
    Q_PROPERTY(QString mode READ modeName NOTIFY themeChanged)
    Q_PROPERTY(QVariantList colors READ colorList NOTIFY themeChanged)
    Q_PROPERTY(QVariantList fonts READ fontList NOTIFY themeChanged)
    Q_PROPERTY(QVariantList styleColors READ styleColorList NOTIFY themeChanged)
    Q_PROPERTY(QVariantList lineHeights READ lineHeightList NOTIFY themeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY themeChanged)
    // The light palette whatever the mode, for the splash screen, which is white in both.
    Q_PROPERTY(QVariantList lightColors READ lightColorList CONSTANT)
    // Colours the design gives outright rather than by role.
    Q_PROPERTY(QColor splashBackground READ splashBackground CONSTANT)
    Q_PROPERTY(QColor splashDots READ splashDots CONSTANT)
    Q_PROPERTY(QColor errorRed READ errorRed CONSTANT)
    Q_PROPERTY(QColor loadingIndicator READ loadingIndicator CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor outlinedButtonText READ outlinedButtonText CONSTANT)
    Q_PROPERTY(QColor switchActive READ switchActive CONSTANT)
    Q_PROPERTY(QColor selectedThemeName READ selectedThemeName CONSTANT)
    Q_PROPERTY(QColor settingsMenuInactive READ settingsMenuInactive CONSTANT)
    Q_PROPERTY(QColor settingsMenuBorder READ settingsMenuBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor link READ link CONSTANT)
    QML_ANONYMOUS

public:
    explicit ThemeManagerBase(QObject* parent = nullptr);

    ThemeMode mode() const { return mode_; }
    QString modeName() const;
    bool isDark() const { return isDark_; }

    // The role's colour in the palette in use; a missing role is logged and drawn red.
    Q_INVOKABLE QColor color(int role) const;
    // The role's style; a missing role gives an empty style, silently.
    TextStyle style(int role) const;

    QVariantList colorList() const { return colorList_; }
    // Built when first read: the text styles' fonts are the same in both palettes, and finding
    // them reads the font database, which the window's first frame does not need.
    QVariantList fontList() const;
    QVariantList styleColorList() const { return styleColorList_; }
    QVariantList lineHeightList() const { return lineHeightList_; }
    static QVariantList lightColorList();

    static QColor splashBackground() { return QColor::fromRgba(0xFFFFFFFF); }
    static QColor splashDots() { return QColor::fromRgba(0xFF0070EF); }
    static QColor errorRed() { return QColor::fromRgba(0xFFF44336); }
    static QColor loadingIndicator() { return QColor::fromRgba(0xDAFF3366); }
    static QColor scrim() { return QColor::fromRgba(0xB3000000); }  // black at 70 %
    static QColor outlinedButtonText() { return QColor::fromRgba(0xFF000000); }
    // The settings page: switches when on, the chosen theme card's name, the section menu's
    // entries other than the highlighted one and its right border, the legal notice's address.
    static QColor switchActive() { return QColor::fromRgba(0xFFD17E00); }
    static QColor selectedThemeName() { return QColor::fromRgba(0xFFEE8C36); }
    static QColor settingsMenuInactive() { return QColor::fromRgba(0xFF9E9E9E); }
    QColor settingsMenuBorder() const { return isDark_ ? QColor::fromRgba(0xFFBDBDBD) : QColor::fromRgba(0xFF131313); }
    static QColor link() { return QColor::fromRgba(0xFF2196F3); }

    // The family every style is drawn with: "Silka" where installed, else our embedded Manrope.
    static QString fontFamily();
    // Adds the fonts we ship to the application's font database (once; needs a GUI application).
    // Both may be called on any thread: the font database is, and the first call reads it.
    static void loadEmbeddedFonts();
    // Makes fontFamily() the application's font, which the controls' texts start from.
    static void applyApplicationFont();

signals:
    void isDarkChanged();
    void themeChanged();

protected:
    void publish();

    ThemeMode mode_ = ThemeMode::system;
    bool isDark_ = false;
    QHash<int, QColor> colors_;
    QHash<int, TextStyle> styles_;
    Logger log_;

private:
    QVariantList colorList_;
    mutable QVariantList fontList_;
    QVariantList styleColorList_;
    QVariantList lineHeightList_;
};

// The palettes, the text styles and the toolkit theme. One per process: `theme()`. QML reaches it
// as the singleton ThemeManager, wrapped by the QML singleton Theme (Theme.color(AppColor.border)).
class ThemeManager : public vorna::ui::ThemeManagerBase {  // qualified: the QML type registrar resolves bases by full name
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Whether the operating system prefers dark; the platform layer answers by default.
    using SystemDarkQuery = std::function<bool()>;

    // An empty query asks the platform layer. (No default constructor: QML must take the
    // process-wide one through create().)
    explicit ThemeManager(SystemDarkQuery systemPrefersDark, QObject* parent = nullptr);

    static ThemeManager* create(QQmlEngine*, QJSEngine*);

    static QHash<int, QColor> getLightColors();
    static QHash<int, QColor> getDarkColors();
    // Built from the colours in use, so call it after they are set.
    QHash<int, TextStyle> getLightTextStyles() const;
    ToolkitTheme getTheme() const;
    // The toolkit's palette in this theme's colours.
    QPalette toolkitPalette() const;

    void setTheme(ThemeMode mode);
    ThemeMode currentTheme() const { return mode_; }
    // Re-reads the system preference, rebuilds the maps and applies the toolkit theme, unless
    // the mode and the palette are the ones already in force.
    void refresh();

private:
    SystemDarkQuery systemPrefersDark_;
    bool published_ = false;
    ThemeMode publishedMode_ = ThemeMode::system;
};

// The process-wide theme manager, built at first use.
ThemeManager& theme();

// Routes the settings' theme mode (read at the settings load and changed in the settings screen)
// to the theme manager.
void installThemeHook();

}  // namespace vorna::ui
