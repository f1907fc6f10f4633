#include "game/play/PrizeNotificationMenu.h"

#include <cstdio>

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/StringFormat.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {

// Where the challenge's lines end, at the frame's right, and the room they keep from the
// gift's button on their left (its sparkles and shadow reach past the button's edge).
constexpr float kTextRight = 385;
constexpr float kClearOfTheGift = 20;

// The gift tapped while the challenge runs: which piece winning it brings.
void tellThePrize(Node& popUp, int prize) {
    const auto item = GameProfile::get().getItemWithId(prize);
    const std::string name = item ? item->objectName() : std::string("a special piece");
    art::noticeOver(popUp, "Free gift",
                    stringWithFormat("Win this challenge and the %s is yours!", name.c_str()));
}

}  // namespace

PrizeNotificationMenu::PrizeNotificationMenu() {
    setIsTouchEnabled(true);
}

std::shared_ptr<PrizeNotificationMenu> PrizeNotificationMenu::create() {
    auto menu = std::make_shared<PrizeNotificationMenu>();
    menu->init();
    return menu;
}

void PrizeNotificationMenu::init() {
    loadMenu();
    updateStatus();
    scheduleMember("updateStatus", &PrizeNotificationMenu::updateStatus, 1.0f);
}

void PrizeNotificationMenu::loadMenu() {
    const float k = art::k(), d = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto state = GameState::loaded();
    const bool second = state && state->playerLevel() >= 12;
    auto self = std::static_pointer_cast<PopUpLayer>(shared_from_this());
    const int prize = second ? GameState::kDayChallengePrize : GameState::kHourChallengePrize;
    auto background = art::prizeFrame(*popUpNode_, "Fashion Challenge!", 170,
                                      [weak = std::weak_ptr<PopUpLayer>(self), prize](MenuItem*) {
                                          if (auto popUp = weak.lock()) tellThePrize(*popUp, prize);
                                      });
    const char* text = second ? "To win this challenge and\nget special prize you have to\nreach "
                                "level 14 in 24 hours!\nHurry up!\nTime is running out!"
                              : "To win this challenge and\nget special prize you have to\nreach "
                                "level 8 in only\none hour! Hurry up!\nTime is running out!";
    // Right of the gift the frame shows on its left: the lines end at the frame's right and
    // shrink, if they must, to start clear of the gift. The frame's art is drawn twice the
    // phone's size on the pad, like the gift's place, whatever the screen's width.
    if (auto words = background->addLabelWithBMFontPositionWidthAlignmentZ(
            text, art::font("Myriad_Pro_White_Semibold_15.fnt", "Myriad_Pro_White_Semibold_30.fnt"),
            Point(kTextRight * d, 130 * d), 300 * e, 2, 0)) {
        art::fitWidth(*words,
                      kTextRight * d - art::prizeGiftRight(*background) - kClearOfTheGift * d);
    }
    auto timer = art::picture("timer_bg.png");
    timer->setAnchorPoint(Point(1, 0));
    timer->setPosition(Point(376 * d, 185 * d));
    background->addChild(timer);
    lblTimeLeft_ = timer->addLabelWithBMFontPositionWidthAlignmentZ(
        "", art::font("Cooper Std_black_white_22.fnt", "Cooper Std_black_white_42.fnt"),
        Point(80 * d, 12 * d), 160 * e, 0, 1);
    auto close = art::button("x_button_round.png", "x_button_round_selected.png",
                             MenuItem::bind(self, &PopUpLayer::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    // In the frame's top right corner, right of the countdown.
    close->setPosition(Point(378 * k, 190 * k));
    auto menu = Menu::menuWithItems({close});
    menu->setPosition(Point(0, 0));
    background->addChild(menu, 30);
}

std::optional<std::string> PrizeNotificationMenu::countdownText(int s) {
    char text[32];
    if (s >= 3601) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60);
    } else if (s >= 1) {
        std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    } else {
        return std::nullopt;
    }
    return std::string(text);
}

void PrizeNotificationMenu::updateStatus(float) {
    auto state = GameState::loaded();
    const auto text = countdownText(state ? state->prizeModeSecondsLeft() : -1);
    if (text) {
        if (lblTimeLeft_) lblTimeLeft_->setString(*text);
        return;
    }
    // Time is up (or no challenge runs): the pop-up goes, once.
    unschedule("updateStatus");
    if (closing_) return;
    closing_ = true;
    exitMenu();
}

}  // namespace boutique
