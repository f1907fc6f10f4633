// The player's own save as the loader takes it: decoded, then its fix-ups run (didLoad) with
// the real catalogue, and the state it leaves archived again as the next save would.
#include "fuzz/FuzzWorld.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    fuzz::FuzzWorld::get();
    auto state = GameStateBase::decodeSave(fuzz::bytes(data, size));
    if (!state) return 0;
    state->didLoad(true);
    (void)state->playerMoney();
    (void)GameStateBase::archive(*state);
    return 0;
}
