/*
 * Shows a pop-up with a countdown to the catwalk's next show and a button that buys the show
 * instantly. initWithCatwalk builds the panel through loadMenu. onEnter schedules refreshTime,
 * which reads secondsLeft and either refreshes the label or closes the pop-up. The catwalk is held
 * weakly; once it is gone, secondsLeft reads 0, so the next refresh closes the pop-up.
 */
#include "game/shows/InstantFashionShowPopUp.h"

#include <algorithm>
#include <cmath>

#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/Clock.h"
#include "foundation/StringFormat.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/shows/Catwalk.h"
#include "game/shows/FashionShowArt.h"

namespace boutique {

std::shared_ptr<InstantFashionShowPopUp> InstantFashionShowPopUp::initWithCatwalk(
    const std::shared_ptr<Catwalk>& catwalk) {
    auto popUp = std::make_shared<InstantFashionShowPopUp>();
    popUp->setIsTouchEnabled(true);
    popUp->catwalk_ = catwalk;
    popUp->loadMenu();
    return popUp;
}

std::string InstantFashionShowPopUp::countdownText(std::int64_t seconds) {
    // Negative counts show as zero. Example: 3725 s gives 01:02:05. Hours do not wrap, so 90000 s
    // gives 25:00:00.
    seconds = std::max<std::int64_t>(seconds, 0);
    return stringWithFormat(
        "Time remaining:   %02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
        static_cast<long long>((seconds % 3600) / 60), static_cast<long long>(seconds % 60));
}

std::int64_t InstantFashionShowPopUp::secondsLeft() const {
    auto catwalk = catwalk_.lock();
    if (!catwalk) return 0;
    // A next show far ahead (a save from a clock set far forward) outgrows 32 bits; beyond
    // what 64 bits hold the count stays at their largest.
    const double left = std::trunc(catwalk->nextShow() - Clock::now());
    constexpr double kMost = 9.2e18;
    // The negated test also catches NaN. Because NaN > 0 is false, a NaN difference returns 0.
    if (!(left < kMost)) return left > 0 ? static_cast<std::int64_t>(kMost) : 0;
    // Only huge negative values are clamped here; small negatives pass through, and both
    // countdownText and refreshTime treat them as zero or below.
    if (left < -kMost) return 0;
    return static_cast<std::int64_t>(left);
}

void InstantFashionShowPopUp::loadMenu() {
    using showart::font;
    using showart::picture;
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    // f converts design units into the panel's own coordinates, and every position below is
    // multiplied by it.
    const float f = E / I;

    auto panel = showart::noticePanel(*popUpNode_);
    auto objectives = picture("objectives_bg.png");
    objectives->setAnchorPoint(Point(0.5f, 0.5f));
    objectives->setPosition(Point(225 * f, 145 * f));
    panel->addChild(objectives, 1);
    // Ink on the light plate; white on the dark footer and the dark button.
    if (auto notice = objectives->addLabelWithBMFontPositionWidthAlignmentZ(
            "Fashion show is not available yet. You can make it available instantly for 5 Gems.",
            font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
            Point(205 * f, 63 * f), 300 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        notice->setColor(kInkText);
    }
    auto footer = picture("quest_footer.png");
    footer->setAnchorPoint(Point(0.5f, 0));
    footer->setPosition(Point(224 * f, 9 * f));
    panel->addChild(footer, 1);
    // The count stands on the middle of the ribbon's band, which runs from the picture's top
    // to the stitches along its lower edge, 0.78 of its height down (ui/ribbon): lower, the
    // descenders of "remaining" cross the stitches.
    const float band = footer->getContentSize().height * footer->getScaleY() * 0.78f;
    const float footerTop =
        footer->getPosition().y + footer->getContentSize().height * footer->getScaleY();
    // The label's y is footerTop minus half the band, which centres it on the band. Example: a
    // footer 40 tall at scale 1 has a band of 31.2, so the label sits 15.6 below the footer's top.
    timeRemainingLabel_ = panel->addLabelWithBMFontPositionWidthAlignmentZ(
        countdownText(secondsLeft()),
        font("Cooper_Std_White_Regular_16.fnt", "Cooper_Std_White_Regular_32.fnt"),
        Point(70 * f, footerTop - band / 2), 250 * E, MultilineBitmapFontLabel::kLeft, 10);

    // The button's callback is weak, so a tap after the pop-up is gone does nothing.
    skipBtn_ = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("button_diamond.png", "button_diamond-hd.png"),
        ScreenProfile::chooseResourceHdImage("button_diamond_selected.png",
                                             "button_diamond_selected-hd.png"),
        weakCall(&InstantFashionShowPopUp::instantFashionShow));
    skipBtn_->setAnchorPoint(Point(0.5f, 0.5f));
    skipBtn_->setPosition(Point(390 * f, 34 * f));
    if (auto caption = skipBtn_->addLabelWithBMFontPositionWidthAlignmentZ(
            "INSTANT FOR 5",
            font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt"), Point(0, 0),
            200 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        // One line beside the button's gem, shrunk to stay on the button.
        TextButton::seatCaptionBesideIcon(*caption, skipBtn_->getContentSize());
    }
    auto close = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("x_button_round.png", "x_button_round-hd.png"),
        ScreenProfile::chooseResourceHdImage("x_button_round_selected.png",
                                             "x_button_round_selected-hd.png"),
        weakCall(&InstantFashionShowPopUp::exitMenu));
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(Point(441 * f, 292 * f));
    auto menu = Menu::menuWithItems({close, skipBtn_});
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    panel->addChild(menu, 10);
}

void InstantFashionShowPopUp::onEnter() {
    PopUpLayer::onEnter();
    // Scheduled on entering the scene rather than at creation, after the base class's onEnter has
    // run.
    scheduleMember<InstantFashionShowPopUp, void()>(
        "refreshTime", &InstantFashionShowPopUp::refreshTime, kRefreshInterval);
}

void InstantFashionShowPopUp::refreshTime() {
    const std::int64_t left = secondsLeft();
    // Less than a whole second left, including a missing catwalk, stops the timer and closes the
    // pop-up.
    if (left < 1) {
        unschedule("refreshTime");
        exitMenu();
        return;
    }
    if (timeRemainingLabel_) timeRemainingLabel_->setString(countdownText(left));
}

void InstantFashionShowPopUp::instantFashionShow() {
    // The first press disables the button, so later taps return here without asking the catwalk
    // again.
    if (!skipBtn_ || !skipBtn_->isEnabled()) return;
    skipBtn_->setIsEnabled(false);
    // Without a catwalk the pop-up just closes.
    if (auto catwalk = catwalk_.lock()) catwalk->instantFashionShow();
    exitMenu();
}

}  // namespace boutique
