// Buying and placing new objects in the store view: an object chosen in the shop waits off
// the floor until the player taps where it should stand, finds a free place near that tile,
// follows the finger, and is paid for only when the player taps it (or its bubble) again.
// Floor-tile and wallpaper designs are tried and bought one tile or wall piece at a time.

#include "game/play/GameLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/Touch.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MachineLimit.h"
#include "game/data/StoreObject.h"
#include "game/data/TileWallObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/Achievments.h"
#include "game/play/PlayHud.h"
#include "game/play/RewardItem.h"
#include "game/play/TutorialManager.h"
#include "game/store/Elevator.h"
#include "game/store/FashionShowVenue.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Pet.h"
#include "game/store/Stairs.h"

namespace boutique {

namespace {
// Achievement counters of the objects bought.
constexpr int kAchievementPerfumeMachine = 4;
constexpr int kAchievementGift = 5;
constexpr int kAchievementMachine = 6;
constexpr int kAchievementFreshenerOrPet = 7;
constexpr int kAchievementElevator = 8;
constexpr int kAchievementCatwalk = 13;
constexpr int kAchievementPerfumeStand = 14;

// Formats up to one int, one string and a second int into a 256-byte buffer; snprintf cuts text
// longer than 255 characters, and arguments the format never names are ignored, so a format with a
// single %d works here.
std::string formatted(const char* format, int a, const char* b = "", int c = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}
}  // namespace

// --- Starting ---------------------------------------------------------------------------

void GameLayer::takeAsNewObject(const std::shared_ptr<ItemObject>& record, bool wall) {
    // An object still waiting was never paid for: it leaves the floor before the next one.
    hideNewObject();
    // hideNewObject takes the waiting object off the floor; removeNewObject drops it and sets edit
    // mode, which the setGameMode call at the end replaces once a new object is built.
    removeNewObject();
    // With no record the layer stays in edit mode with nothing in hand.
    if (!record) return;
    auto object = ItemClasses::createWithClassNameAndId(record->className(), record->objectId());
    // An unknown class name builds no object: the shop's choice goes no further than a log line,
    // and the mode stays edit.
    if (!object) {
        log("GameLayer: refused to place item " + std::to_string(record->objectId()) +
            " of unknown kind \"" + record->className() + "\"");
        return;
    }
    objectToBuy_ = record;
    // These defaults are for a shop purchase; putStoredItem overwrites both right after this call
    // returns.
    fromStorage_ = false;
    orderIndex_ = 0;
    // Marks the object as being placed until removeNewObject clears the mark.
    object->setBeingPlaced(true);
    theNewObject_ = object;
    tileDesign_ = 0;
    wallDesign_ = 0;
    deselectObject();
    // A wall item reaches wall mode even through putNewItem, because its kind alone is enough.
    const bool onWall = wall || object->isKindOf(ObjectKind::WallItem);
    setGameMode(onWall ? kModeNewWallItem : kModeNewItem);
}

void GameLayer::putNewItem(const std::shared_ptr<ItemObject>& record) {
    takeAsNewObject(record, false);
}

void GameLayer::putWallItem(const std::shared_ptr<ItemObject>& record) {
    takeAsNewObject(record, true);
}

// Builds the object as a new item, then marks it as taken from storage, so confirmBuy removes
// storage entry `orderIndex` instead of charging for it.
void GameLayer::putStoredItem(const std::shared_ptr<ItemObject>& record, int orderIndex) {
    putNewItem(record);
    // If no object could be built, the storage flags are not set.
    if (!theNewObject_) return;
    fromStorage_ = true;
    orderIndex_ = orderIndex;
    // A catwalk out of storage waits half its period for its next show.
    if (auto venue = std::dynamic_pointer_cast<FashionShowVenue>(theNewObject_)) {
        venue->placeFromStorage();
    }
}

// No object is held while trying a floor design; (-1, -1) marks no preview, so the first tap on a
// tile only shows the design and a second tap on that same tile buys it.
void GameLayer::setChangingTile(const std::shared_ptr<TileWallObject>& record) {
    if (!record) return;
    hideNewObject();
    theNewObject_.reset();
    tileDesign_ = record->objectId();
    wallDesign_ = 0;
    deselectObject();
    setGameMode(kModeChangeTile);
    objectToBuy_ = record;
    fromStorage_ = false;
    previewedTile_ = Point(-1, -1);
}

// changeWall returns on a negative index before comparing, so -1 never matches a tapped wall and
// the first tap always previews.
void GameLayer::setChangingWall(const std::shared_ptr<TileWallObject>& record) {
    if (!record) return;
    hideNewObject();
    theNewObject_.reset();
    wallDesign_ = record->objectId();
    tileDesign_ = 0;
    deselectObject();
    setGameMode(kModeChangeWall);
    objectToBuy_ = record;
    fromStorage_ = false;
    previewedWall_ = -1;
}

// After a content update, the thing being bought is looked up again. A record still offered, or a
// stored item that still has a record, is kept in its new form; anything else is dropped.
void GameLayer::catalogueRebuilt() {
    if (!objectToBuy_) return;
    auto now = GameProfile::get().getRecordNow(*objectToBuy_);
    // An object out of storage is the player's own: it needs a record, not an offer.
    if (now.offered || (fromStorage_ && now.record)) {
        objectToBuy_ = std::move(now.record);
        return;
    }
    const int id = objectToBuy_->objectId();
    objectToBuy_.reset();
    // Only a purchase in progress has something on screen to undo; in other modes the record is
    // simply forgotten.
    const bool waiting = gameMode_ == kModeNewItem || gameMode_ == kModeNewWallItem ||
                         gameMode_ == kModeChangeTile || gameMode_ == kModeChangeWall;
    if (!waiting) return;
    log(stringWithFormat(fromStorage_ ? "GameLayer: item %d is no longer in the catalogue after "
                                        "the content update; it stays in storage"
                                      : "GameLayer: entry %d is no longer offered after the "
                                        "content update; it is not bought",
                         id));
    hideNewObject();
    removeNewObject();
    previewedTile_ = Point(-1, -1);
    previewedWall_ = -1;
}

// --- Taps -------------------------------------------------------------------------------

void GameLayer::changeTile(const Touch& touch) {
    if (!gameLevel_) return;
    // Example: a tap on tile (3,4) shows the design there with a Buy bubble; a second tap on (3,4)
    // buys it, while a tap on (5,1) moves the preview there instead.
    const Point tile =
        gameLevel_->geometry().transformTileSpaceToTile(camera_.touchToGamePoint(touch));
    if (!gameLevel_->placement().isInMap(tile)) return;
    if (tile == previewedTile_) {
        // confirmBuy reads previewedTile_, so the preview is cleared only after it returns.
        confirmBuy();
        previewedTile_ = Point(-1, -1);
        return;
    }
    gameLevel_->showTileAtTile(tileDesign_, tile);
    // The bubble stands half a tile height from the tile's point in tile space.
    const Point at = gameLevel_->geometry().transformTileToTileSpace(tile) +
                     Point(0, gameLevel_->tileSize().height / 2);
    PlayHud::showTapBubble(PlayHud::Bubble::Buy, camera_.gamePointToScreen(at));
    previewedTile_ = tile;
}

void GameLayer::changeWall(const Touch& touch) {
    if (!gameLevel_) return;
    // Negative when the touch is on no wall; such taps are ignored.
    const int wall = gameLevel_->geometry().getWallIndexAtPoint(camera_.touchToGamePoint(touch));
    if (wall < 0) return;
    if (wall == previewedWall_) {
        confirmBuy();
        previewedWall_ = -1;
        return;
    }
    gameLevel_->showWallAtIndex(wallDesign_, wall);
    const Point at =
        gameLevel_->geometry().getPositionOfWall(wall) + Point(0, gameLevel_->tileSize().height);
    PlayHud::showTapBubble(PlayHud::Bubble::Buy, camera_.gamePointToScreen(at));
    previewedWall_ = wall;
}

void GameLayer::newItemTap(const std::shared_ptr<Item>& item, const Touch& touch) {
    if (!gameLevel_) return;
    // A tap on the waiting object buys it only while its last placement found room; otherwise the
    // tap moves it.
    if (item && item == theNewObject_) {
        if (validPosition_) confirmBuy();
        return;
    }
    // theNewObject_ is dereferenced here, so this path needs an object in hand.
    if (theNewObject_->isKindOf(ObjectKind::Stairs)) {
        auto upper = getUpperLevel();
        // Stairs need a floor above; with none, the player is told, the mode returns to normal and
        // the shop closes.
        if (!upper) {
            PlayHud::message("Error",
                             "You cannot place stairs on this floor, no more upper floors "
                             "available.");
            setGameMode(kModeNormal);
            PlayHud::closeShop();
            return;
        }
        // A locked floor above triggers a question, but the answer comes later: the stairs are
        // still placed below, and confirmBuy refuses them until that floor is unlocked.
        if (!upper->isUnlocked()) {
            const int next = upper->floor();
            // The gem price comes back as a float and is cut to an int for the text; a price of
            // zero or less makes the question offer coins instead.
            const float gems = StoreObject::floorPriceGems(next);
            const std::string text =
                gems > 0 ? formatted(
                               "To place stairs, you have to unlock a new floor first. Do "
                               "you want to unlock new floor for %d gems?",
                               int(gems))
                         : formatted(
                               "To place stairs, you have to unlock a new floor first. Do "
                               "you want to unlock new floor for %d coins?",
                               int(StoreObject::floorPriceCoins(next)));
            // Weak pointers let the answer do nothing if the layer or the offered floor is gone by
            // then.
            std::weak_ptr<GameLayer> self = std::static_pointer_cast<GameLayer>(shared_from_this());
            PlayHud::question(
                "Floor locked", text,
                [self, offered = std::weak_ptr<Level>(upper)] {
                    // Yes buys the floor the question named, whatever is shown by then.
                    auto layer = self.lock();
                    if (auto floor = offered.lock(); layer && floor) layer->unlockUpperFloor(floor);
                },
                [self] {
                    if (auto layer = self.lock()) layer->cancelUnlockingFloor();
                });
        }
    }
    placeNewItemOnLevel(touch);
}

void GameLayer::newWallItemTap(const std::shared_ptr<Item>& item, const Touch& touch) {
    if (item && item == theNewObject_) {
        if (newWallItemStandsValidly()) confirmBuy();
    } else if (!item) {
        // A tap on empty space moves the wall item there; a tap on another item takes it off the
        // wall and keeps it in hand.
        placeWallItemOnLevel(touch);
    } else {
        hideNewObject();
    }
}

// --- Placing ----------------------------------------------------------------------------

void GameLayer::placeNewItemOnLevel(const Touch& touch) {
    if (!gameLevel_ || !theNewObject_) return;
    const Point tile =
        gameLevel_->geometry().transformTileSpaceToTile(camera_.touchToGamePoint(touch));
    // Taken off the floor first; a tap outside the map leaves it off the floor.
    hideNewObject();
    if (!gameLevel_->placement().isInMap(tile)) return;
    // The object is selected wherever it lands, but the bubble appears only where it fits.
    if (findPlaceForItemOnTile(theNewObject_, tile)) showTapBubbleAbove(*theNewObject_);
    selectObject(theNewObject_);
}

bool GameLayer::findPlaceForItemOnTile(const std::shared_ptr<Item>& object, Point tile) {
    if (!object || !gameLevel_) return false;
    Level& level = *gameLevel_;
    bool found = false;
    Point place = tile;
    // Searches two directions, the remembered one first and then the other (mod 2). For each
    // direction, it tries anchor tiles up to width-1 and height-1 back from the tapped tile, so
    // the footprint still covers the tap. Example: a 2x3 object tapped on (5,5) tries (5,5),
    // (5,4), (5,3), (4,5), (4,4), (4,3). The first anchor that fits wins.
    int direction = defaultDirection_;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        direction = (defaultDirection_ + pass) % 2;
        object->setDirection(direction);
        // The footprint sizes are read after the direction is set on each pass.
        for (int i = 0; i < object->tile_width_X() && !found; ++i) {
            for (int j = 0; j < object->tile_height_Y() && !found; ++j) {
                const Point candidate(tile.x - float(i), tile.y - float(j));
                if (object->canPositionToLevelOnTile(level, candidate)) {
                    found = true;
                    place = candidate;
                }
            }
        }
    }
    if (found) {
        validPosition_ = true;
        // A fit makes its direction the default for the next search.
        defaultDirection_ = direction;
    } else {
        // No fit: the object still goes on the tapped tile in the default direction, so it follows
        // the finger, but it is marked invalid and confirmBuy refuses it.
        validPosition_ = false;
        direction = defaultDirection_;
        object->setDirection(direction);
    }
    level.addItemToTileWithDirection(object, place, direction);
    // An elevator is added to every floor, and stairs get their upper part on the floor above, if
    // there is one.
    if (auto elevator = std::dynamic_pointer_cast<Elevator>(object)) {
        elevator->addToLevels(floors_);
    } else if (auto stairs = std::dynamic_pointer_cast<Stairs>(object)) {
        if (auto upper = getUpperLevel()) stairs->addUpPartToLevel(*upper);
    }
    return found;
}

