#pragma once
// The HUD's side of the timed level challenge: the prize button's countdown, the challenge
// pop-up the button opens, and the prize pop-up of a won challenge. The button itself is one
// of the HUD's left column; the countdown on it is this object's. The HUD owns it. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/GameState.h"

namespace boutique {

class HudLayer;
class MenuItem;
class MultilineBitmapFontLabel;
class PrizeMenu;

class HudChallenge {
public:
    explicit HudChallenge(HudLayer& hud) : hud_(hud) {}
    HudChallenge(const HudChallenge&) = delete;
    HudChallenge& operator=(const HudChallenge&) = delete;

    // The countdown's label, made once on the prize button.
    void buildCountdown(MenuItem& prizeButton);
    // The prize button with its mark and a countdown every second.
    void startPrizeMode();
    // A challenge saved running comes back with its button: the countdown shows the time
    // left at once and runs, whether or not the state's own restart reaches this HUD.
    void resumePrizeMode();
    void updatePrizeModeStatus(float dt = 0);
    // The challenge won: its prize pop-up, paying `prizeItemId`, queued 0.6 s later.
    void displayPrize(int prizeItemId);
    // The prizes the save still owes (a run ended before their Collect), each queued once:
    // one whose pop-up is already waiting or open is not queued again.
    void displayOwedPrizes();
    // The prize button's action: the challenge pop-up, queued; the mark goes.
    void clickPrizeBtn();
    // A level reached started the challenge (the button and its countdown on the HUD there
    // is) or reached its goal (the prize pop-up when it was won, making the HUD if there is
    // none; the button goes).
    static void challengeChanged(const GameState::MoneyChange& change);

private:
    friend class HudChallengeTestPeer;

    // The button's countdown for `seconds` left ("%d h" above an hour, "%02d:%02d" from 1 s);
    // none when the time is up.
    static std::optional<std::string> prizeModeTimeText(int seconds);
    void scheduleCountdown();

    HudLayer& hud_;
    std::shared_ptr<MultilineBitmapFontLabel> prizeModeTimeLeftLbl_;
    // The prize pop-ups made, while they live.
    std::vector<std::weak_ptr<PrizeMenu>> prizeMenus_;
};

}  // namespace boutique
