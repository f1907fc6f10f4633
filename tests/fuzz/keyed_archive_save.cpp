// Saves from outside (the player's files, neighbours' saves, saves restored from the
// server): decoded as the player's own save and as a neighbour's, and what decodes is
// archived again, as the next save would.
#include "fuzz/FuzzWorld.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    fuzz::FuzzWorld::get();
    const Data input = fuzz::bytes(data, size);
    if (auto state = GameStateBase::decodeSave(input)) (void)GameStateBase::archive(*state);
    (void)GameStateBase::decodeNeighbourSave(input);
    return 0;
}
