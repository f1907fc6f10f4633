// Editing placed objects in the store view: turning, selling and storing the selected object,
// and clearing the goods off a table or rack. An object that leaves the floor takes back what
// it gave its floor and store: an air freshener's bonuses, a machine's place in the count of
// machines, a cashier desk's sale boost.

#include "game/play/GameLayer.h"

#include <algorithm>
#include <cstdio>

#include "foundation/Log.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/StoreObject.h"
#include "game/play/PlayHud.h"
#include "game/play/Quests.h"
#include "game/store/Container.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique {

namespace {
constexpr int kQuestActionStoreItem = 11;

// The floor keeps the best bonus of the air fresheners still on it, and none when none is.
void recomputeAirFresheners(Level& level, const Item& leaving) {
    level.airFreshener().present = false;
    level.airFreshener().tryChanceAdd = 0;
    level.airFreshener().buyChanceAdd = 0;
    for (const auto& item : level.contents().itemsOnLevel()) {
        if (item.get() == &leaving || !item->isKindOf(ObjectKind::AirFreshener)) continue;
        auto record = GameProfile::get().getItemWithId(item->objectId());
        level.airFreshener().present = true;
        if (!record) continue;
        level.airFreshener().tryChanceAdd =
            std::max(level.airFreshener().tryChanceAdd, record->airFreshenerTryChanceAdd());
        level.airFreshener().buyChanceAdd =
            std::max(level.airFreshener().buyChanceAdd, record->airFreshenerBuyChanceAdd());
    }
}
}  // namespace

// The object leaves at once, and with it the parts of stairs and elevators that stand on the
// other floors: what is counted next (the air fresheners left, the obstacles) no longer
// sees it.
void GameLayer::flushRemovals() {
    for (const auto& level : floors_) level->flushRemoveQueue();
}

int GameLayer::sellingPrice(const ItemObject& record, bool seller) {
    if (seller) return record.priceCoins();
    return record.priceCoins() / 5 + record.priceGems() * 200;
}

void GameLayer::rotateSelectedObject() {
    auto object = selectedObject_.lock();
    if (!object) return;
    object->setDirection((object->currentDir() + 1) % 4);
    validPosition_ =
        object->canMoveToTileWithDirection(object->tilePosition(), object->currentDir());
    if (!validPosition_) {
        PlayHud::hideTapToBuy();
    } else if (gameMode_ == kModeNewItem && theNewObject_) {
        showTapBubbleAbove(*theNewObject_);
    }
    selectObject(object);
}

void GameLayer::undoPlacedEffects(Item& object) {
    auto state = GameState::get();
    if (object.isKindOf(ObjectKind::AirFreshener)) {
        if (gameLevel_) recomputeAirFresheners(*gameLevel_, object);
    } else if (object.isKindOf(ObjectKind::Machine)) {
        if (!store_) return;
        auto counts = store_->machinesInStore();
        auto found = counts.find(object.objectId());
        // The last of a kind leaves the table, so the limit counts from 0 again.
        if (found != counts.end() && found->second - 1 >= 1) {
            --found->second;
        } else if (found != counts.end()) {
            counts.erase(found);
        }
        store_->setMachinesInStore(std::move(counts));
    } else if (object.isKindOf(ObjectKind::Cashier) && state) {
        auto record = GameProfile::get().getItemWithId(object.objectId());
        if (record && record->saleBoost() != 0) state->saleBoost -= record->saleBoost();
    }
}

void GameLayer::deleteSelectedObject() {
    auto object = selectedObject_.lock();
    if (!object) return;
    object->onItemDelete();
    // An object not yet paid for gives nothing back.
    if (gameMode_ != kModeNewItem && gameMode_ != kModeNewWallItem) {
        auto state = GameState::get();
        auto record = GameProfile::get().getItemWithId(object->objectId());
        const float tileHeight = gameLevel_ ? gameLevel_->tileSize().height : 0;
        const Point flyFrom =
            camera_.gamePointToScreen(object->getPosition() + Point(0, 2 * tileHeight));
        undoPlacedEffects(*object);
        if (state && record) {
            const int price = sellingPrice(*record, object->isKindOf(ObjectKind::Seller));
            PlayHud::coinsFlyUp(flyFrom, float(price));
            state->setPlayerMoney(state->playerMoney() + price);
        }
    }
    deselectObject();
    object->destroy();
    flushRemovals();
}

void GameLayer::removeOpenedGift(const std::shared_ptr<Node>& gift) {
    auto object = std::dynamic_pointer_cast<LevelObject>(gift);
    if (!object || !object->getParent()) return;
    if (selectedObject_.lock() == object) deselectObject();
    object->destroy();
    flushRemovals();
}

void GameLayer::storeItem() {
    auto object = selectedObject_.lock();
    auto state = GameState::get();
    if (!object || !state) return;
    if (!state->canAddToStorage()) {
        PlayHud::message("Storage Full",
                         "Your storage is full.\nYou should move items from storage to make free "
                         "space.");
        return;
    }
    undoPlacedEffects(*object);
    state->addToStorage(object->objectId());
    Quests::updateQuestProgressWithActionObjectAndQuantity(kQuestActionStoreItem,
                                                           object->objectId(), 1);
    // Let go of the selection first: the object's clean-up may let go of the last reference.
    deselectObject();
    object->destroy();
    flushRemovals();
}

void GameLayer::deleteSelectedMerch() {
    auto container = std::dynamic_pointer_cast<Container>(selectedObject_.lock());
    if (!container || !container->containedItem()) return;
    const auto& goods = container->containedItem();
    auto record = GameProfile::get().getMerchandiseWithId(goods->objectId());
    char text[512];
    std::snprintf(text, sizeof text, "Are you sure you want to remove %ld %s from the %s?",
                  long(goods->available()) + long(goods->taken()),
                  record ? record->objectName().c_str() : "",
                  container->type() == Container::kTableType ? "table" : "rack");
    // The question is about this container's goods: the player may select another container
    // while it waits in the queue, and Yes must not clear that one instead.
    std::weak_ptr<GameLayer> self = std::static_pointer_cast<GameLayer>(shared_from_this());
    std::weak_ptr<Container> asked = container;
    std::weak_ptr<Merchandise> askedGoods = goods;
    PlayHud::question("Remove Merchandise", text, [self, asked, askedGoods] {
        auto layer = self.lock();
        if (layer) layer->confirmDeleteMerch(asked.lock(), askedGoods.lock());
    });
}

void GameLayer::confirmDeleteMerch(const std::shared_ptr<Container>& container,
                                   const std::shared_ptr<Merchandise>& goods) {
    if (!container || !goods || container->containedItem() != goods) {
        log("GameLayer: the goods asked about are gone; nothing is removed");
        return;
    }
    container->removeItem();
    // The buttons belong to the selection: they go when it is the container just cleared.
    auto selected = std::dynamic_pointer_cast<Container>(selectedObject_.lock());
    if (!selected || !selected->containedItem()) PlayHud::hideManageMerchButtons();
}

}  // namespace boutique
