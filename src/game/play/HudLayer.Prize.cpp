// The HUD's side of the timed level challenge: the prize button's countdown and the prize
// pop-up of a won challenge.

#include "game/play/HudLayer.h"

#include <cstdio>

#include "engine/Actions.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "game/data/GameState.h"
#include "game/play/PrizeMenu.h"

namespace boutique {

namespace {
constexpr float kPrizeDelay = 0.6f;
}  // namespace

void HudLayer::startPrizeMode() {
    if (prizeModeBtn_) prizeModeBtn_->setVisible(true);
    showExclamationMarkPrize();
    scheduleMember("updatePrizeModeStatus", &HudLayer::updatePrizeModeStatus, 1.0f);
}

// Values above 3600 show whole hours, rounded down; 1 to 3600 show minutes and seconds. For
// example, 3601 gives "1 h", 3600 gives "60:00" and 125 gives "02:05". Zero or a negative value
// gives no text, which means the time is up.
std::optional<std::string> HudLayer::prizeModeTimeText(int s) {
    char text[32];
    if (s > 3600) {
        std::snprintf(text, sizeof text, "%d h", s / 3600);
    } else if (s >= 1) {
        std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    } else {
        return std::nullopt;
    }
    return std::string(text);
}

void HudLayer::updatePrizeModeStatus(float) {
    auto state = GameState::loaded();
    // With no loaded state the value is -1, so the challenge ends as if its time ran out.
    const int s = state ? state->prizeModeSecondsLeft() : -1;
    if (auto text = prizeModeTimeText(s)) {
        if (prizeModeTimeLeftLbl_) prizeModeTimeLeftLbl_->setString(*text);
        return;
    }
    // Time is up: the challenge ends without a word.
    if (state) state->prizeMode.isPrizeModeActive = false;
    // This stops the one-second tick that startPrizeMode scheduled.
    unschedule("updatePrizeModeStatus");
    if (prizeModeBtn_) prizeModeBtn_->setVisible(false);
}

void HudLayer::challengeChanged(const GameState::MoneyChange& change) {
    using Kind = GameState::MoneyChange::Kind;
    const auto showButton = [](bool visible) {
        // existing() never makes a HUD, so with none the button is left as it is.
        auto hud = existing();
        if (hud && hud->prizeModeBtn_) hud->prizeModeBtn_->setVisible(visible);
    };
    if (change.kind == Kind::ChallengeStarted) {
        showButton(true);
        if (auto hud = existing()) hud->startPrizeMode();
    } else if (change.kind == Kind::ChallengeEnded) {
        if (change.before == 1) {
            // Only when change.before is 1 does the prize show, through get(), which makes the HUD
            // if it is missing.
            if (auto hud = get()) hud->displayPrize(change.prizeItemId);
        }
        showButton(false);
    }
}

void HudLayer::displayPrize(int prizeItemId) {
    // The countdown stops first, so its tick cannot hide the button while the prize waits.
    unschedule("updatePrizeModeStatus");
    auto prize = PrizeMenu::create(prizeItemId);
    prize->setPosition(Point(0, 0));
    prize->setAnchorPoint(Point(0, 0));
    prize->appear();
    // The HUD is held weakly, so after purge() the delayed call queues nothing.
    std::weak_ptr<HudLayer> self = std::static_pointer_cast<HudLayer>(shared_from_this());
    runAction(Sequence::create({DelayTime::create(kPrizeDelay), CallFunc::create([self, prize] {
                                    if (auto hud = self.lock())
                                        hud->popUps().addPopUpToQueue(prize);
                                })}));
}

}  // namespace boutique
