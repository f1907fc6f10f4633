// The store view's game modes and the floor's share of its touches: which object a touch
// selects, what a tap on an object does in normal play, how a held object follows the finger,
// and how a tap reaches the buying and placing of GameLayer.Buying.cpp. The camera's share
// of the same touches is StoreCamera's.

#include "game/play/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteMenuItem.h"
#include "engine/Touch.h"
#include "foundation/Log.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/StoreObject.h"
#include "game/play/PlayHud.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/Container.h"
#include "game/store/FashionShowVenue.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"
#include "game/store/Pet.h"

namespace boutique {

namespace {
bool is(const Item& item, ObjectKind kind) {
    return item.isKindOf(kind);
}
}  // namespace

// --- Modes ----------------------------------------------------------------------------------

void GameLayer::setGameMode(int mode) {
    // What waits to be bought and the goods being placed stay alive until the change is
    // over, however the floor lets go of them on the way.
    const auto waiting = theNewObject_;
    const auto merchandise = merch_.selectedMerchandise();
    for (const auto& level : floors_) {
        level->setShowAddingTile(false);
        level->setShowAddingWall(false);
    }
    if (mode == kModeNormal || mode == kModeEdit) {
        tileDesign_ = 0;
        wallDesign_ = 0;
        hideNewObject();
        theNewObject_.reset();
        merch_.setSelectedMerchandise(nullptr);
    }
    // The floor's own editing display (customers away) is the shop's to switch
    // (setEditing): a purchase started outside the shop keeps the floor in play.
    if (gameLevel_ && mode >= kModeNormal && mode <= kModeNewWallItem) {
        for (const auto& item : gameLevel_->contents().itemsOnLevel()) {
            const bool faded = mode == kModeChangeTile || mode == kModeChangeWall ||
                               (mode == kModeNewWallItem && !is(*item, ObjectKind::WallItem));
            if (mode != kModeNewWallItem || !is(*item, ObjectKind::WallItem)) {
                item->setTint(faded ? kTintFaded : kTintNone);
            }
            if (auto container = std::dynamic_pointer_cast<Container>(item)) {
                container->hideArrow();
                if (auto goods = container->containedItem()) {
                    goods->setVisible(mode == kModeNormal);
                    if (mode == kModeNormal) goods->setTint(kTintNone);
                }
            }
            if (mode == kModeNormal && is(*item, ObjectKind::Machine)) item->editingModeExit();
        }
        if (mode == kModeNormal && store_) store_->checkFloorAvailability();
    }
    gameMode_ = mode;
    if (mode == kModePlaceMerch && merch_.selectedMerchandise()) {
        merch_.indicatePlaceForMerchandise();
    }
}

void GameLayer::setEditing(bool editing) {
    for (const auto& level : floors_) {
        if (level->editing() != editing) level->setEditing(editing);
    }
    setGameMode(editing ? kModeEdit : kModeNormal);
    deselectObject();
    tileDesign_ = 0;
    wallDesign_ = 0;
    hideNewObject();
    theNewObject_.reset();
    merch_.setSelectedMerchandise(nullptr);
}

// --- Selection ------------------------------------------------------------------------------

void GameLayer::selectObject(const std::shared_ptr<Item>& object) {
    if (!object) return;
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (tutorial.isInTutorial()) {
        const int step = tutorial.state();
        bool taken = object == theNewObject_;
        if (is(*object, ObjectKind::Machine) && (step == TutorialManager::kSelectClothesMachine ||
                                                 step == TutorialManager::kSelectClothesMachine2 ||
                                                 step == TutorialManager::kSelectClothesMachine3)) {
            auto record = object->getItemObject();
            taken = record && record->merchClass() == kMerchClassTops;
            if (taken) tutorial.nextStep();
        }
        if (!taken) return;
    }
    // Selecting the selection again (as a drag does at every step) keeps it where it is.
    releaseSelection(object != selectedObject_.lock());
    selectedObject_ = object;

    if (isEditing()) {
        object->setEditing(true);
        object->setTint(validPosition_ ? kTintValid : kTintInvalid);
        if (gameMode_ == kModeNewItem || gameMode_ == kModeNewWallItem) {
            PlayHud::showBuyButtons();
        } else if (gameMode_ == kModeEdit) {
            PlayHud::showEditButtons(is(*object, ObjectKind::Seller));
        }
        PlayHud::minimizeShop();
        object->setSelected(true);
        return;
    }
    if (gameMode_ != kModeNormal) {
        object->setSelected(true);
        return;
    }
    if (object->applyCollectLike()) {
        deselectObject();
        return;
    }
    if (auto container = std::dynamic_pointer_cast<Container>(object)) {
        if (container->containedItem()) PlayHud::showManageMerchButtons();
        object->setSelected(true);
    } else if (auto machine = std::dynamic_pointer_cast<Machine>(object)) {
        // Only the profile walkthrough's first step keeps an idle machine quiet; a one-shot
        // guide stays active after it was shown and must not.
        const auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
        if (walkthrough.isWalkthroughActive() &&
            walkthrough.state() == WalkthroughManager::kProfileWaitingForMainMenu &&
            machine->currentState() == Machine::kIdle) {
            deselectObject();
            return;
        }
        switch (machine->currentState()) {
            case Machine::kIdle:
                PlayHud::showMachineMenu(*machine);
                break;
            case Machine::kProducing:
            case Machine::kReady:
                PlayHud::showMerchStatusMenu(*machine);
                break;
            case Machine::kBroken:
                machine->startRepairing();
                deselectObject();
                return;
            default:
                break;
        }
        object->setSelected(true);
    } else if (is(*object, ObjectKind::Gift)) {
        auto state = GameState::get();
        if (state && state->canAddToStorage()) {
            auto& profile = GameProfile::get();
            auto record = profile.getItemWithId(object->objectId());
            const int size = record ? record->giftSize() : 0;
            if (record && record->category() == "giftType") {
                auto gift = profile.getRandomGiftOfSize(size);
                PlayHud::showGiftMenu(gift ? gift->objectId() : 0, false, object);
            } else {
                auto box = profile.getMysteryBoxOfSize(size);
                PlayHud::showGiftMenu(box ? box->objectId() : 0, true, object);
            }
            // The gift stays on the floor until its pop-up gave what it holds.
            deselectObject();
        } else {
            PlayHud::message("Storage Full",
                             "Please remove something from storage so your gift can be placed "
                             "there.");
            deselectObject();
        }
    } else if (auto venue = std::dynamic_pointer_cast<FashionShowVenue>(object)) {
        // The show's intro, or the offer to hold it early; either way the catwalk deselects.
        object->setSelected(true);
        venue->goToFashionShow();
    } else if (is(*object, ObjectKind::Stairs)) {
        auto target = object->partType() == 1 ? getLowerLevel() : getUpperLevel();
        if (target) setLevelPreserveState(target, false);
        PlayHud::removeToolTip();
        object->setSelected(true);
    } else if (auto pet = std::dynamic_pointer_cast<Pet>(object)) {
        pet->cuddle();
        object->setSelected(true);
    } else if (is(*object, ObjectKind::Cashier)) {
        PlayHud::openRewardItemsMenu();
        deselectObject();
    } else {
        object->setSelected(true);
    }
}

void GameLayer::deselectObject() {
    releaseSelection(true);
}

void GameLayer::releaseSelection(bool putBack) {
    auto selected = selectedObject_.lock();
    if (!selected) return;
    // An object moved onto another and left red never stays (nor is saved) there, whichever
    // way the selection is dropped: a floor change, the next card bought, a mode change. An
    // object still waiting to be bought has no place to go back to.
    if (putBack && selected != theNewObject_ && !selected->beingPlaced()) {
        putBackItemToValidPosition();
    }
    PlayHud::releaseSelection(selectedObject_);
}

void GameLayer::delayedSelect(float) {
    unschedule("delayedSelect");
    auto touched = touchedObject_.lock();
    if (!touched) return;
    putBackItemToValidPosition();
    lastGoodPosition_ = touched->tilePosition();
    lastGoodDirection_ = touched->currentDir();
    hideNewObject();
    selectObject(touched);
    objectTouched_ = true;
}

void GameLayer::putBackItemToValidPosition() {
    if (validPosition_) return;
    validPosition_ = true;
    auto selected = selectedObject_.lock();
    if (!selected) return;
    selected->moveToTile(lastGoodPosition_);
    selected->setDirection(lastGoodDirection_);
    selected->setTint(isEditing() ? kTintValid : kTintNone);
}

std::shared_ptr<Item> GameLayer::getFirstItemAt(const Touch& touch) const {
    return gameLevel_ ? gameLevel_->contents().pickItemAt(camera_.touchToGamePoint(touch))
                      : nullptr;
}

void GameLayer::moveItem(const Touch& touch) {
    auto selected = selectedObject_.lock();
    if (!selected || !gameLevel_) return;
    Level& level = *gameLevel_;
    const Point p = camera_.touchToGamePoint(touch);
    Point tile = level.geometry().transformTileSpaceToTile(p);
    if (is(*selected, ObjectKind::WallItem)) {
        const int wall = level.geometry().getWallIndexAtPoint(p);
        if (wall >= 0) tile = level.wallIdToTile(wall);
        selected->moveToTile(tile);
        const float middle = level.tileSize().width * level.mapSize().height / 2;
        selected->setDirection(p.x <= middle ? 1 : 0);
        // A wall object is tested wherever it ends up, so that it is never let go of or
        // bought on a wall cell that another one holds.
        validPosition_ = level.placement().canPositionWallItemToPointWithSizeAndDirection(
            *selected, selected->tilePosition(),
            Size(float(selected->tile_width_X()), float(selected->tile_height_Y())),
            selected->currentDir());
    } else {
        selected->moveToTile(tile);
        validPosition_ =
            selected->canMoveToTileWithDirection(selected->tilePosition(), selected->currentDir());
    }
    selectObject(selected);
}

// --- Touches --------------------------------------------------------------------------------

void GameLayer::touchesBeganOnFloor(const TouchSet& all, const Touch& touch) {
    tap_ = true;
    camera_.holdDrag();
    if (gameLevel_) {
        Level& level = *gameLevel_;
        const Point p = camera_.touchToGamePoint(touch);
        const Point tile = level.geometry().transformTileSpaceToTile(p);
        const int wall = level.geometry().getWallIndexAtPoint(p);
        auto item = getFirstItemAt(touch);
        if (gameMode_ == kModeChangeTile && level.placement().isInMap(tile) &&
            tile == previewedTile_) {
            objectTouched_ = true;
            return;
        }
        if (gameMode_ == kModeChangeWall && wall >= 0 && wall == previewedWall_) {
            objectTouched_ = true;
            return;
        }
        if (isEditing() && tileDesign_ == 0 && wallDesign_ == 0 && item) {
            if ((gameMode_ == kModeNewItem || gameMode_ == kModeNewWallItem) &&
                item == theNewObject_) {
                selectObject(item);
                objectTouched_ = true;
                return;
            }
            if (gameMode_ == kModeEdit && item == selectedObject_.lock()) {
                objectTouched_ = true;
                return;
            }
            if (gameMode_ == kModeEdit) {
                touchedObject_ = item;
                scheduleOnceMember("delayedSelect", &GameLayer::delayedSelect, kPickUpDelay);
            }
        }
    }
    objectTouched_ = false;
    camera_.initDragZoomValues(all);
}

void GameLayer::touchesMovedOnFloor(const TouchSet& all, const Touch& touch) {
    PlayHud::hideItemLabel();
    PlayHud::hideTapToBuy();
    // What a moving finger takes away in each mode: the selection, a design's preview, the
    // object waiting to be placed (a wall item only when one finger drags).
    auto clearForMove = [this](bool oneFinger) {
        switch (gameMode_) {
            case kModeNormal:
                deselectObject();
                break;
            case kModeChangeTile:
                if (!gameLevel_) break;
                gameLevel_->setShowAddingTile(false);
                previewedTile_ = Point(-1, -1);
                break;
            case kModeChangeWall:
                if (!gameLevel_) break;
                gameLevel_->setShowAddingWall(false);
                previewedWall_ = -1;
                break;
            case kModeNewWallItem:
                if (!oneFinger) break;
                [[fallthrough]];
            case kModeNewItem:
                hideNewObject();
                deselectObject();
                break;
            default:
                break;
        }
    };
    if (all.size() == 2) {
        camera_.doubleDragZoomLayer(all);
        clearForMove(false);
        return;
    }
    if (all.size() != 1) return;
    if (objectTouched_ && gameLevel_) {
        const Point p = camera_.touchToGamePoint(touch);
        if (gameMode_ == kModeChangeWall) {
            const int wall = gameLevel_->geometry().getWallIndexAtPoint(p);
            if (wall >= 0) {
                gameLevel_->showWallAtIndex(wallDesign_, wall);
                previewedWall_ = wall;
            }
            return;
        }
        if (gameMode_ == kModeChangeTile) {
            const Point tile = gameLevel_->geometry().transformTileSpaceToTile(p);
            if (gameLevel_->placement().isInMap(tile)) {
                gameLevel_->showTileAtTile(tileDesign_, tile);
                previewedTile_ = tile;
            }
            return;
        }
        moveItem(touch);
        PlayHud::hideTapToBuy();
        return;
    }
    camera_.dragLayer(touch);
    clearForMove(true);
}

void GameLayer::touchesEndedOnFloor(const Touch& touch) {
    auto item = getFirstItemAt(touch);
    if (!tap_) {
        if ((gameMode_ == kModeNewItem || gameMode_ == kModeNewWallItem) && theNewObject_ &&
            theNewObject_ == selectedObject_.lock() && validPosition_ &&
            (gameMode_ != kModeNewWallItem || newWallItemStandsValidly())) {
            showTapBubbleAbove(*theNewObject_);
        } else if (gameMode_ == kModeChangeWall && objectTouched_ && gameLevel_ &&
                   previewedWall_ >= 0) {
            const Point at = gameLevel_->geometry().getPositionOfWall(previewedWall_) +
                             Point(0, gameLevel_->tileSize().height);
            PlayHud::showTapBubble(PlayHud::Bubble::Buy, camera_.gamePointToScreen(at));
        } else if (gameMode_ == kModeChangeTile && objectTouched_ && gameLevel_ &&
                   previewedTile_.x >= 0) {
            const Point at = gameLevel_->geometry().transformTileToTileSpace(previewedTile_) +
                             Point(0, gameLevel_->tileSize().height / 2);
            PlayHud::showTapBubble(PlayHud::Bubble::Buy, camera_.gamePointToScreen(at));
        }
        return;
    }
    PlayHud::closeFloorMenu();
    if (gameLevel_) {
        const auto& height = gameLevel_->expandHeight();
        const auto& width = gameLevel_->expandWidth();
        auto tapped = height && height->isVisible() && height->isBeingTouched(touch) ? height
                      : width && width->isVisible() && width->isBeingTouched(touch)  ? width
                                                                                     : nullptr;
        if (tapped) {
            // The expansion guide pointed at this arrow: the player found it, and the arrow
            // drawn over everything must not stay over what the tap opens.
            WalkthroughManager::sharedWalkthroughManager().endPointingGuide();
            tapped->activate();
        }
    }
    if (gameMode_ == kModeChangeTile && tileDesign_ != 0) {
        changeTile(touch);
    } else if (gameMode_ == kModeChangeWall && wallDesign_ != 0) {
        changeWall(touch);
    } else if (gameMode_ == kModeNewItem && theNewObject_) {
        newItemTap(item, touch);
    } else if (gameMode_ == kModeNewWallItem && theNewObject_) {
        newWallItemTap(item, touch);
    } else if (gameMode_ == kModePlaceMerch && merch_.selectedMerchandise()) {
        merch_.placeMerchTap(touch);
    } else {
        selectionTap(item, touch);
    }
}

void GameLayer::selectionTap(const std::shared_ptr<Item>& item, const Touch& touch) {
    auto selected = selectedObject_.lock();
    if (item && item == selected) {
        if (validPosition_) {
            deselectObject();
            PlayHud::hideItemLabel();
        }
        return;
    }
    if (item) {
        putBackItemToValidPosition();
        lastGoodPosition_ = item->tilePosition();
        lastGoodDirection_ = item->currentDir();
        selectObject(item);
        return;
    }
    if (selected) {
        if (gameMode_ == kModeEdit) {
            moveItem(touch);
        } else {
            deselectObject();
            PlayHud::hideItemLabel();
        }
        return;
    }
    if (isEditing()) PlayHud::minimizeShop();
}

// --- The layer's own touch and wheel events ---------------------------------------------

bool GameLayer::wheelScrolledAt(Point location, float notches) {
    if (notches == 0) return false;
    // 5 % a notch: an event of several notches (a fast turn) takes as many steps; a fraction
    // of a notch (a touchpad's fine scroll) still takes one.
    const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(notches))));
    for (int i = 0; i < steps; ++i) camera_.zoomAbout(location, notches > 0);
    return true;
}