void GameLayer::placeWallItemOnLevel(const Touch& touch) {
    if (!gameLevel_ || !theNewObject_) return;
    Level& level = *gameLevel_;
    // The class name must match exactly; doors are only sold for floor 0.
    if (theNewObject_->className() == "Doors" && level.floor() != 0) {
        PlayHud::message("Doors", "You can only buy doors on ground floor.");
        return;
    }
    const Point p = camera_.touchToGamePoint(touch);
    Point tile = level.geometry().transformTileSpaceToTile(p);
    // The wall a tap is nearest to decides the facing. Example: tiles 64 wide on a map 20 high
    // give a middle at x = 640; a tap at x = 600 faces direction 1, and one at x = 700 faces
    // direction 0.
    const float middle = level.tileSize().width * level.mapSize().height / 2;
    const int direction = p.x <= middle ? 1 : 0;
    theNewObject_->setDirection(direction);
    const int wall = level.geometry().getWallIndexAtPoint(p);
    // A tap on a wall anchors the item at that wall's tile; otherwise the tapped floor tile is
    // used.
    if (wall >= 0) tile = level.wallIdToTile(wall);
    hideNewObject();
    const Size size(float(theNewObject_->tile_width_X()), float(theNewObject_->tile_height_Y()));
    // Where the item cannot hang, it stays off the wall after hideNewObject.
    if (!level.placement().canPositionWallItemToPointWithSizeAndDirection(*theNewObject_, tile,
                                                                          size, direction)) {
        return;
    }
    level.addItemToTileWithDirection(theNewObject_, tile, direction);
    validPosition_ = true;
    selectObject(theNewObject_);
    showTapBubbleAbove(*theNewObject_);
}

