#pragma once
// Saving the state with a given stamp: callers that must know the stamp their save carries
// (the purchases, the rate reward, the social server's gifts) write through here. Every save
// carries a timestamp that only grows ("timestamp", GameState::lastSaveTimestamp). Whether a
// reward is in a save is read from the save itself, never from comparing stamps: a later save
// carries a newer stamp whether or not it holds the reward.

#include <cstdint>

namespace boutique {

class GameState;

namespace saveStamp {

// Saves `state` with `stamp`; false when the save could not be written.
bool saveWith(GameState& state, std::int64_t stamp);

}  // namespace saveStamp
}  // namespace boutique
