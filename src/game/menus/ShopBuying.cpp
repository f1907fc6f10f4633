/*
 * Decides what buying a shop entry should do and then does it, and handles items held in storage.
 * ShopContext::current takes a snapshot of the player and the store; decide is a chain of checks
 * in a fixed order, covering level lock, machine floor size and limit, Facebook lock, expansion,
 * coin and gem price, and finally the kind of placement. buyObject acts on that decision: refusals
 * and pop-ups leave the shop open, while placements minimize it and refresh the floor buttons.
 * selectStoredItem places a stored item that belongs to the shown store, or asks whether to pay to
 * transport it; transportItem checks storage and money again when the answer comes.
 */
#include "game/menus/ShopBuying.h"

#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueWords.h"
#include "game/data/ExpandObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MachineLimit.h"
#include "game/data/StoreObject.h"
#include "game/data/TileWallObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/menus/ShopCard.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/PlayHud.h"
#include "game/play/TutorialManager.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

// Only ItemObject entries can match; class names are compared without regard to case.
bool isItemOfClass(const ProfileObject& entry, const char* className) {
    auto item = dynamic_cast<const ItemObject*>(&entry);
    return item && CatalogueWords::equalsIgnoringCase(item->className(), className);
}

}  // namespace

ShopContext ShopContext::current(const ProfileObject& entry) {
    ShopContext context;
    auto state = GameState::loaded();
    // Without a loaded game every field keeps its default, so decide sees level 0 and no money.
    if (!state) return context;
    context.playerLevel = state->playerLevel();
    context.coins = state->playerMoney();
    context.gems = state->playerGems();
    context.connectedWithFB = state->connectedWithFB();
    context.maxMachinesInStore = state->maxMachinesInStore();
    context.nextLevelForMachinesIncrease = state->nextLevelForMachinesIncrease();
    context.machinesOfEntry = ShopBuying::getMachineCount(entry.objectId());
    if (auto layer = GameLayer::existing()) {
        if (auto level = layer->getLevel()) {
            context.floorWidthPlusHeight = level->mapWidth() + level->mapHeight();
        }
    }
    return context;
}

// Returns 0 when there is no game layer or store, or when the store holds no machine with this id.
int ShopBuying::getMachineCount(int itemId) {
    auto layer = GameLayer::existing();
    if (!layer || !layer->store()) return 0;
    const auto& machines = layer->store()->machinesInStore();
    const auto found = machines.find(itemId);
    return found == machines.end() ? 0 : found->second;
}

ShopDecision ShopBuying::decide(const ProfileObject& entry, const ShopContext& context) {
    using Kind = ShopDecision::Kind;
    ShopDecision decision;
    const auto& profile = GameProfile::get();

    // The level lock applies only while the entry is also not unlocked, so an early-unlocked entry
    // passes. A Catwalk below its level gives Nothing, with no pop-up.
    if (context.playerLevel < entry.unlockLevel() && !entry.unlocked()) {
        decision.kind = isItemOfClass(entry, "Catwalk") ? Kind::Nothing : Kind::UnlockEarly;
        return decision;
    }

    const bool machine = isItemOfClass(entry, "Machine");
    if (machine) {
        // Only machines with an unlock level above 0 are refused on a floor whose width plus
        // height is the starter sum; the machine limit is checked after this.
        if (context.floorWidthPlusHeight == ShopCard::kStarterFloorSizeSum &&
            entry.unlockLevel() > 0) {
            decision.kind = Kind::Message;
            decision.title = "Item locked";
            decision.message = "You need to expand your store to buy this machine.";
            return decision;
        }
        if (MachineLimit::reached(context.machinesOfEntry, context.maxMachinesInStore)) {
            decision.kind = Kind::Message;
            decision.title = MachineLimit::kTitle;
            decision.message = MachineLimit::message(context.maxMachinesInStore,
                                                     context.nextLevelForMachinesIncrease);
            return decision;
        }
    }

    if (entry.fbLock() && !context.connectedWithFB) {
        decision.kind = Kind::ConnectFacebook;
        return decision;
    }

    // Any entry whose id is an expansion stops here, so the price checks below never apply to
    // expansions.
    if (auto expansion = profile.getExpandWithId(entry.objectId())) {
        // The entry's own size when it is the expansion record, else the catalogue's.
        auto own = dynamic_cast<const ExpandObject*>(&entry);
        const FloorSize size = own ? own->size() : expansion->size();
        decision.kind = Kind::Expand;
        decision.expandSize = Size(size.width, size.height);
        return decision;
    }

    // A price of 0 means there is no charge in that currency. Coins are checked before gems, so an
    // entry short of both reports coins; for example, a price of 500 coins with 499 held gives
    // NotEnoughCoins.
    if (entry.priceCoins() != 0 && context.coins < entry.priceCoins()) {
        decision.kind = Kind::NotEnoughCoins;
        return decision;
    }
    if (entry.priceGems() != 0 && context.gems < entry.priceGems()) {
        decision.kind = Kind::NotEnoughGems;
        return decision;
    }

    // The order settles overlaps: a WallMirror is a wall item even though it is an item, and an id
    // found as a tile is never tried as a wall.
    if (isItemOfClass(entry, "WallMirror")) {
        decision.kind = Kind::PutWallItem;
    } else if (machine) {
        decision.kind = Kind::PutMachine;
    } else if (profile.getTileWithId(entry.objectId())) {
        decision.kind = Kind::ChangeTile;
    } else if (profile.getWallWithId(entry.objectId())) {
        decision.kind = Kind::ChangeWall;
    } else {
        decision.kind = Kind::PutNewItem;
    }
    return decision;
}

