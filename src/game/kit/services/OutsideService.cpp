/*
 * Answers three of OutsideService's questions straight from Platform's Facebook and Game Center
 * objects, reading them afresh on every call.
 */
#include "game/kit/services/OutsideService.h"

#include "platform/Facebook.h"
#include "platform/GameCenter.h"
#include "platform/Platform.h"

namespace boutique {

// Only Open and OpenTokenExtended count as an open session; every other state answers false.
bool OutsideService::facebookSessionOpen() {
    const auto state = Platform::get().facebook().activeSessionState();
    return state == FacebookSessionState::Open || state == FacebookSessionState::OpenTokenExtended;
}

bool OutsideService::gameCenterAvailable() {
    return Platform::get().gameCenter().isAvailable();
}

std::string OutsideService::gameCenterLocalPlayerId() {
    return Platform::get().gameCenter().localPlayerId();
}

}  // namespace boutique
