// The HUD's side of the timed level challenge: the prize button's countdown and the prize
// pop-up of a won challenge.

#include "game/play/HudChallenge.h"

#include <algorithm>
#include <cstdio>

#include "engine/Actions.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "game/data/GameState.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PrizeMenu.h"

namespace boutique {

namespace {
// Seconds between a won challenge's prize pop-up starting its appear and joining the HUD's pop-up
// queue.
constexpr float kPrizeDelay = 0.6f;
// The countdown's timer on the HUD node.
constexpr const char* kPrizeCountdownKey = "updatePrizeModeStatus";
}  // namespace

void HudChallenge::buildCountdown(MenuItem& prizeButton) {
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    // The label starts empty and is filled by updatePrizeModeStatus each second; if it cannot be
    // made, the pointer stays null and later updates skip the text but still end the challenge.
    prizeModeTimeLeftLbl_ = prizeButton.addLabelWithBMFontPositionWidthAlignmentZ(
        "",
        ScreenProfile::chooseFontResourceHdImage("cooper_std_shadow_12.fnt",
                                                 "cooper_std_shadow_24.fnt"),
        Point(33 * d, 36 * d), 70 * ScreenProfile::getEnlargingScaleFactor(), 0, 1);
    if (prizeModeTimeLeftLbl_) prizeModeTimeLeftLbl_->setColor(kInkText);
}

void HudChallenge::scheduleCountdown() {
    // The timer holds the HUD only weakly, so once the HUD is gone a pending tick does nothing.
    std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
    // Registered under kPrizeCountdownKey, the key that isScheduled, updatePrizeModeStatus and
    // displayPrize look up; it fires once a second.
    hud_.schedule(
        kPrizeCountdownKey,
        [weak](float dt) {
            if (auto hud = weak.lock()) hud->challenge().updatePrizeModeStatus(dt);
        },
        1.0f);
}

void HudChallenge::startPrizeMode() {
    if (const auto& button = hud_.getPrizeModeBtn()) button->setVisible(true);
    hud_.marks().showExclamationMarkPrize();
    scheduleCountdown();
}

void HudChallenge::resumePrizeMode() {
    // Running one update now shows the time left at once instead of an empty label for the first
    // second.
    updatePrizeModeStatus(0);
    // The check keeps a second countdown from being scheduled under the same key.
    if (!hud_.isScheduled(kPrizeCountdownKey)) scheduleCountdown();
}

std::optional<std::string> HudChallenge::prizeModeTimeText(int s) {
    char text[32];
    // Strictly above an hour, whole hours: 7300 s gives "2 h". Exactly 3600 s falls to the next
    // branch and gives "60:00".
    if (s > 3600) {
        std::snprintf(text, sizeof text, "%d h", s / 3600);
    } else if (s >= 1) {
        // 125 s gives "02:05"; 0 or any negative count gives no text.
        std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    } else {
        return std::nullopt;
    }
    return std::string(text);
}

void HudChallenge::updatePrizeModeStatus(float) {
    auto state = GameState::loaded();
    // With no state loaded, -1 makes the text empty, so the challenge is ended as if its time were
    // up.
    const int s = state ? state->prizeModeSecondsLeft() : -1;
    if (auto text = prizeModeTimeText(s)) {
        if (prizeModeTimeLeftLbl_) prizeModeTimeLeftLbl_->setString(*text);
        return;
    }
    // Time is up: the challenge ends without a word.
    if (state) state->prizeMode.isPrizeModeActive = false;
    hud_.unschedule(kPrizeCountdownKey);
    if (const auto& button = hud_.getPrizeModeBtn()) button->setVisible(false);
}

void HudChallenge::challengeChanged(const GameState::MoneyChange& change) {
    using Kind = GameState::MoneyChange::Kind;
    const auto showButton = [](bool visible) {
        // existing() is used where the change must not build a HUD; when none exists, the button
        // change is simply skipped.
        auto hud = HudLayer::existing();
        if (hud && hud->getPrizeModeBtn()) hud->getPrizeModeBtn()->setVisible(visible);
    };
    if (change.kind == Kind::ChallengeStarted) {
        showButton(true);
        if (auto hud = HudLayer::existing()) hud->challenge().startPrizeMode();
    } else if (change.kind == Kind::ChallengeEnded) {
        // Only an end with `before` equal to 1 shows a prize; this branch uses get(), not
        // existing().
        if (change.before == 1) {
            if (auto hud = HudLayer::get()) hud->challenge().displayPrize(change.prizeItemId);
        }
        showButton(false);
    }
}

void HudChallenge::displayPrize(int prizeItemId) {
    // The countdown stops first, so a finished challenge's timer cannot hide the button again
    // while the prize is shown.
    hud_.unschedule(kPrizeCountdownKey);
    auto prize = PrizeMenu::create(prizeItemId);
    // Expired entries are pruned on each call, so the list holds only pop-ups still alive.
    std::erase_if(prizeMenus_, [](const auto& made) { return made.expired(); });
    prizeMenus_.push_back(prize);
    prize->setPosition(Point(0, 0));
    prize->setAnchorPoint(Point(0, 0));
    prize->appear();
    std::weak_ptr<HudLayer> self = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
    hud_.runAction(
        Sequence::create({DelayTime::create(kPrizeDelay), CallFunc::create([self, prize] {
                              if (auto hud = self.lock()) hud->popUps().addPopUpToQueue(prize);
                          })}));
}

void HudChallenge::displayOwedPrizes() {
    auto state = GameState::loaded();
    if (!state) return;
    std::vector<int> waiting;
    for (const auto& made : prizeMenus_) {
        if (auto menu = made.lock(); menu && !menu->isCollected())
            waiting.push_back(menu->getPrizeItemId());
    }
    // Matching is one for one. With owed {7, 7, 9} and one uncollected pop-up for 7 waiting, the
    // first 7 is matched and removed from `waiting`, while the second 7 and the 9 are queued.
    for (int itemId : state->prizeMode.prizesOwed) {
        if (auto shown = std::find(waiting.begin(), waiting.end(), itemId);
            shown != waiting.end()) {
            waiting.erase(shown);
        } else {
            displayPrize(itemId);
        }
    }
}

void HudChallenge::clickPrizeBtn() {
    // The mark is hidden and the flag set only when the screen was actually opened or queued.
    if (!hud_.openers().openScreen(ScreenKind::PrizeNotificationMenu, {}, HudOpeners::Show::Queued))
        return;
    hud_.marks().hideExclamationMarkPrize();
    if (auto state = GameState::loaded()) state->prizeMode.prizeNotificationDisplayed = true;
}

}  // namespace boutique