void GameLayer::hideNewObject() {
    if (!theNewObject_) return;
    PlayHud::hideTapToBuy();
    // The remove queue of every floor is flushed, not just the current one's, because an elevator
    // may stand on all of them.
    theNewObject_->removeFromLevel();
    for (const auto& level : floors_) level->flushRemoveQueue();
}

void GameLayer::removeNewObject() {
    deselectObject();
    // Forgotten first, so that entering edit mode leaves it where it stands, now a part of
    // the floor.
    if (theNewObject_) theNewObject_->setBeingPlaced(false);
    theNewObject_.reset();
    setGameMode(kModeEdit);
    PlayHud::hideTapToBuy();
}

void GameLayer::showTapBubbleAbove(const Item& object) {
    if (!gameLevel_) return;
    const Point at = object.getPosition() + Point(0, gameLevel_->tileSize().height);
    // Storage items show Place, sellers show Hire, and everything else shows Buy; the bubble sits
    // one tile height from the object's position.
    const PlayHud::Bubble kind = fromStorage_                          ? PlayHud::Bubble::Place
                                 : object.isKindOf(ObjectKind::Seller) ? PlayHud::Bubble::Hire
                                                                       : PlayHud::Bubble::Buy;
    PlayHud::showTapBubble(kind, camera_.gamePointToScreen(at));
}

