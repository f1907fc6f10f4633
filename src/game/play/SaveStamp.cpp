#include "game/play/SaveStamp.h"

#include <algorithm>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"

namespace boutique::saveStamp {

std::int64_t note(GameState& state, const std::string& key) {
    const auto now = static_cast<std::int64_t>(std::floor(Clock::now()));
    const std::int64_t stamp =
        std::max<std::int64_t>(now, std::int64_t{state.lastSaveTimestamp} + 1);
    auto& defaults = UserDefaults::standard();
    defaults.setIntegerForKey(stamp, key);
    defaults.synchronize();
    return stamp;
}

bool saveWith(GameState& state, std::int64_t stamp) {
    state.lastSaveTimestamp = static_cast<std::int32_t>(stamp);
    return GameStateBase::saveState(state);
}

bool isNoted(const std::string& key) {
    return !UserDefaults::standard().objectForKey(key).isNull();
}

bool isInSave(const GameState& state, const std::string& key) {
    if (!isNoted(key)) return false;
    return std::int64_t{state.lastSaveTimestamp} >= UserDefaults::standard().integerForKey(key);
}

}  // namespace boutique::saveStamp
