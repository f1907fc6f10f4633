/*
 * Runs the store view as a single layer: get() builds it lazily once the saved state has loaded,
 * and init() either continues the save or starts a new game, then sets up the camera, spawning,
 * touch and wheel input and a repeating active-time tick. The current store's floors are held in
 * floors_ and handed to FloorStack. Only one floor, gameLevel_, is attached as a child under
 * kLevelTag. Floor changes go through setLevelPreserveState, which can stash and restore the mode,
 * designs, waiting object and goods. Earnings are worked out floor by floor through FloorEarnings
 * and added to the player's money.
 */
#include "game/play/GameLayer.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "engine/TextureCache.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/StoreObject.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/Achievments.h"
#include "game/play/ActivePlay.h"
#include "game/play/PlayHud.h"
#include "game/play/TutorialManager.h"
#include "game/store/Container.h"
#include "game/store/FloorEarnings.h"
#include "game/store/FloorStack.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/SpawnEngine.h"

namespace boutique {

namespace {
// The one layer; get() creates it and purge() drops it.
std::shared_ptr<GameLayer> gSingleton;
// Set by the constructor and cleared by the destructor, so building a second layer while one lives
// is fatal.
bool gInstanceAlive = false;
// Set at the end of init() and cleared by purge(); getDidFinishGameLayerLoad() reports it.
bool gDidFinishLoad = false;

// Keeps only the floors that are Levels, in the store's own order; getUpperLevel and getLowerLevel
// later index this list by floor number.
std::vector<std::shared_ptr<Level>> levelsOf(const StoreObject& store) {
    std::vector<std::shared_ptr<Level>> levels;
    for (const auto& floor : store.levelFloors()) {
        if (auto level = std::dynamic_pointer_cast<Level>(floor)) levels.push_back(level);
    }
    return levels;
}

// Null when the state holds no store, which makes both init paths return early.
std::shared_ptr<StoreObject> firstStore(GameState& state) {
    return state.stores.empty() ? nullptr : state.stores.front();
}
}  // namespace

// --- The singleton --------------------------------------------------------------------------

std::shared_ptr<GameLayer> GameLayer::get() {
    // Callers must handle null: there is no layer while a backup is resolving or before the saved
    // state has finished loading.
    if (AppStatus::current().backupResolving) return nullptr;
    if (!gSingleton) {
        if (!GameStateBase::getDidFinishLoadState()) return nullptr;
        auto layer = std::make_shared<GameLayer>();
        // The singleton is stored before init() runs, so a get() made during init returns this
        // layer instead of building another one, which the constructor would reject. make_shared
        // also gives init() the shared ownership it needs for shared_from_this.
        gSingleton = layer;
        layer->init();
    }
    return gSingleton;
}

std::shared_ptr<GameLayer> GameLayer::existing() {
    return gSingleton;
}

void GameLayer::purge() {
    // The local reference keeps the layer alive until its schedules and actions have stopped and
    // it has left its parent.
    auto layer = std::move(gSingleton);
    gSingleton.reset();
    FloorStack::played().clear();
    if (layer) {
        layer->unscheduleAllSelectors();
        layer->stopAllActions();
        if (layer->getParent()) layer->removeFromParent(true);
    }
    gDidFinishLoad = false;
}

bool GameLayer::getDidFinishGameLayerLoad() {
    return gDidFinishLoad;
}

// Returns 0 when there is no layer or it shows no store.
int GameLayer::shownStoreType() {
    return gSingleton && gSingleton->store_ ? gSingleton->store_->type() : 0;
}

GameLayer::GameLayer() {
    if (gInstanceAlive) fatalAssertion("There can only be one GameLayer");
    gInstanceAlive = true;
}

GameLayer::~GameLayer() {
    gInstanceAlive = false;
}

// --- Building -------------------------------------------------------------------------------

void GameLayer::init() {
    Achievments::updateAchievements();
    auto state = GameState::get();
    // A save written before the first store was ever opened (the player quit at the title
    // menu of a first start) holds a store that was never bought: it starts as a new game.
    auto first = state ? firstStore(*state) : nullptr;
    // A store also counts as opened only if it has at least one Level floor.
    const bool storeOpened = first && first->isBought() && !levelsOf(*first).empty();
    // With a state but no loaded game this takes the new-game path. With no state at all, neither
    // path runs, but the camera and input are still set up below.
    if (state && state->gameIsLoaded && storeOpened) {
        initWithExistingSaveGame(*state);
    } else if (state) {
        initWithNewSaveGame(*state);
    }
    camera_.setupCamera();
    SpawnEngine::get()->turnOn();
    setIsTouchEnabled(true);
    setIsWheelEnabled(true);
    setAnchorPoint(Point(0, 0));
    camera_.setInitialPosition();
    scheduleMember("calculateActiveGameTime", &GameLayer::calculateActiveGameTime,
                   kActiveTimeInterval);
    // With validPosition_ true, the first putBackItemToValidPosition returns at once and has
    // nothing to move back.
    selectedObject_.reset();
    validPosition_ = true;
    // Hands the profile only a weak reference, so that registration does not own the layer.
    std::weak_ptr<GameLayer> weak = std::static_pointer_cast<GameLayer>(shared_from_this());
    GameProfile::callOnRebuild(weak);
    gDidFinishLoad = true;
}

void GameLayer::initWithExistingSaveGame(GameState& state) {
    store_ = firstStore(state);
    if (!store_) return;
    setFloors(levelsOf(*store_));
    if (floors_.empty()) return;
    gameLevel_ = floors_.front();
    // The first floor is shown at z 1; floors attached later by a floor switch go in at z 0.
    addFloor(gameLevel_, 1);
    auto spawn = SpawnEngine::get();
    // Spawn points are emptied before those of the shown floor are collected.
    spawn->clear();
    spawn->collectSpawnPointsOnLevel(gameLevel_);
    // With blocked doors, every floor's earnings are credited at once with a popup. Otherwise the
    // containers change state and the shown floor's clock restarts.
    if (gameLevel_->checkForBlockedDoors()) {
        updateEarningsWithPopup(true);
    } else {
        changeContainersState();
        // No customer could come in while every door was blocked, so the floor on screen
        // earned nothing until now; from here on it earns through its live customers. Its
        // time starts now, so that a booking after the doors open again cannot credit the
        // time it spends on screen a second time.
        gameLevel_->refreshLastEarningsTime();
    }
    ActivePlay::scheduleCoinGift(*this, state);
    GameServices::get().social().checkForNeededHelpOrInvitations();
    NotificationCenter::defaultCenter().postNotificationName(kOpenedSavedGame);
}

void GameLayer::initWithNewSaveGame(GameState& state) {
    store_ = firstStore(state);
    if (!store_) return;
    // A new game buys the first store before its floors are read.
    store_->buy();
    // Which floors customers can reach is worked out when a save loads; a store bought now
    // needs it too, or its ground floor would never earn while away.
    store_->checkFloorAvailability();
    setFloors(levelsOf(*store_));
    auto& defaults = UserDefaults::standard();
    // The fashion show seed comes from the current clock, and the theme number starts again at 0.
    defaults.setIntegerForKey(static_cast<std::int64_t>(Clock::now()), "fashionShowSeed");
    defaults.setIntegerForKey(0, "currentFashionShowThemeNumber");
    if (floors_.empty()) return;
    gameLevel_ = floors_.front();
    // The ground floor is unlocked for a new game; the tutorial then starts and the coin gift is
    // skipped.
    gameLevel_->unlock();
    addFloor(gameLevel_, 1);
    SpawnEngine::get()->collectSpawnPointsOnLevel(gameLevel_);
    TutorialManager::sharedTutorialManager().startTutorial();
    ActivePlay::newGameSkipsCoinGift();
}

void GameLayer::addFloor(const std::shared_ptr<Level>& level, int z) {
    addChild(level, z, kLevelTag);
}

// --- Stores and floors ----------------------------------------------------------------------

void GameLayer::setStoreWithId(int storeId) {
    // Deselecting first puts a red object back while the old floor is still current. On an unknown
    // id the method logs and stops, with the selection and mode already reset.
    deselectObject();
    setGameMode(0);
    auto state = GameState::get();
    auto store = state ? state->getStoreWithId(storeId) : nullptr;
    if (!store) {
        log("GameLayer: no store with id " + std::to_string(storeId));
        return;
    }
    store_ = store;
    setFloors(levelsOf(*store_));
    if (!floors_.empty()) setLevelPreserveState(floors_.front(), false);
    camera_.setInitialPosition();
    // Switching stores credits every floor's earnings, with a popup when the sum is positive.
    updateEarningsWithPopup(true);
}

void GameLayer::setFloors(std::vector<std::shared_ptr<Level>> floors) {
    floors_ = std::move(floors);
    // The store part's elevators, stairs and expansion reach across the floors shown.
    FloorStack::played().setFloors(floors_);
}

// Reads the attached child by tag rather than gameLevel_. During a floor switch the old floor is
// detached before the new one is added.
std::shared_ptr<Level> GameLayer::getLevel() const {
    return std::dynamic_pointer_cast<Level>(getChildByTag(kLevelTag));
}

void GameLayer::setLevelPreserveState(const std::shared_ptr<Level>& level, bool preserveState) {
    // A null floor or the floor already shown changes nothing.
    if (!level || level == gameLevel_) return;
    camera_.startFloorSwitch();
    deselectObject();
    // With no current floor the target's own floor is used, so the glide distance is 0.
    const int oldFloor = gameLevel_ ? gameLevel_->floor() : level->floor();
    const int mode = gameMode_;
    auto newObject = theNewObject_;
    auto merchandise = merch_.selectedMerchandise();
    const int tileDesign = tileDesign_, wallDesign = wallDesign_;
    // setGameMode(0) clears the waiting object, goods and designs, which is why they are copied
    // just above.
    setGameMode(0);
    if (gameLevel_) {
        SpawnEngine::get()->clear();
        gameLevel_->refreshLastEarningsTime();
        // Detached with false so the floor object stays intact and can be shown again; its
        // earnings time is refreshed first.
        removeChild(gameLevel_.get(), false);
    }
    gameLevel_ = level;
    addFloor(level, 0);
    // Obstacle checking restarts for the floor just attached.
    checkForObstaclesAfterEditExit();
    if (preserveState) {
        // gameMode_ is restored before setGameMode(mode), so the tints and the goods placement are
        // applied again on the new floor.
        gameMode_ = mode;
        tileDesign_ = tileDesign;
        wallDesign_ = wallDesign;
        theNewObject_ = newObject;
        merch_.setSelectedMerchandise(merchandise);
        setGameMode(mode);
    }
    SpawnEngine::get()->collectSpawnPointsOnLevel(level);
    // Moving from floor 2 to floor 0 glides by 2; moving up gives a negative value.
    camera_.glideToFloorChange(oldFloor - level->floor());
}

std::shared_ptr<Level> GameLayer::getUpperLevel() const {
    if (!gameLevel_) return nullptr;
    // Indexes floors_ by floor number plus one. On floor 2 of three floors, n is 3, past the end,
    // so the result is null.
    const std::size_t n = std::size_t(gameLevel_->floor()) + 1;
    return n < floors_.size() ? floors_[n] : nullptr;
}

std::shared_ptr<Level> GameLayer::getLowerLevel() const {
    if (!gameLevel_) return nullptr;
    const int n = gameLevel_->floor();
    // Floor 0 has no floor below and gets null.
    return n >= 1 && std::size_t(n - 1) < floors_.size() ? floors_[std::size_t(n - 1)] : nullptr;
}

// Searches by floor number and keeps the current mode across the switch; returns false when no
// floor has that number.
bool GameLayer::changeToFloor(int floor) {
    for (const auto& level : floors_) {
        if (level->floor() == floor) {
            setLevelPreserveState(level, true);
            return true;
        }
    }
    return false;
}

// The first locked floor in floors_ order, or null when all are unlocked.
std::shared_ptr<Level> GameLayer::lowestLockedFloor() const {
    for (const auto& level : floors_) {
        if (!level->isUnlocked()) return level;
    }
    return nullptr;
}

GameLayer::FloorPurchase GameLayer::buyFloor(const std::shared_ptr<Level>& floor) {
    auto state = GameState::get();
    if (!state || !store_ || !floor) return FloorPurchase::NotForSale;
    // Only a locked floor of this store that is the lowest locked one can be bought; a stale
    // request is logged and refused.
    if (std::find(floors_.begin(), floors_.end(), floor) == floors_.end() || floor->isUnlocked() ||
        floor != lowestLockedFloor()) {
        log("GameLayer: floor " + std::to_string(floor->floor()) +
            " is no longer for sale; nothing bought");
        return FloorPurchase::NotForSale;
    }
    const int index = floor->floor();
    const float gems = StoreObject::floorPriceGems(index);
    const float coins = StoreObject::floorPriceCoins(index);
    // A zero price skips its check. Gems are tested before coins, so a player short of both gets
    // NotEnoughGems.
    if (gems != 0 && gems > float(state->playerGems())) return FloorPurchase::NotEnoughGems;
    if (coins != 0 && coins > float(state->playerMoney())) return FloorPurchase::NotEnoughCoins;
    floor->unlock();
    state->purchaseFloorInStore(index, *store_);
    SoundEngine::playCashReg();
    return FloorPurchase::Bought;
}

void GameLayer::unlockUpperFloor(const std::shared_ptr<Level>& floor) {
    const auto result = buyFloor(floor);
    // Bought and NotForSale end here quietly; only a shortage asks the player and closes the shop,
    // naming the missing currency.
    if (result != FloorPurchase::NotEnoughGems && result != FloorPurchase::NotEnoughCoins) return;
    // A floor is a big purchase: the player is asked before the purchase list opens, as in
    // the floor menu.
    PlayHud::askToBuy(result == FloorPurchase::NotEnoughGems);
    hideNewObject();
    removeNewObject();
    PlayHud::closeShop();
}

void GameLayer::cancelUnlockingFloor() {
    hideNewObject();
    removeNewObject();
    PlayHud::closeShop();
}

// --- Obstacle check -------------------------------------------------------------------------

void GameLayer::checkForObstaclesAfterEditExit() {
    // No obstacle checks run during the tutorial.
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return;
    // The shop starts the check as it slides away, before edit mode ends and works out again
    // which floors customers reach: the first look at the floor above must not read the marks
    // from before the stairs or elevator just bought.
    if (store_) store_->checkFloorAvailability();
    obstacleCheck_.restart();
    // A new start also starts the quarter-second count afresh.
    unschedule("obstacleScheduler");
    scheduleMember("obstacleScheduler", &GameLayer::obstacleScheduler, ObstacleCheck::kTickSeconds);
}

void GameLayer::obstacleScheduler(float) {
    auto level = gameLevel_;
    auto upper = getUpperLevel();
    // Runs while tick() returns true; with no current floor it stops at once. Tips appear at 240
    // by 160 points, scaled to the screen.
    const bool goesOn =
        level && obstacleCheck_.tick(*level, upper.get(), [](const std::string& text) {
            const float h = ScreenProfile::getHorizontalScaleFactor();
            const float v = ScreenProfile::getVerticalScaleFactor();
            PlayHud::toolTip(text, Point(240 * h, 160 * v), true);
        });
    if (!goesOn) unschedule("obstacleScheduler");
}

// --- Earnings -------------------------------------------------------------------------------

int GameLayer::calculateEarnings() {
    int sum = 0;
    bool clockWentBack = false;
    for (const auto& level : floors_) {
        auto result = FloorEarnings::calculateEarningsAndResolve(*level, true);
        if (result.clockWentBack) clockWentBack = true;
        // A negative result is not subtracted, and one clock warning covers every floor that saw
        // the clock go back.
        if (result.coins >= 0) sum += result.coins;
    }
    if (clockWentBack) {
        PlayHud::message("Clock change!",
                         "I'm disappointed you have been overworking the game by changing your "
                         "clock. Be careful or you can lose your store!");
    }
    return sum;
}

void GameLayer::updateEarningsWithPopup(bool popup) {
    const int sum = calculateEarnings();
    auto state = GameState::get();
    // A zero sum leaves the money alone, and the popup shows only for a positive sum.
    if (state && sum != 0) state->setPlayerMoney(state->playerMoney() + sum);
    PlayHud::updateReputation();
    if (popup && sum > 0) PlayHud::displayUpdateEarnings(sum);
}

void GameLayer::updateOtherFloorEarnings() {
    // Nothing is credited while editing. The shown floor is skipped because it earns through its
    // live customers, and its clock is refreshed instead.
    if (isEditing()) return;
    int sum = 0;
    for (const auto& level : floors_) {
        if (level == gameLevel_) continue;
        auto result = FloorEarnings::calculateEarningsAndResolve(*level, true);
        if (result.coins > 0) sum += result.coins;
    }
    if (gameLevel_) gameLevel_->refreshLastEarningsTime();
    auto state = GameState::get();
    if (state && sum != 0) state->setPlayerMoney(state->playerMoney() + sum);
    PlayHud::updateReputation();
}

void GameLayer::changeContainersState() {
    for (const auto& level : floors_) {
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (auto container = std::dynamic_pointer_cast<Container>(item)) {
                container->changeState();
            }
        }
    }
}