void ShopBuying::buyMachine(const std::shared_ptr<ItemObject>& record) {
    if (!record) return;
    auto state = GameState::loaded();
    if (record->fbLock() && !(state && state->connectedWithFB())) {
        if (auto hud = HudLayer::existing()) hud->openers().showFBConnectMenu();
        return;
    }
    if (auto layer = GameLayer::existing()) layer->putNewItem(record);
}

ShopDecision ShopBuying::buyObject(const std::shared_ptr<ProfileObject>& entry, Node* shop) {
    using Kind = ShopDecision::Kind;
    auto& tutorial = TutorialManager::sharedTutorialManager();
    // The tutorial advances on every call, even for a null entry or a refused purchase.
    if (tutorial.isInTutorial()) tutorial.nextStep();
    if (!entry) {
        log("Shop: no catalogue entry to buy");
        return {};
    }

    const ShopDecision decision = decide(*entry, ShopContext::current(*entry));
    auto hud = HudLayer::existing();
    auto layer = GameLayer::existing();
    const auto& profile = GameProfile::get();
    // The kinds up to NotEnoughGems return at once and leave the shop open; the placement kinds
    // break out of the switch so the shop is minimized below.
    switch (decision.kind) {
        case Kind::Nothing:
            return decision;
        case Kind::UnlockEarly: {
            // The early-unlock pop-up needs a node to attach to; without one, nothing is shown.
            if (!shop) {
                log("Shop: no shop to show the early unlock of " +
                    std::to_string(entry->objectId()) + " on");
                return decision;
            }
            auto popUp = UnlockMerchMenu::initWithItemObject(entry);
            popUp->setAnchorPoint(Point(0, 0));
            popUp->setPosition(Point(0, 0));
            shop->addChild(popUp, UnlockMerchMenu::kZ);
            return decision;
        }
        case Kind::Message:
            if (hud) hud->displayNotificationWithTitleAndMessage(decision.title, decision.message);
            return decision;
        case Kind::ConnectFacebook:
            if (hud) hud->openers().showFBConnectMenu();
            return decision;
        case Kind::Expand:
            if (hud) hud->openers().openExpandStoreMenuWitSize(decision.expandSize);
            return decision;
        case Kind::NotEnoughCoins:
            if (hud) hud->openers().notEnoughCoins();
            return decision;
        case Kind::NotEnoughGems:
            if (hud) hud->openers().notEnoughGems();
            return decision;
        case Kind::PutWallItem:
            if (layer) layer->putWallItem(std::dynamic_pointer_cast<ItemObject>(entry));
            break;
        case Kind::PutMachine:
            buyMachine(std::dynamic_pointer_cast<ItemObject>(entry));
            break;
        case Kind::ChangeTile: {
            // The entry itself is used when it is a tile record; otherwise the catalogue tile with
            // the same id is used.
            auto tile = std::dynamic_pointer_cast<TileWallObject>(entry);
            if (layer)
                layer->setChangingTile(tile ? tile : profile.getTileWithId(entry->objectId()));
            break;
        }
        case Kind::ChangeWall: {
            auto wall = std::dynamic_pointer_cast<TileWallObject>(entry);
            if (layer)
                layer->setChangingWall(wall ? wall : profile.getWallWithId(entry->objectId()));
            break;
        }
        case Kind::PutNewItem: {
            auto item = std::dynamic_pointer_cast<ItemObject>(entry);
            // An entry that is not an ItemObject is logged and returned without minimizing the
            // shop.
            if (!item) {
                log("Shop: entry " + std::to_string(entry->objectId()) +
                    " is no object that can stand on a floor");
                return decision;
            }
            if (layer) layer->putNewItem(item);
            break;
        }
    }
    PlayHud::minimizeShop();
    if (hud) hud->floorMenu().openRefreshFloorButtons();
    return decision;
}

