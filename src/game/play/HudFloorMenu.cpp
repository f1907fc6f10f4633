// The HUD's floor menu: opening, closing and rebuilding it, choosing a floor and buying the
// next locked one.

#include "game/play/HudFloorMenu.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/SpriteMenuItem.h"
#include "game/data/StoreObject.h"
#include "game/play/FloorMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/NeighborGameLayer.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

// The store the floor menu shows: the visited one during a visit, else the player's own.
struct ShownStore {
    // Set only during a visit, and only when the neighbour layer exists.
    std::shared_ptr<NeighborGameLayer> visited;
    std::shared_ptr<GameLayer> own;
    // A floor button's tag is its index in this list.
    std::vector<std::shared_ptr<Level>> floors;
    std::shared_ptr<Level> shown;
};

// Built anew on each call, so chooseFloor reads the floors as they are at tap time, not as they
// were when the buttons were made.
ShownStore shownStore() {
    ShownStore store;
    store.own = GameLayer::get();
    // If the neighbour layer is null during a visit, the own store is shown instead.
    if (GameScene::isNeighbor()) store.visited = GameScene::getNeighborLayer();
    if (store.visited) {
        store.floors = store.visited->floors();
        store.shown = store.visited->gameLevel();
    } else if (store.own) {
        store.floors = store.own->floors();
        store.shown = store.own->gameLevel();
    }
    return store;
}

std::string unlockQuestion(int floor) {
    char text[96];
    const float gems = StoreObject::floorPriceGems(floor);
    // A gem price above zero takes precedence over the coin price. For example, 0 gems and 5000
    // coins give "...for 5000 coins?"; 12.7 gems would read 12, truncated by int().
    if (gems > 0) {
        std::snprintf(text, sizeof text, "Do you want to unlock new floor for %d gems?", int(gems));
    } else {
        std::snprintf(text, sizeof text, "Do you want to unlock new floor for %d coins?",
                      int(StoreObject::floorPriceCoins(floor)));
    }
    return text;
}

}  // namespace

std::weak_ptr<HudLayer> HudFloorMenu::weakHud() const {
    return std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
}

void HudFloorMenu::openCloseFloorMenu() {
    // On closing, the flag drops and the side buttons return at once, before the sink animation
    // ends.
    if (isFloorMenuOpened_) {
        isFloorMenuOpened_ = false;
        hud_.refreshSideButtons();
        // With no menu to animate, only the expand arrows come back.
        if (!floorMenu_) {
            showLeftExpandArrows(true);
            return;
        }
        std::weak_ptr<HudLayer> weak = weakHud();
        std::weak_ptr<FloorMenu> closing = floorMenu_;
        floorMenu_->sink([weak, closing] {
            auto hud = weak.lock();
            // A menu opened meanwhile is not the one that finished closing.
            if (!hud) return;
            auto& menu = hud->floorMenu();
            // After the sink ends, only the menu that was closing is removed, and
            // hideFloorMenuItems brings the arrows back. A newer menu stays untouched.
            if (menu.floorMenu_ && menu.floorMenu_ == closing.lock()) menu.hideFloorMenuItems();
        });
        return;
    }
    hud_.hideSideButtons();
    // A menu still sinking from an earlier close is removed at once, and its pending callback then
    // matches nothing.
    if (floorMenu_) floorMenu_->removeFromParent(true);
    floorMenu_ = FloorMenu::create();
    isFloorMenuOpened_ = true;
    // The buttons are made before the menu rises and is added to the HUD.
    makeFloorButtons();
    floorMenu_->setVisible(true);
    floorMenu_->rise();
    hud_.addChild(floorMenu_, FloorMenu::kZ);
    showLeftExpandArrows(false);
}

void HudFloorMenu::openRefreshFloorButtons() {
    if (!isFloorMenuOpened_) {
        openCloseFloorMenu();
        return;
    }
    if (floorMenu_) floorMenu_->removeFromParent(true);
    floorMenu_ = FloorMenu::create();
    isFloorMenuOpened_ = true;
    makeFloorButtons();
    floorMenu_->setVisible(true);
    // Unlike openCloseFloorMenu, the new menu settles in place instead of rising.
    floorMenu_->settle();
    hud_.addChild(floorMenu_, FloorMenu::kZ);
    showLeftExpandArrows(false);
}

