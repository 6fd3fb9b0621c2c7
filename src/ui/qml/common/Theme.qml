pragma Singleton
import QtQuick
import Vorna

// The theme for the views: Theme.color(AppColor.border), Theme.font(AppTextStyle.title). The
// look-ups read the manager's lists, so every binding that uses them follows a change of palette.
QtObject {
    readonly property bool isDark: ThemeManager.isDark
    readonly property string mode: ThemeManager.mode
    readonly property string fontFamily: ThemeManager.fontFamily

    readonly property color splashBackground: ThemeManager.splashBackground
    readonly property color splashDots: ThemeManager.splashDots
    readonly property color errorRed: ThemeManager.errorRed
    readonly property color loadingIndicator: ThemeManager.loadingIndicator
    readonly property color scrim: ThemeManager.scrim
    readonly property color outlinedButtonText: ThemeManager.outlinedButtonText
    readonly property color switchActive: ThemeManager.switchActive
    readonly property color selectedThemeName: ThemeManager.selectedThemeName
    readonly property color settingsMenuInactive: ThemeManager.settingsMenuInactive
    readonly property color settingsMenuBorder: ThemeManager.settingsMenuBorder
    readonly property color link: ThemeManager.link

    function color(role: int): color {
        return ThemeManager.colors[role]
    }
    // The light palette's colour, whatever the mode.
    function lightColor(role: int): color {
        return ThemeManager.lightColors[role]
    }
    function font(role: int): font {
        return ThemeManager.fonts[role]
    }
    function textColor(role: int): color {
        return ThemeManager.styleColors[role]
    }
    function lineHeight(role: int): real {
        return ThemeManager.lineHeights[role]
    }
    // One of our pictures; single-colour SVGs are drawn in `tint` when it is given.
    function picture(name: string, tint: color): string {
        const hex = tint.a > 0 ? String(tint).substring(1) : ""
        return "image://picture/" + name + (hex.length > 0 ? "?tint=" + hex : "")
    }
}
