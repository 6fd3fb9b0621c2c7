/*
 * Gives QML the colour and text-style role numbers as constant int properties of two singletons,
 * AppColor and AppTextStyle. Each field is set from the C++ enumerator of the same name, so a QML
 * call such as Theme.color(AppColor.border) passes the same integer as C++ code passing
 * AppColor::border. The numbers are positions in the role enums, and ThemeManagerBase's colors,
 * fonts, styleColors and lineHeights lists are indexed by them. Nothing changes a field after
 * construction, which is what lets every property be CONSTANT with no notify signal. A new role
 * reaches QML only when both a Q_PROPERTY and a field are added here.
 */
#pragma once

#include "ui/theme/AppColor.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vorna::ui {

// The roles as QML sees them: AppColor.border, AppTextStyle.title. QML reads an enumeration only
// through names that begin with a capital, so the lower-case role names are constant properties
// of two singletons instead.
class AppColorRoles : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppColor)
    QML_SINGLETON
    Q_PROPERTY(int primary MEMBER primary_ CONSTANT)
    Q_PROPERTY(int primaryText MEMBER primaryText_ CONSTANT)
    Q_PROPERTY(int secondaryText MEMBER secondaryText_ CONSTANT)
    Q_PROPERTY(int btnNumber MEMBER btnNumber_ CONSTANT)
    Q_PROPERTY(int thirdText MEMBER thirdText_ CONSTANT)
    Q_PROPERTY(int pathArea MEMBER pathArea_ CONSTANT)
    Q_PROPERTY(int pathBorderArea MEMBER pathBorderArea_ CONSTANT)
    Q_PROPERTY(int background MEMBER background_ CONSTANT)
    Q_PROPERTY(int border MEMBER border_ CONSTANT)
    Q_PROPERTY(int settingTrackBorder MEMBER settingTrackBorder_ CONSTANT)
    Q_PROPERTY(int pageBackground MEMBER pageBackground_ CONSTANT)
    Q_PROPERTY(int albumContent MEMBER albumContent_ CONSTANT)
    Q_PROPERTY(int btn MEMBER btn_ CONSTANT)
    Q_PROPERTY(int btnIcon MEMBER btnIcon_ CONSTANT)
    Q_PROPERTY(int btnSelected MEMBER btnSelected_ CONSTANT)
    Q_PROPERTY(int btnSelectedIcon MEMBER btnSelectedIcon_ CONSTANT)
    Q_PROPERTY(int btnRetry MEMBER btnRetry_ CONSTANT)
    Q_PROPERTY(int btnSecondary MEMBER btnSecondary_ CONSTANT)
    Q_PROPERTY(int btnBorder MEMBER btnBorder_ CONSTANT)
    Q_PROPERTY(int badge MEMBER badge_ CONSTANT)
    Q_PROPERTY(int badgeText MEMBER badgeText_ CONSTANT)
    Q_PROPERTY(int selectedBorder MEMBER selectedBorder_ CONSTANT)
    Q_PROPERTY(int scaffoldBackground MEMBER scaffoldBackground_ CONSTANT)
    Q_PROPERTY(int appbar MEMBER appbar_ CONSTANT)
    Q_PROPERTY(int bottomAppBar MEMBER bottomAppBar_ CONSTANT)
    Q_PROPERTY(int leftBar MEMBER leftBar_ CONSTANT)
    Q_PROPERTY(int settingItem MEMBER settingItem_ CONSTANT)
    Q_PROPERTY(int settingIcon MEMBER settingIcon_ CONSTANT)
    Q_PROPERTY(int settingBorder MEMBER settingBorder_ CONSTANT)
    Q_PROPERTY(int settingTrackTitle MEMBER settingTrackTitle_ CONSTANT)
    Q_PROPERTY(int settingTrackTitleBtnTxt MEMBER settingTrackTitleBtnTxt_ CONSTANT)
    Q_PROPERTY(int settingBackground MEMBER settingBackground_ CONSTANT)
    Q_PROPERTY(int settingTrackTitlePrimaryText MEMBER settingTrackTitlePrimaryText_ CONSTANT)
    Q_PROPERTY(int downloadQueueBtn MEMBER downloadQueueBtn_ CONSTANT)
    Q_PROPERTY(int downloadQueueBtnSelected MEMBER downloadQueueBtnSelected_ CONSTANT)
    Q_PROPERTY(int canvas MEMBER canvas_ CONSTANT)
    Q_PROPERTY(int switchInactive MEMBER switchInactive_ CONSTANT)
    Q_PROPERTY(int themeSelectorText MEMBER themeSelectorText_ CONSTANT)
    Q_PROPERTY(int headline1 MEMBER headline1_ CONSTANT)
    Q_PROPERTY(int headline2 MEMBER headline2_ CONSTANT)
    Q_PROPERTY(int headline3 MEMBER headline3_ CONSTANT)
    Q_PROPERTY(int headline4 MEMBER headline4_ CONSTANT)
    Q_PROPERTY(int bodyText1 MEMBER bodyText1_ CONSTANT)
    Q_PROPERTY(int bodyText2 MEMBER bodyText2_ CONSTANT)
    Q_PROPERTY(int bodyText3 MEMBER bodyText3_ CONSTANT)
    Q_PROPERTY(int bodyText4 MEMBER bodyText4_ CONSTANT)
    Q_PROPERTY(int txtBoxBorder MEMBER txtBoxBorder_ CONSTANT)
    Q_PROPERTY(int divider MEMBER divider_ CONSTANT)
    Q_PROPERTY(int txtBoxBg MEMBER txtBoxBg_ CONSTANT)
    Q_PROPERTY(int txtBoxFg MEMBER txtBoxFg_ CONSTANT)
    Q_PROPERTY(int stateActive MEMBER stateActive_ CONSTANT)
    Q_PROPERTY(int statePaused MEMBER statePaused_ CONSTANT)
    Q_PROPERTY(int stateQueued MEMBER stateQueued_ CONSTANT)
    Q_PROPERTY(int stateReady MEMBER stateReady_ CONSTANT)
    Q_PROPERTY(int stateCanceled MEMBER stateCanceled_ CONSTANT)
    Q_PROPERTY(int stateError MEMBER stateError_ CONSTANT)
    Q_PROPERTY(int progressTrack MEMBER progressTrack_ CONSTANT)
    Q_PROPERTY(int shadow MEMBER shadow_ CONSTANT)

