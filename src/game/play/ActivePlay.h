#pragma once
// Two small duties of the store view: counting active play in 10 s ticks (achievements at 30
// minutes, 2 hours and 6 hours of play without leaving the foreground), and the one-time gift
// of 20000 coins to players whose saved game predates it.
//
// The gift is paid with its save: the coins and the state's own mark of them
// (Rewards::someCoinsGiven) are added together and saved, and only then is "someCoinsGiven_1"
// set. A run cut before that save gives the gift on the next start, whatever later saves were
// written since; one cut after it finds the mark in the save and only sets the key.

#include <functional>
#include <string>

namespace boutique {

class GameState;
class Node;

class ActivePlay {
public:
    static constexpr double kGiftDelay = 2.0;
    static constexpr int kGiftCoins = 20000;

    // The achievement a tick carrying the counter from `t` to `t + dt` unlocks, "" for none.
    static std::string achievementForTick(double t, double dt);
    // One tick of `dt` seconds: nothing during the tutorial (answers NO); otherwise counts,
    // unlocks what the tick crosses and answers YES.
    static bool tick(GameState& state, double dt);

    // The store view built from an existing save: the gift runs on `host` after 2 s unless it
    // was given before (the key set, or the save already holding it).
    static void scheduleCoinGift(Node& host, GameState& state);
    // A new game never gets the gift.
    static void newGameSkipsCoinGift();
    // Gives the gift and saves; NO when it had been given already.
    static bool giveSomeCoins(GameState& state);

    // Tests cut the run at a named point of giveSomeCoins ("noted", "granted", "saved"):
    // ActivePlayTest, for a run killed between them.
    using CutPoint = std::function<void(const std::string& point)>;
    static void setCutPointForTesting(CutPoint cut);
};

}  // namespace boutique
