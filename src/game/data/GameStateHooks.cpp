#include "game/data/GameStateHooks.h"

#include <mutex>

namespace boutique {

namespace {
std::mutex hooksMutex;
std::shared_ptr<GameStateHooks>& installed() {
    static std::shared_ptr<GameStateHooks> hooks = std::make_shared<GameStateHooks>();
    return hooks;
}
}  // namespace

GameStateHooks& GameStateHooks::get() {
    std::lock_guard lock(hooksMutex);
    return *installed();
}

void GameStateHooks::set(std::shared_ptr<GameStateHooks> hooks) {
    std::lock_guard lock(hooksMutex);
    installed() = hooks ? std::move(hooks) : std::make_shared<GameStateHooks>();
}

}  // namespace boutique
