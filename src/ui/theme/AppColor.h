#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vorna::ui {

// Colour roles: a screen asks the theme for a role, never for a literal colour.
// C++: AppColor::border; QML: AppColor.border (see AppRoles.h).
class AppColor : public QObject {
    Q_OBJECT

public:

enum Role {
    primary,
    primaryText,
    secondaryText,
    btnNumber,
    thirdText,
    pathArea,
    pathBorderArea,
    background,
    border,
    settingTrackBorder,
    pageBackground,
    albumContent,
    btn,
    btnIcon,
    btnSelected,
    btnSelectedIcon,
    btnRetry,
    btnSecondary,
    btnBorder,
    badge,
    badgeText,
    selectedBorder,
    scaffoldBackground,
    appbar,
    bottomAppBar,
    leftBar,
    settingItem,
    settingIcon,
    settingBorder,
    settingTrackTitle,
    settingTrackTitleBtnTxt,
    settingBackground,
    settingTrackTitlePrimaryText,
    downloadQueueBtn,
    downloadQueueBtnSelected,
    canvas,
    switchInactive,
    themeSelectorText,
    headline1,
    headline2,
    headline3,
    headline4,
    bodyText1,
    bodyText2,
    bodyText3,
    bodyText4,
    txtBoxBorder,
    divider,
    txtBoxBg,
    txtBoxFg,
    // The dots of the state labels, and the bar of a running transfer.
    stateActive,
    statePaused,
    stateQueued,
    stateReady,
    stateCanceled,
    stateError,
    progressTrack,
    shadow,  // under raised cards
};
    Q_ENUM(Role)

    static constexpr int count = shadow + 1;
};

// Text-style roles. C++: AppTextStyle::title; QML: AppTextStyle.title.
class AppTextStyle : public QObject {
    Q_OBJECT

public:

enum Role {
    title,
    subtitle,
    subtitleTwo,
    windowTitle,
    windowSubTitle,
    emptyTitle,
    emptySubtitle,
    state,
    btnText,
    btnSelectedText,
    selectorText,
    selectorTextSelected,
    columnHeader,
    label,
    settingMenu,
    settingTitle,
    settingLabel,
    settingDesc,
    subtitleThree,
    subtitleFour,
    themeText,
    settingText,
    bodyText1,
};
    Q_ENUM(Role)

    static constexpr int count = bodyText1 + 1;
};

// "AppColor.border", "AppTextStyle.title": the text form used in log records.
QString roleText(AppColor::Role role);
QString roleText(AppTextStyle::Role role);

}  // namespace vorna::ui
