/*
 * Implements the community pop-up's host by forwarding each call to a game-wide object (network
 * reachability, game state, tutorial manager, HUD, quests, profile, scene) or to the machine given
 * at construction. Calls that need an object that may be absent check for it first. Without that
 * object they do nothing or return a fallback, such as level 0, invitation type 0 or tab 1000. The
 * host keeps no state of its own apart from that machine.
 */
#include "game/social/community/GameCommunityHost.h"

#include "foundation/Log.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/InvitationObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/social/ServerCommunicator.h"
#include "game/store/Machine.h"
#include "platform/Platform.h"

namespace boutique {

bool GameCommunityHost::internetReachable() {
    return Platform::get().reachability().isReachable();
}

int GameCommunityHost::playerLevel() {
    auto state = GameState::get();
    // A missing game state reads as level 0 rather than failing.
    return state ? state->playerLevel() : 0;
}

bool GameCommunityHost::isInTutorial() {
    return TutorialManager::sharedTutorialManager().isInTutorial();
}

void GameCommunityHost::tutorialNextStep() {
    TutorialManager::sharedTutorialManager().nextStep();
}

void GameCommunityHost::hideArrow() {
    if (auto hud = HudLayer::existing()) hud->guides().hideArrow();
}

void GameCommunityHost::showActivity(bool shown) {
    auto hud = HudLayer::existing();
    if (!hud) return;
    if (shown) {
        hud->showActivityView();
    } else {
        hud->hideActivityView();
    }
}

void GameCommunityHost::reportSocialLogin() {
    // Adds a quantity of 1 to the kLoggedIn quest's progress, with -1 in the action-object slot.
    Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kLoggedIn, -1, 1);
}

void GameCommunityHost::askMachineForHelp(const std::string& udid) {
    // Only a host built with a machine forwards the request; the default host, built with nullptr,
    // drops it.
    if (machine_) machine_->askForHelp(udid);
}

bool GameCommunityHost::visitTutorialNeighbour() {
    auto save = ServerCommunicator::zunoSaveGame();
    // A missing or empty save is logged and reported as false, and the scene is left as it is.
    if (!save || save->empty()) {
        log("Community: the tutorial neighbour's store cannot be read");
        return false;
    }
    // Reached only with a non-empty save, which is passed on with the flag set to true.
    GameScene::switchToNeighborLayerAllowGifts(*save, true);
    return true;
}

std::optional<std::string> GameCommunityHost::invitationName(int id) {
    auto invitation = GameProfile::get().getInvitationWithId(id);
    // An unknown id yields no name rather than an empty string, so callers can tell the two cases
    // apart.
    if (!invitation) return std::nullopt;
    return invitation->name();
}

int GameCommunityHost::invitationType(int id) {
    auto invitation = GameProfile::get().getInvitationWithId(id);
    return invitation ? invitation->type() : 0;
}

std::optional<std::string> GameCommunityHost::merchandiseName(int id) {
    auto merch = GameProfile::get().getMerchandiseWithId(id);
    if (!merch) return std::nullopt;
    return merch->objectName();
}

int GameCommunityHost::communityActiveTab() {
    auto state = GameState::get();
    // Reads 1000 when no game state exists, and setCommunityActiveTab then stores nothing.
    return state ? state->menuMemory.communityActiveTab : 1000;
}

void GameCommunityHost::setCommunityActiveTab(int tab) {
    if (auto state = GameState::get()) state->menuMemory.communityActiveTab = tab;
}

void GameCommunityHost::setIsZuno(bool zuno) {
    if (auto state = GameState::get()) state->isZuno = zuno;
}

void GameCommunityHost::menuClosed() {
    // The social block is removed even without a HUD; only hiding the exclamation mark needs one.
    HudLayer::removeSocialBlock();
    if (auto hud = HudLayer::existing()) hud->marks().hideExclamationMarkSocial();
}

}  // namespace boutique
