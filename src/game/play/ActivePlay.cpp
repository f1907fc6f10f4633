/*
 * Runs two things for the store view: an active-play counter that unlocks an achievement as the
 * session time crosses 1800, 7200 and 21600 seconds, and the one-time coin gift. The gift's given
 * state lives in two places, the save's rewards.someCoinsGiven and a user-defaults key.
 * scheduleCoinGift checks both, then defers giveSomeCoins with a delayed action on the host.
 * giveSomeCoins sets the save's mark together with the coins, saves, and sets the key only after a
 * successful save.
 */
#include "game/play/ActivePlay.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/play/Achievments.h"
#include "game/play/HudLayer.h"
#include "game/play/TutorialManager.h"

namespace boutique {

namespace {

constexpr const char* kGivenKey = "someCoinsGiven_1";
// Where earlier games noted the stamp of the save meant to hold the gift.
constexpr const char* kInSaveKey = "someCoinsGivenInSave";

// Created on first use and empty until setCutPointForTesting stores a hook, so cut() does nothing
// in ordinary runs.
ActivePlay::CutPoint& cutPoint() {
    static ActivePlay::CutPoint cut;
    return cut;
}

void cut(const char* point) {
    if (cutPoint()) cutPoint()(point);
}

// Drops the older in-save stamp with the key, and flushes at once so a run killed right after
// still finds the key.
void markGiven() {
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(true, kGivenKey);
    defaults.removeObjectForKey(kInSaveKey);
    defaults.synchronize();
}

}  // namespace

std::string ActivePlay::achievementForTick(double t, double dt) {
    // Quarter-hours of play: t = 1795 and dt = 10 give q = 1 and next = floor(1805 / 900) = 2,
    // which unlocks FASHION_18.
    const auto q = static_cast<long long>(std::floor(t / 900.0));
    const auto next = static_cast<long long>(std::floor((t + dt) / 900.0));
    if (q == 1 && next == 2) return "FASHION_18";
    if (q == 7 && next == 8) return "FASHION_19";
    if (q == 23 && next == 24) return "FASHION_20";
    return "";
}

bool ActivePlay::tick(GameState& state, double dt) {
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return false;
    const std::string achievement = achievementForTick(state.gameCenter.activeSessionTime, dt);
    // Judged on the time before dt is added, so the tick that carries the counter across the
    // boundary is the one that unlocks.
    if (!achievement.empty()) Achievments::unlockAchievement(achievement);
    state.gameCenter.activeSessionTime += dt;
    return true;
}

void ActivePlay::scheduleCoinGift(Node& host, GameState& state) {
    if (UserDefaults::standard().boolForKey(kGivenKey)) return;
    if (state.rewards.someCoinsGiven) {
        // Given and saved before the last run ended; only the key was left to set.
        markGiven();
        return;
    }
    host.runAction(
        Sequence::create({DelayTime::create(static_cast<float>(kGiftDelay)), CallFunc::create([] {
                              // The closure keeps nothing from the call: after the delay it
                              // fetches the current GameState, and does nothing until loading has
                              // finished.
                              if (!GameStateBase::getDidFinishLoadState()) return;
                              if (auto state = GameState::get()) giveSomeCoins(*state);
                          })}));
}

// Sets the key without touching any state, so a later scheduleCoinGift stops at its first check.
void ActivePlay::newGameSkipsCoinGift() {
    markGiven();
}

bool ActivePlay::giveSomeCoins(GameState& state) {
    // Either mark stops a second payment: the key after a saved gift, and the state's flag after a
    // gift whose key was never written.
    if (UserDefaults::standard().boolForKey(kGivenKey) || state.rewards.someCoinsGiven) {
        return false;
    }
    cut("noted");
    // The coins and the save's own word that it holds them go together.
    state.rewards.someCoinsGiven = true;
    state.setPlayerMoney(state.playerMoney() + kGiftCoins);
    cut("granted");
    if (!GameStateBase::saveState(state)) {
        // The coins and their mark stay in memory; the next save keeps both.
        log("Coin gift: the save failed; the next save keeps the coins");
    } else {
        cut("saved");
        markGiven();
    }
    // The notice shows whether or not the save succeeded, but only when a HUD exists.
    if (auto hud = HudLayer::existing()) {
        hud->displayNotificationWithTitleAndMessage(
            "You got 20000 coins!",
            "Congratulations!\nAs a token of our appreciation, all our existing players just "
            "received 20000 coins with this update.\nConsider it a gift from us for actively "
            "playing MdR! :)");
    }
    return true;
}

void ActivePlay::setCutPointForTesting(CutPoint cut) {
    cutPoint() = std::move(cut);
}

}  // namespace boutique
