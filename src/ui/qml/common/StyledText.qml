import QtQuick
import Vorna

// A text in one of the theme's text styles.
Text {
    property int role: AppTextStyle.bodyText1

    font: Theme.font(role)
    color: Theme.textColor(role)
    lineHeightMode: Text.ProportionalHeight
    lineHeight: Theme.lineHeight(role) > 0 ? Theme.lineHeight(role) : 1.0
    elide: role === AppTextStyle.btnText || role === AppTextStyle.btnSelectedText ? Text.ElideRight : Text.ElideNone
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