bool GameLayer::newWallItemStandsValidly() const {
    // Valid only while the item hangs on the floor now shown, its last placement succeeded, and it
    // still fits at its current tile, size and direction.
    if (!theNewObject_ || !gameLevel_ || theNewObject_->getLevel() != gameLevel_.get()) {
        return false;
    }
    const Item& object = *theNewObject_;
    return validPosition_ && gameLevel_->placement().canPositionWallItemToPointWithSizeAndDirection(
                                 object, object.tilePosition(),
                                 Size(float(object.tile_width_X()), float(object.tile_height_Y())),
                                 object.currentDir());
}

// --- The purchase -----------------------------------------------------------------------

void GameLayer::showPriceFlyUp(Point floorPoint) {
    // Both prices are passed on; objectToBuy_ must be set by the caller.
    PlayHud::priceFlyUp(camera_.gamePointToScreen(floorPoint), objectToBuy_->priceCoins(),
                        objectToBuy_->priceGems());
}

bool GameLayer::canPayForObjectToBuy() {
    auto state = GameState::get();
    if (!state || !objectToBuy_) return false;
    // Gems are checked first, so only one shortage is reported. A price of zero or less is never
    // checked. Example: 0 gems and 500 coins with 300 coins on hand reports a coin shortage.
    const int gems = objectToBuy_->priceGems();
    const int coins = objectToBuy_->priceCoins();
    if (gems > 0 && gems > state->playerGems()) {
        log("GameLayer: not enough gems for item " + std::to_string(objectToBuy_->objectId()));
        PlayHud::notEnough(true);
        return false;
    }
    if (coins > 0 && coins > state->playerMoney()) {
        log("GameLayer: not enough coins for item " + std::to_string(objectToBuy_->objectId()));
        PlayHud::notEnough(false);
        return false;
    }
    return true;
}

