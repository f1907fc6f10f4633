#include "game/play/SaveStamp.h"

#include "game/data/GameState.h"

namespace boutique::saveStamp {

bool saveWith(GameState& state, std::int64_t stamp) {
    state.lastSaveTimestamp = static_cast<std::int32_t>(stamp);
    return GameStateBase::saveState(state);
}

}  // namespace boutique::saveStamp