void HudFloorMenu::makeFloorButtons() {
    if (!floorMenu_) return;
    const auto store = shownStore();
    // The tap goes through the weak HUD, so a button that outlives the HUD does nothing.
    floorMenu_->makeFloorButtons(store.floors, store.shown, [weak = weakHud()](MenuItem* button) {
        if (auto hud = weak.lock()) hud->floorMenu().chooseFloor(button);
    });
}

void HudFloorMenu::hideFloorMenuItems() {
    if (floorMenu_ && floorMenu_->getParent()) floorMenu_->removeFromParent(true);
    floorMenu_.reset();
    isFloorMenuOpened_ = false;
    showLeftExpandArrows(true);
}

// The arrows always come from the own store, even while the menu shows a visited store.
void HudFloorMenu::showLeftExpandArrows(bool shown) {
    auto own = GameLayer::existing();
    if (!own) return;
    for (const auto& floor : own->floors()) {
        if (floor && floor->expandHeight()) floor->expandHeight()->setVisible(shown);
    }
}

void HudFloorMenu::chooseFloor(MenuItem* button) {
    if (!button) return;
    const auto store = shownStore();
    const int index = button->getTag();
    // Taps whose tag is out of range are ignored. For example, tag 3 with three floors returns
    // here.
    if (index < 0 || std::size_t(index) >= store.floors.size()) return;
    const auto& chosen = store.floors[std::size_t(index)];
    if (chosen->isUnlocked()) {
        if (store.visited) {
            store.visited->changeToFloor(index);
        } else if (store.own) {
            store.own->changeToFloor(index);
        }
        // removeToolTip may also finish the tutorial.
        hud_.guides().removeToolTip();
    } else if (!store.visited && store.own) {
        // Whichever locked floor was tapped, the next one in order is offered, and the
        // question keeps that floor: its Yes buys this floor at this price or nothing.
        if (auto offered = store.own->lowestLockedFloor()) {
            auto self = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
            auto yes = [weak = weakHud(), floor = std::weak_ptr<Level>(offered)] {
                if (auto hud = weak.lock()) hud->floorMenu().unlockUpperFloor(floor.lock());
            };
            hud_.displayNotificationWithTitleAndMessageTargetYesSelectorYesTargetNoSelectorNo(
                "Floor locked", unlockQuestion(offered->floor()),
                HudLayer::Callback::guardedBy(self, yes),
                // No: the question only closes.
                HudLayer::Callback::guardedBy(self, [] {}));
        }
    }
    // After any tap, in edit mode of the own store the open menu is rebuilt in place; otherwise
    // the toggle closes it.
    if (!store.visited && store.own && store.own->isEditing()) {
        openRefreshFloorButtons();
    } else {
        openCloseFloorMenu();
    }
}

void HudFloorMenu::unlockUpperFloor(const std::shared_ptr<Level>& floor) {
    auto layer = GameLayer::get();
    if (!layer) return;
    // Only Bought goes on. Too few gems or coins opens the matching offer, and NotForSale ends
    // silently.
    switch (layer->buyFloor(floor)) {
        case GameLayer::FloorPurchase::NotEnoughGems:
            hud_.openers().notEnoughGems();
            return;
        case GameLayer::FloorPurchase::NotEnoughCoins:
            hud_.openers().notEnoughCoins();
            return;
        case GameLayer::FloorPurchase::NotForSale:
            return;
        case GameLayer::FloorPurchase::Bought:
            break;
    }
    // The bought floor becomes the one shown, with the true argument passed to
    // setLevelPreserveState.
    layer->setLevelPreserveState(floor, true);
    // In edit mode the menu is rebuilt, so it reflects the purchase.
    if (layer->isEditing()) openRefreshFloorButtons();
}

}  // namespace boutique
