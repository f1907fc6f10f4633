/*
 * Builds the play scene around the store view and the HUD, keeps offer checks and quick saves on
 * timers, and swaps the store view for a neighbour's store and back again. Only a neighbour save
 * that has been decoded and checked changes the screen. The store view leaves the scene without
 * clean-up, so it keeps its state while the visit layer takes its place. The file-level flag
 * records whether a visit is showing, and both switch methods read it before deciding what to
 * restore.
 */
#include "game/play/GameScene.h"

#include <exception>

#include "engine/Director.h"
#include "engine/TransitionCrossFade.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/StoreObject.h"
#include "game/data/UpdateClient.h"
#include "game/kit/services/GameServices.h"
#include "game/play/GameLayer.h"
#include "game/play/NeighborGameLayer.h"
#include "game/play/PlayHud.h"
#include "game/play/Quests.h"
#include "game/play/QuickSave.h"
#include "game/play/RewardsPopup.h"
#include "game/play/TutorialManager.h"
#include "game/play/UnusedArt.h"
#include "game/store/Level.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"

namespace boutique {

namespace {
// Set only after a neighbour save has passed decoding and the checks below. Cleared by
// switchBackToGameLayer and resetVisitFlag.
bool gIsNeighbor = false;

// Why a neighbour's store cannot be shown, or none: the visit shows the first store's floors,
// places customers on tiles drawn across the ground floor's map, and needs every floor to be
// a floor with a map.
const char* unshowable(const GameState& state) {
    // The checks run in order, so each message names the first failure. A null first store counts
    // as no store.
    if (state.stores.empty() || !state.stores.front()) return "the save has no store";
    const auto& floors = state.stores.front()->levelFloors();
    if (floors.empty()) return "the store has no floor";
    for (const auto& floor : floors) {
        auto level = std::dynamic_pointer_cast<Level>(floor);
        if (!level) return "the store has a floor that is no floor";
        if (level->mapWidth() <= 0 || level->mapHeight() <= 0) return "a floor has no map";
    }
    return nullptr;
}
}  // namespace

// The scene returned here is never null, even when init stopped early on an exception.
std::shared_ptr<GameScene> GameScene::create() {
    auto scene = std::make_shared<GameScene>();
    scene->init();
    return scene;
}

void GameScene::startGame() {
    // The new scene fades in over 0.5 s. It replaces a running scene, or becomes the first scene
    // when none runs yet.
    auto fade = TransitionCrossFade::create(0.5f, create());
    Director& director = Director::get();
    if (director.getRunningScene()) {
        director.replaceScene(fade);
    } else {
        director.runWithScene(fade);
    }
    Dictionary info;
    info["kUserInfoKeyApplicationFirstRun"] = Value(true);
    NotificationCenter::defaultCenter().postNotificationName("SwitchedToGameScene", nullptr,
                                                             Value(std::move(info)));
}

std::shared_ptr<GameScene> GameScene::get() {
    auto running = Director::get().getRunningScene();
    // Exactly a play scene: a transition on its way to one is not.
    if (!running) return nullptr;
    // typeid compares the exact dynamic type, so a subclass of GameScene is refused as well.
    const Node& scene = *running;
    if (typeid(scene) == typeid(GameScene)) {
        return std::static_pointer_cast<GameScene>(running);
    }
    return nullptr;
}

void GameScene::init() {
    try {
        // get() can answer null before the player state has loaded, and the scene is then built
        // without a store view. A layer still attached elsewhere is taken off without clean-up, so
        // its timers and state come along.
        if (auto layer = GameLayer::get()) {
            if (layer->getParent()) layer->removeFromParent(false);
            addChild(layer, 1, kGameLayerTag);
        }
        PlayHud::addToScene(*this, kHudTag, 100);
        // The offers' check before the quick saves: in a frame where both fall due, the offers
        // are checked first, as after the saves are scheduled again on a return from the
        // background.
        scheduleMember("checkForExpiredOffers", &GameScene::checkForExpiredOffers,
                       kOfferCheckInterval);
        scheduleQuickSave();
        GameServices::get().commerce().appRatingAppLaunched();
        // Rewards and settling the last run's debts wait until the tutorial is over.
        if (!TutorialManager::sharedTutorialManager().isInTutorial()) {
            RewardsPopup::create()->checkForReward();
            PlayHud::settleWhatTheLastRunOwed();
        }
        setAnchorPoint(Point(0, 0));
        setPosition(0, 0);
        UpdateClient::installed().mainCheckForOffers();
    } catch (const std::exception& e) {
        log(std::string("GameScene: building stopped: ") + e.what());
    }
}

void GameScene::quickSave(float) {
    play::quickSave();
    // A quick save still happens with no game state; only the score report needs one.
    if (auto state = GameState::get()) state->reportScoreToGameCenter();
}

void GameScene::checkForExpiredOffers(float) {
    GameServices::get().commerce().checkForExpiredOffers();
}

void GameScene::scheduleQuickSave() {
    // Two timers with their own names: one fires once after kFirstQuickSave, the other repeats
    // every kQuickSaveInterval. unscheduleQuickSave removes both by those names.
    scheduleOnceMember("quickSaveOnce", &GameScene::quickSave, kFirstQuickSave);
    scheduleMember("quickSave", &GameScene::quickSave, kQuickSaveInterval);
}

void GameScene::unscheduleQuickSave() {
    unschedule("quickSaveOnce");
    unschedule("quickSave");
}

void GameScene::displayButtons() {
    PlayHud::setMainButtonsVisible(true);
}

void GameScene::updateNewest() {
    PlayHud::message("Updating",
                     "The game is being updated in the background. You can continue playing "
                     "until it is completed.");
    auto& client = UpdateClient::installed();
    // Asking again while an update is running shows the message but requests nothing more.
    if (!client.updating()) client.requestUpdate();
}

// --- The neighbour visit --------------------------------------------------------------------

bool GameScene::isNeighbor() {
    return gIsNeighbor;
}

void GameScene::resetVisitFlag() {
    gIsNeighbor = false;
}

std::shared_ptr<NeighborGameLayer> GameScene::getNeighborLayer() {
    auto scene = get();
    if (!scene) return nullptr;
    // Null when no play scene is running, or when the child with that tag is not a
    // NeighborGameLayer.
    return std::dynamic_pointer_cast<NeighborGameLayer>(scene->getChildByTag(kNeighborTag));
}

std::shared_ptr<GameState> GameScene::decodeNeighborSave(const Data& save) {
    // Another player's data: refused before decoding when it is larger than any save, and
    // decoded with the save's classes only, its ids checked against our catalogue.
    if (save.size() > kMaxNeighborSaveBytes) {
        log("Neighbour visit refused: the save has " + std::to_string(save.size()) + " bytes");
        return nullptr;
    }
    try {
        auto state = GameStateBase::decodeNeighbourSave(save);
        if (!state) {
            log("Neighbour visit refused: the save could not be read");
            return nullptr;
        }
        if (const char* refusal = unshowable(*state)) {
            log(std::string("Neighbour visit refused: ") + refusal);
            return nullptr;
        }
        return state;
    } catch (const std::exception& e) {
        log(std::string("Neighbour visit refused: ") + e.what());
        return nullptr;
    }
}

void GameScene::switchToNeighborLayerAllowGifts(const Data& save, bool allowGifts) {
    auto scene = get();
    if (!scene) return;
    // Read before anything changes, because a failed decode has to know whether a visit was
    // already showing.
    const bool wasVisiting = gIsNeighbor;
    // Decoded first: a save that fails leaves whatever is on screen as it is.
    auto neighbor = decodeNeighborSave(save);
    if (!neighbor) {
        // Only outside a visit is the store view's HUD restored. During a visit the current
        // neighbour's store stays as it is.
        if (!wasVisiting) {
            NeighborEngine::remove();
            PlayHud::showOwnButtons();
            PlayHud::hideActivityView();
        }
        PlayHud::question("Warning!",
                          "Your neighbor's store contains some items which are not present in "
                          "your version of Modaria. Would you like to update to the newest "
                          "version?",
                          [weak = std::weak_ptr<GameScene>(scene)] {
                              if (auto s = weak.lock()) s->updateNewest();
                          });
        return;
    }
    // A visit that follows another visit only drops the old engine, since the neighbour buttons
    // are already showing.
    if (wasVisiting) {
        NeighborEngine::remove();
    } else {
        PlayHud::showNeighborButtons(allowGifts);
        PlayHud::hideFloorMenu();
    }
    gIsNeighbor = true;
    SpawnEngine::get()->turnOff();
    // The store view goes without clean-up and keeps its store, floor, camera and timers. The
    // earlier visit layer is removed with clean-up.
    if (auto own = scene->getChildByTag(kGameLayerTag)) scene->removeChild(own.get(), false);
    if (scene->getChildByTag(kNeighborTag)) scene->removeChildByTag(kNeighborTag, true);
    // What the store view left behind when it went.
    dropUnusedArt();
    if (auto visit = NeighborGameLayer::initWithNeighborSaveGame(neighbor)) {
        scene->addChild(visit, 1, kNeighborTag);
    }
    Quests::updateQuestProgressWithActionObjectAndQuantity(8, -1, 1);
    PlayHud::showStoreInfo();
    PlayHud::hideActivityView();
    PlayHud::openCloseFloorMenu();
}

void GameScene::switchBackToGameLayer() {
    auto scene = get();
    if (!scene) return;
    auto neighbor = getNeighborLayer();
    // Nothing to end: called again, or without a visit.
    if (!gIsNeighbor && !neighbor) return;
    PlayHud::removeStoreInfo();
    if (gIsNeighbor) {
        PlayHud::hideTapToBuy();
        PlayHud::showOwnButtons();
        PlayHud::setMainButtonsVisible(false);
        // The main buttons stay hidden for 0.5 s. The timer holds the scene weakly.
        scene->scheduleOnce(
            "displayButtons",
            [weak = std::weak_ptr<GameScene>(scene)](float) {
                if (auto s = weak.lock()) s->displayButtons();
            },
            0.5f);
        PlayHud::hideFloorMenu();
    }
    gIsNeighbor = false;
    NeighborEngine::remove();
    SpawnEngine::get()->turnOn();
    if (neighbor) {
        // The selection is released before the layer is removed with clean-up.
        neighbor->deselectObject();
        scene->removeChild(neighbor.get(), true);
    }
    // What the store view left behind when it went.
    dropUnusedArt();
    // The layer is added only when it has no parent, so a second call cannot add it twice.
    if (auto layer = GameLayer::get(); layer && !layer->getParent()) {
        scene->addChild(layer, 1, kGameLayerTag);
    }
    if (!TutorialManager::sharedTutorialManager().isInTutorial()) PlayHud::openSocial();
}

}  // namespace boutique