public:
    using QObject::QObject;

private:
    // Each field holds its enumerator's position counted from zero: primary_ is 0, and border_,
    // the ninth enumerator, is 8, so QML's AppColor.border reads entry 8 of the colors list. The
    // value must come from the enumerator of the same name, or a QML screen gets another role's
    // colour without any error.
    int primary_ = AppColor::primary;
    int primaryText_ = AppColor::primaryText;
    int secondaryText_ = AppColor::secondaryText;
    int btnNumber_ = AppColor::btnNumber;
    int thirdText_ = AppColor::thirdText;
    int pathArea_ = AppColor::pathArea;
    int pathBorderArea_ = AppColor::pathBorderArea;
    int background_ = AppColor::background;
    int border_ = AppColor::border;
    int settingTrackBorder_ = AppColor::settingTrackBorder;
    int pageBackground_ = AppColor::pageBackground;
    int albumContent_ = AppColor::albumContent;
    int btn_ = AppColor::btn;
    int btnIcon_ = AppColor::btnIcon;
    int btnSelected_ = AppColor::btnSelected;
    int btnSelectedIcon_ = AppColor::btnSelectedIcon;
    int btnRetry_ = AppColor::btnRetry;
    int btnSecondary_ = AppColor::btnSecondary;
    int btnBorder_ = AppColor::btnBorder;
    int badge_ = AppColor::badge;
    int badgeText_ = AppColor::badgeText;
    int selectedBorder_ = AppColor::selectedBorder;
    int scaffoldBackground_ = AppColor::scaffoldBackground;
    int appbar_ = AppColor::appbar;
    int bottomAppBar_ = AppColor::bottomAppBar;
    int leftBar_ = AppColor::leftBar;
    int settingItem_ = AppColor::settingItem;
    int settingIcon_ = AppColor::settingIcon;
    int settingBorder_ = AppColor::settingBorder;
    int settingTrackTitle_ = AppColor::settingTrackTitle;
    int settingTrackTitleBtnTxt_ = AppColor::settingTrackTitleBtnTxt;
    int settingBackground_ = AppColor::settingBackground;
    int settingTrackTitlePrimaryText_ = AppColor::settingTrackTitlePrimaryText;
    int downloadQueueBtn_ = AppColor::downloadQueueBtn;
    int downloadQueueBtnSelected_ = AppColor::downloadQueueBtnSelected;
    int canvas_ = AppColor::canvas;
    int switchInactive_ = AppColor::switchInactive;
    int themeSelectorText_ = AppColor::themeSelectorText;
    int headline1_ = AppColor::headline1;
    int headline2_ = AppColor::headline2;
    int headline3_ = AppColor::headline3;
    int headline4_ = AppColor::headline4;
    // AppColor.bodyText1 is 42, while AppTextStyle.bodyText1 is 22. A colour lookup given the
    // style singleton's number gets role 22, scaffoldBackground, silently, because that role
    // exists.
    int bodyText1_ = AppColor::bodyText1;
    int bodyText2_ = AppColor::bodyText2;
    int bodyText3_ = AppColor::bodyText3;
    int bodyText4_ = AppColor::bodyText4;
    int txtBoxBorder_ = AppColor::txtBoxBorder;
    int divider_ = AppColor::divider;
    int txtBoxBg_ = AppColor::txtBoxBg;
    int txtBoxFg_ = AppColor::txtBoxFg;
    // stateActive_ through stateError_ hold 50 to 55. Inserting a role before them in the enum
    // renumbers them, which is harmless here because each field reads its enumerator rather than a
    // literal.
    int stateActive_ = AppColor::stateActive;
    int statePaused_ = AppColor::statePaused;
    int stateQueued_ = AppColor::stateQueued;
    int stateReady_ = AppColor::stateReady;
    int stateCanceled_ = AppColor::stateCanceled;
    int stateError_ = AppColor::stateError;
    int progressTrack_ = AppColor::progressTrack;
    // shadow_ holds 57, the last enumerator, from which AppColor::count (58) is derived. A role
    // appended after shadow needs count moved to it, as well as a property and a field here.
    // Otherwise publish() and lightColorList() stop short of it and QML's colors list has no entry
    // for it.
    int shadow_ = AppColor::shadow;
};