// --- Storage ---------------------------------------------------------------------------------

void ShopBuying::selectStoredItem(int index, std::function<void()> reload) {
    auto state = GameState::loaded();
    auto layer = GameLayer::existing();
    // A negative or past-the-end index, or a missing game or layer, does nothing.
    if (!state || !layer || index < 0 || std::size_t(index) >= state->inventory.storage.size())
        return;
    auto stored = state->inventory.storage[std::size_t(index)];
    if (!stored) return;
    // Only items stored for the shown store are placed directly; others lead to the transport
    // question.
    if (stored->currentStoreType() == GameLayer::shownStoreType()) {
        auto record = GameProfile::get().getItemWithId(stored->itemId());
        // The item stays in storage and the shop stays open when its id has no catalogue record.
        if (!record) {
            log("Shop: stored item " + std::to_string(stored->itemId()) +
                " is not in the catalogue; it stays in storage");
            return;
        }
        layer->putStoredItem(record, index);
        PlayHud::minimizeShop();
        return;
    }
    auto hud = HudLayer::existing();
    if (!hud) return;
    hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Transport item",
        stringWithFormat("Would you like to transport this item from another store for %d coins?",
                         kTransportCoins),
        HudLayer::Callback::guardedBy(hud, [stored, reload] { transportItem(stored, reload); }),
        NotificationMenu::kYesNo);
}

void ShopBuying::transportItem(const std::shared_ptr<StorageItem>& item,
                               const std::function<void()>& reload) {
    auto state = GameState::loaded();
    auto layer = GameLayer::existing();
    if (!state || !layer || !item) return;
    bool stored = false;
    // Membership is by pointer identity: the very object captured by the question must still be in
    // storage.
    for (const auto& entry : state->inventory.storage) stored = stored || entry == item;
    if (!stored) {
        // Placed or given away while the question waited: nothing is left to transport.
        log("Shop: the stored item " + std::to_string(item->itemId()) +
            " left storage before its transport; nothing is charged");
    } else if (state->playerMoney() > kTransportCoins - 1) {
        // The item is moved to the shown store before the charge, so on success it becomes
        // directly placeable.
        item->setCurrentStoreType(GameLayer::shownStoreType());
        state->setPlayerMoney(state->playerMoney() - kTransportCoins);
        SoundEngine::playCashReg();
    } else if (auto hud = HudLayer::existing()) {
        hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
            "Not enough Coins", "You don't have enough Coins. Do you want to buy more Coins?",
            HudLayer::Callback::guardedBy(hud,
                                          [weak = std::weak_ptr<HudLayer>(hud)] {
                                              // The weak pointer lets the coins menu open only if
                                              // the HUD still exists when the player answers.
                                              if (auto h = weak.lock()) h->openers().addCoinsMenu();
                                          }),
            NotificationMenu::kYesNo);
    }
    // Reload runs in every branch, including when nothing was charged or moved.
    if (reload) reload();
}

}  // namespace boutique