void GameLayer::calculateActiveGameTime(float dt) {
    auto state = GameState::get();
    // Runs every kActiveTimeInterval; the other floors are credited only on ticks where
    // ActivePlay::tick returns true.
    if (state && ActivePlay::tick(*state, dt)) updateOtherFloorEarnings();
}

// --- The sale, textures, hints --------------------------------------------------------------

void GameLayer::saleStarted() {
    // Stopping the tagged action first lets a second sale restart the timer instead of leaving two
    // endings pending.
    stopActionByTag(kSaleActionTag);
    auto sequence = Sequence::create(
        {DelayTime::create(kSaleSeconds), CallFunc::create(weakCall(&GameLayer::saleEnded))});
    sequence->setTag(kSaleActionTag);
    runAction(sequence);
    PlayHud::message("Sale Has Started!",
                     "You just started a sale. All prices are 50% lower but you have twice as "
                     "much customers for 3 minutes.\n\nHurry up!!!!");
    log("Device vibrates: the sale started");
}

void GameLayer::saleEnded() {
    // Also runs when called directly: the multiplier returns to 1 and any pending ending is
    // stopped.
    AppStatus::current().saleMultiplier = 1.0f;
    stopSaleAction();
    PlayHud::message("Sale Has Ended",
                     "Your recent sale has ended. Everything is back to normal now, but check "
                     "it out!\n\nYour reputation has risen quickly!!");
    log("Device vibrates: the sale ended");
}

void GameLayer::stopSaleAction() {
    stopActionByTag(kSaleActionTag);
}

void GameLayer::reloadWallAndTileTextures() {
    // Both textures are dropped from the cache before the floors reload, so each floor reads them
    // again.
    TextureCache::get().removeTextureForKey("wallpaper.pvr.ccz");
    TextureCache::get().removeTextureForKey("tiles.pvr.ccz");
    for (const auto& level : floors_) level->reloadWallAndTileTextures();
}

void GameLayer::showSocialNotification() {
    // The hint and arrow are placed from the right edge of the screen and scaled like the other
    // tips.
    const Size win = ScreenProfile::pointSize();
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    // The social button is drawn teal (content/assets.manifest): the hint names it so.
    PlayHud::toolTip(
        "Check out your friends and visit their store. Invite new friends and like their "
        "boutiques. Follow the teal button on the top.",
        Point(win.width - 240 * H, 180 * V), true);
    PlayHud::showFlipedArrowAtPosition(Point(win.width - 61 * H, 255 * V));
}

}  // namespace boutique
