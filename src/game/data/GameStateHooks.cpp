#include "game/data/GameStateHooks.h"

#include <mutex>

#include "engine/ScreenProfile.h"
#include "game/kit/AppStatus.h"
#include "game/kit/StoreViewServices.h"
#include "game/kit/sound/SoundEngine.h"
#include "platform/Facebook.h"
#include "platform/GameCenter.h"
#include "platform/Platform.h"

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

void GameStateHooks::showMessageBox(const std::string& title, const std::string& text) {
    StoreViewServices::installed().hudDisplayNotification(title, text, {}, 1);
}

void GameStateHooks::playLevelUp() {
    SoundEngine::playLevelUp();
}
void GameStateHooks::playCashReg() {
    SoundEngine::playCashReg();
}

bool GameStateHooks::isInTutorial() {
    return StoreViewServices::installed().tutorialIsInTutorial();
}

float GameStateHooks::saleMultiplier() {
    return AppStatus::current().saleMultiplier;
}
float GameStateHooks::enlargingScaleFactor() {
    return ScreenProfile::getEnlargingScaleFactor();
}

bool GameStateHooks::isBackupResolving() {
    return AppStatus::current().backupResolving;
}

void GameStateHooks::setIsBackupResolving(bool resolving) {
    AppStatus::current().backupResolving = resolving;
}

bool GameStateHooks::facebookSessionOpen() {
    const auto state = Platform::get().facebook().activeSessionState();
    return state == FacebookSessionState::Open || state == FacebookSessionState::OpenTokenExtended;
}

bool GameStateHooks::gameCenterAvailable() {
    return Platform::get().gameCenter().isAvailable();
}

std::string GameStateHooks::gameCenterLocalPlayerId() {
    return Platform::get().gameCenter().localPlayerId();
}

}  // namespace boutique
