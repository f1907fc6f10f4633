/*
 * Sets the stamp on the state first, then saves, answering the save's own result.
 */
#include "game/play/SaveStamp.h"

#include "game/data/GameState.h"

namespace boutique::saveStamp {

bool saveWith(GameState& state, std::int64_t stamp) {
    state.lastSaveTimestamp = stamp;
    return GameStateBase::saveState(state);
}

}  // namespace boutique::saveStamp
