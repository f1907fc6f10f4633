#pragma once
// The two shares of the reputation the player earns: the customers' (0 to 100, moved by
// customers served well or badly) and the likes collected in the current ten-day window (at
// most 20). GameState moves them and adds the store's own share; saved with the game.

#include <cstdint>

namespace boutique {

struct Reputation {
    // The customers' share at its best, where a game starts.
    static constexpr std::int32_t kMaxRepo = 100;
    std::int32_t repo = kMaxRepo;
    std::int32_t likesRepoPer10DayInterval = 0;
    std::int32_t last10DayTimeIntervalForLikeRepo = 0;
};

}  // namespace boutique