// The same arrangement for the text-style roles. Each number indexes the fonts, styleColors and
// lineHeights lists, which are filled in AppTextStyle order, so AppTextStyle.title (0) picks the
// first entry of each.
class AppTextStyleRoles : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTextStyle)
    QML_SINGLETON
    Q_PROPERTY(int title MEMBER title_ CONSTANT)
    Q_PROPERTY(int subtitle MEMBER subtitle_ CONSTANT)
    Q_PROPERTY(int subtitleTwo MEMBER subtitleTwo_ CONSTANT)
    Q_PROPERTY(int windowTitle MEMBER windowTitle_ CONSTANT)
    Q_PROPERTY(int windowSubTitle MEMBER windowSubTitle_ CONSTANT)
    Q_PROPERTY(int emptyTitle MEMBER emptyTitle_ CONSTANT)
    Q_PROPERTY(int emptySubtitle MEMBER emptySubtitle_ CONSTANT)
    Q_PROPERTY(int state MEMBER state_ CONSTANT)
    Q_PROPERTY(int btnText MEMBER btnText_ CONSTANT)
    Q_PROPERTY(int btnSelectedText MEMBER btnSelectedText_ CONSTANT)
    Q_PROPERTY(int selectorText MEMBER selectorText_ CONSTANT)
    Q_PROPERTY(int selectorTextSelected MEMBER selectorTextSelected_ CONSTANT)
    Q_PROPERTY(int columnHeader MEMBER columnHeader_ CONSTANT)
    Q_PROPERTY(int label MEMBER label_ CONSTANT)
    Q_PROPERTY(int settingMenu MEMBER settingMenu_ CONSTANT)
    Q_PROPERTY(int settingTitle MEMBER settingTitle_ CONSTANT)
    Q_PROPERTY(int settingLabel MEMBER settingLabel_ CONSTANT)
    Q_PROPERTY(int settingDesc MEMBER settingDesc_ CONSTANT)
    Q_PROPERTY(int subtitleThree MEMBER subtitleThree_ CONSTANT)
    Q_PROPERTY(int subtitleFour MEMBER subtitleFour_ CONSTANT)
    Q_PROPERTY(int themeText MEMBER themeText_ CONSTANT)
    Q_PROPERTY(int settingText MEMBER settingText_ CONSTANT)
    Q_PROPERTY(int bodyText1 MEMBER bodyText1_ CONSTANT)

public:
    using QObject::QObject;

private:
    // title_ is 0 and bodyText1_, the last, is 22, one less than AppTextStyle::count. The three
    // style lists have exactly count entries, so these numbers stay within them.
    int title_ = AppTextStyle::title;
    int subtitle_ = AppTextStyle::subtitle;
    int subtitleTwo_ = AppTextStyle::subtitleTwo;
    int windowTitle_ = AppTextStyle::windowTitle;
    int windowSubTitle_ = AppTextStyle::windowSubTitle;
    int emptyTitle_ = AppTextStyle::emptyTitle;
    int emptySubtitle_ = AppTextStyle::emptySubtitle;
    int state_ = AppTextStyle::state;
    int btnText_ = AppTextStyle::btnText;
    int btnSelectedText_ = AppTextStyle::btnSelectedText;
    int selectorText_ = AppTextStyle::selectorText;
    int selectorTextSelected_ = AppTextStyle::selectorTextSelected;
    int columnHeader_ = AppTextStyle::columnHeader;
    int label_ = AppTextStyle::label;
    int settingMenu_ = AppTextStyle::settingMenu;
    int settingTitle_ = AppTextStyle::settingTitle;
    int settingLabel_ = AppTextStyle::settingLabel;
    int settingDesc_ = AppTextStyle::settingDesc;
    int subtitleThree_ = AppTextStyle::subtitleThree;
    int subtitleFour_ = AppTextStyle::subtitleFour;
    int themeText_ = AppTextStyle::themeText;
    int settingText_ = AppTextStyle::settingText;
    int bodyText1_ = AppTextStyle::bodyText1;
};

}  // namespace vorna::ui
