#pragma once
// Granting a reward into the save exactly once, across two files that cannot be written
// together (the user defaults and the save). Every save carries a timestamp that only grows
// ("timestamp", GameState::lastSaveTimestamp). Before a reward is granted, the stamp the save
// holding it will carry is noted in the user defaults; the state is then saved with that stamp.
// On the next start a note whose stamp the loaded save reaches means the reward is in the save;
// a note it does not reach means the save holding it never reached the disk.

#include <cstdint>
#include <string>

namespace boutique {

class GameState;

namespace saveStamp {

// A stamp newer than every save of `state` so far, noted under `key` (written to disk).
std::int64_t note(GameState& state, const std::string& key);
// Saves `state` with the noted stamp; false when the save could not be written.
bool saveWith(GameState& state, std::int64_t stamp);
// Whether a note under `key` exists and the loaded `state` holds what it noted.
bool isInSave(const GameState& state, const std::string& key);
bool isNoted(const std::string& key);

}  // namespace saveStamp
}  // namespace boutique