void GameLayer::confirmBuy() {
    auto state = GameState::get();
    if (!state || !gameLevel_ || !objectToBuy_) return;
    Level& level = *gameLevel_;
    const auto record = objectToBuy_;
    state->reportItemBoughtAfterPurchase(record->objectId());
    const int coins = record->priceCoins();
    const int gems = record->priceGems();

    if (gameMode_ == kModeChangeWall || gameMode_ == kModeChangeTile) {
        const bool wall = gameMode_ == kModeChangeWall;
        // Nothing is bought without a previewed wall or an in-map previewed tile.
        if (wall ? previewedWall_ < 0 : !level.placement().isInMap(previewedTile_)) return;
        const int hanging =
            wall ? level.getWallIdAtIndex(previewedWall_) : level.getTileIdforTile(previewedTile_);
        // If the design is already there, the preview ends and nothing is paid.
        if (hanging == record->objectId()) {
            // The same design again: nothing to pay for.
            wall ? level.setShowAddingWall(false) : level.setShowAddingTile(false);
            PlayHud::hideTapToBuy();
            return;
        }
        if (!canPayForObjectToBuy()) return;
        showPriceFlyUp(wall ? level.geometry().getPositionOfWall(previewedWall_)
                            : level.geometry().transformTileToTileSpace(previewedTile_));
        state->purchase(*record, TutorialManager::sharedTutorialManager().isInTutorial());
        SoundEngine::playCashReg();
        if (wall) {
            level.setWallIdForWall(record->objectId(), previewedWall_);
        } else {
            level.setTileIdForTile(record->objectId(), previewedTile_);
        }
        // If what is left cannot pay for the same design again, the player is sent to edit mode.
        // Example: a 100-coin tile bought with 150 coins leaves 50, which is less than 100.
        if (state->playerMoney() < coins || state->playerGems() < gems) {
            setGameMode(kModeEdit);
            PlayHud::notEnoughMoney();
        }
        wall ? level.setShowAddingWall(false) : level.setShowAddingTile(false);
    } else if (gameMode_ == kModeNewItem || gameMode_ == kModeNewWallItem) {
        const auto object = theNewObject_;
        // The object must stand on the floor now shown.
        if (!object || object->getLevel() != &level) return;
        // Never bought nor let go where it may not stand.
        if (!validPosition_) return;
        if (gameMode_ == kModeNewWallItem && !newWallItemStandsValidly()) return;
        if (object->isKindOf(ObjectKind::Stairs)) {
            auto upper = getUpperLevel();
            if (!upper || !upper->isUnlocked()) return;
        }
        // The price is asked again now: what the shop showed may no longer be affordable.
        if (!fromStorage_ && !canPayForObjectToBuy()) return;
        auto item = std::dynamic_pointer_cast<ItemObject>(record);
        // A floor keeps the strongest freshener bonuses through max, so a weaker second freshener
        // does not lower them.
        if (object->isKindOf(ObjectKind::AirFreshener) && item) {
            level.airFreshener().present = true;
            level.airFreshener().buyChanceAdd =
                std::max(level.airFreshener().buyChanceAdd, item->airFreshenerBuyChanceAdd());
            level.airFreshener().tryChanceAdd =
                std::max(level.airFreshener().tryChanceAdd, item->airFreshenerTryChanceAdd());
        } else if (object->isKindOf(ObjectKind::Machine) && store_) {
            // Machines are counted per object id. At the limit, the player is told, the shop
            // closes and nothing is bought; otherwise the copied counts get this machine added and
            // are written back.
            auto counts = store_->machinesInStore();
            const auto found = counts.find(object->objectId());
            const int limit = state->maxMachinesInStore();
            if (MachineLimit::reached(found == counts.end() ? 0 : found->second, limit)) {
                PlayHud::message(
                    MachineLimit::kTitle,
                    MachineLimit::message(limit, state->nextLevelForMachinesIncrease()));
                PlayHud::closeShop();
                return;
            }
            counts[object->objectId()] = found == counts.end() ? 1 : found->second + 1;
            store_->setMachinesInStore(std::move(counts));
        } else if (object->isKindOf(ObjectKind::Cashier) && item && item->saleBoost() != 0) {
            state->saleBoost += item->saleBoost();
        }

        // A stored item leaves storage at its recorded index, if that index is still in range; it
        // has no price fly-up, achievement or payment.
        if (fromStorage_) {
            if (orderIndex_ >= 0 && std::size_t(orderIndex_) < state->inventory.storage.size()) {
                state->removeFromStorage(std::size_t(orderIndex_));
            }
        } else {
            // The price flies up from two tile heights above the object.
            showPriceFlyUp(object->getPosition() + Point(0, 2 * level.tileSize().height));
            if (object->isKindOf(ObjectKind::Machine)) {
                auto machine = object->getItemObject();
                Achievments::updateAchievement(machine &&
                                                       machine->merchClass() == kMerchClassPerfume
                                                   ? kAchievementPerfumeMachine
                                                   : kAchievementMachine);
            } else if (object->isKindOf(ObjectKind::Gift)) {
                Achievments::updateAchievement(kAchievementGift);
                if (item && item->category() == "box") {
                    GameProfile::get().reportBuyMysteryBox(item->giftSize());
                }
            } else if (object->isKindOf(ObjectKind::AirFreshener) ||
                       object->isKindOf(ObjectKind::Pet)) {
                Achievments::updateAchievement(kAchievementFreshenerOrPet);
                if (auto pet = std::dynamic_pointer_cast<Pet>(object)) {
                    // A new pet can be cuddled at once.
                    pet->setNextCuddle(Clock::now());
                }
            } else if (object->isKindOf(ObjectKind::Elevator)) {
                Achievments::updateAchievement(kAchievementElevator);
            } else if (object->isKindOf(ObjectKind::Catwalk)) {
                Achievments::updateAchievement(kAchievementCatwalk);
            } else if (object->isKindOf(ObjectKind::PerfumeStand)) {
                Achievments::updateAchievement(kAchievementPerfumeStand);
            }
            state->purchase(*record, TutorialManager::sharedTutorialManager().isInTutorial());
            SoundEngine::playCashReg();
        }
        if (TutorialManager::sharedTutorialManager().isInTutorial()) {
            TutorialManager::sharedTutorialManager().setTutorialTile(object->tilePosition());
        }
        // The facing just used becomes the first direction tried in the next search.
        defaultDirection_ = object->currentDir() % 2;
        // A piece of an open collection may drop next to what was just placed.
        RewardItem::dropRewardItemNearTile(level, object->tilePosition());
        // The object is released: it stays on the floor as bought, and the mode turns to edit.
        removeNewObject();
        if (item && CatalogueWords::equalsIgnoringCase(item->className(), "Gift"))
            PlayHud::closeShop();
    } else {
        return;
    }

    // This shared ending runs after both the design purchase and the object purchase.
    if (record->fbLock()) state->useFBItem(record->objectId());
    PlayHud::hideTapToBuy();
    PlayHud::tutorialBuy();
    state->refreshStoreReputation();
}

}  // namespace boutique