void GameLayer::ccTouchesBeganWithEvent(const TouchSet& touches, TouchEvent* event) {
    if (camera_.switchingLevel()) {
        camera_.scheduleGlide();
        return;
    }
    camera_.fingersDown();
    const TouchSet& all = event ? event->allTouches() : touches;
    if (all.size() != 1 || touches.empty()) {
        // A second finger starts a pinch and nothing else.
        if (all.size() == 2) camera_.initDragZoomValues(all);
        return;
    }
    touchesBeganOnFloor(all, *touches[0]);
}

void GameLayer::ccTouchesMovedWithEvent(const TouchSet& touches, TouchEvent* event) {
    tap_ = false;
    unschedule("delayedSelect");
    if (camera_.switchingLevel() || touches.empty()) return;
    const TouchSet& all = event ? event->allTouches() : touches;
    touchesMovedOnFloor(all, *touches[0]);
}

void GameLayer::ccTouchesEndedWithEvent(const TouchSet& touches, TouchEvent* event) {
    (void)event;
    camera_.fingersUp();
    unschedule("delayedSelect");
    if (camera_.switchingLevel()) return;
    if (!touches.empty()) touchesEndedOnFloor(*touches[0]);
    camera_.settle();
    objectTouched_ = false;
}

void GameLayer::ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) {
    // A cancelled touch is never a tap.
    tap_ = false;
    ccTouchesEndedWithEvent(touches, event);
}

}  // namespace boutique
