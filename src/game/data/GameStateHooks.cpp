/*
 * Answers whether the game is in its tutorial by asking the progression service of GameServices,
 * through a single shared hooks object.
 */
#include "game/data/GameStateHooks.h"

#include "game/kit/services/GameServices.h"

namespace boutique {

GameStateHooks& GameStateHooks::get() {
    static GameStateHooks hooks;
    return hooks;
}

bool GameStateHooks::isInTutorial() {
    return GameServices::get().progression().isInTutorial();
}

}  // namespace boutique
