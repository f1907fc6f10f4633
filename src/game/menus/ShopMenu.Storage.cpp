// The shop's Storage tab: a slot for every place in storage, the stored objects first, each
// with its picture and name and a truck when it belongs to another store; a tap places an
// object of the store on screen, or offers to bring one from another store for 1000 coins.

#include "game/menus/ShopMenu.h"

#include "engine/ImageMenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/MenuArt.h"
#include "game/menus/ShopBuying.h"
#include "game/menus/ShopCatalogue.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"

namespace boutique {

namespace {

constexpr Color3B kStorageNameColor{132, 87, 110};

// Every slot picture is anchored at its corner and scaled by the image factor, the same as the
// catalogue cards' slots.
std::shared_ptr<Sprite> slotPicture(const std::string& name) {
    auto sprite = menuart::pictureOrBlank(name);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(0, 0));
    sprite->setScale(ScreenProfile::getImageScaleFactor());
    return sprite;
}

}  // namespace

// The card's tag is the object's index in the game state's storage; ShopBuying::selectStoredItem
// receives that tag when the card is tapped.
std::shared_ptr<MenuItem> FunctionalItemsMenu::buildStorageCard(int index,
                                                                const StorageItem& stored) {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    const int id = stored.itemId();
    auto record = GameProfile::get().getItemWithId(id);
    // Ids inside the gift range, both ends included, get the gift background.
    const bool gift = id >= CatalogueIds::kFirstGiftItem && id <= CatalogueIds::kLastGiftItem;
    auto self = std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    auto card = SpriteMenuItem::itemFromNormalSprite(
        slotPicture(gift ? "storage_gift_bg.png" : "item_bg.png"), nullptr, nullptr,
        MenuItem::bind(self, &FunctionalItemsMenu::selectStoredItem));
    const Size size = card->getContentSize();
    // An id the catalogue no longer knows keeps its slot, without a picture or a name.
    if (record) {
        if (auto thumb = CharacterProfile::getThumb(id)) {
            // Thumbnails are shrunk to 70% of their scale times the image factor, except those of
            // the mystery category, which keep their own scale.
            if (record->category() != "mystery") thumb->setScale(thumb->getScale() * 0.7f * i);
            thumb->setAnchorPoint(Point(0.5f, 0.5f));
            thumb->setPosition(Point(size.width / 2, size.height / 2 - 3 * d));
            card->addChild(thumb, 20);
        }
    }
    // The truck marks an object belonging to another store type than the one shown.
    if (stored.currentStoreType() != GameLayer::shownStoreType()) {
        auto truck = Sprite::createWithFile(menuart::picture("kamioncic.png"));
        if (truck) {
            truck->setAnchorPoint(Point(0, 0));
            truck->setPosition(Point(0, 5 * e));
            card->addChild(truck, 21);
        }
    }
    // A missing record gives an empty name, so the slot keeps its layout without text.
    if (auto name = card->addLabelWithBMFontPositionWidthAlignmentZ(
            record ? record->objectName() : std::string(),
            menuart::font("Myriad_Pro_White_Semibold_11.fnt", "Myriad_Pro_White_Semibold_22.fnt"),
            Point(38 * e, 67 * e), 80 * e, MultilineBitmapFontLabel::kCenter, 10)) {
        name->setColor(kStorageNameColor);
        name->setScaleX(name->getScaleX() * 0.9f);
    }
    card->setAnchorPoint(Point(0, 0));
    card->setTag(index);
    return card;
}

// Rebuilds the tab from scratch each time: the old grid leaves the scene before the new one is
// built.
void FunctionalItemsMenu::loadStorage() {
    if (titleLbl_) setCurrentTabLbl();
    storedItems_.clear();
    if (storageMenu_) storageMenu_->removeFromParent(true);
    storageMenu_.reset();

    auto state = GameState::loaded();
    if (state) {
        for (std::size_t index = 0; index < state->inventory.storage.size(); ++index) {
            // Empty storage entries are skipped, but later objects keep their storage index as
            // their tag.
            if (!state->inventory.storage[index]) continue;
            storedItems_.push_back(
                buildStorageCard(static_cast<int>(index), *state->inventory.storage[index]));
        }
        // Every free place shows as an empty slot; a storage fuller than its capacity shows
        // every object and no slot.
        while (static_cast<int>(storedItems_.size()) < state->inventory.storageCapacity) {
            // A capacity of 12 with 5 stored objects adds 7 empty slots, tagged 5 to 11.
            auto slot =
                SpriteMenuItem::itemFromNormalSprite(slotPicture("item_bg.png"), nullptr, nullptr);
            slot->setAnchorPoint(Point(0, 0));
            slot->setTag(static_cast<int>(storedItems_.size()));
            storedItems_.push_back(slot);
        }
    }

    const bool pad = ScreenProfile::isPad();
    const bool tall = ScreenProfile::isIPhone5();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const int perPage = GameProfile::numOfItemPerPage(ShopCatalogue::kStorage);
    // On pad the page holds two rows, so each row gets half the page's items.
    const int cols = pad ? perPage / 2 : perPage;
    const Size size = pad ? Size(395 * e, 158 * e) : Size((tall ? 466 : 395) * e, 79 * e);
    storageMenu_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
        storedItems_, cols, pad ? 2 : 1, gridOrigin(), Point(tall ? 77.3f : 79.0f, 80), size,
        Point(2, 0));
    makeGrid(storageMenu_, 0);
    // Opens on the remembered storage page, jumped to with no slide.
    storageMenu_->setICurrentPage(state ? state->menuMemory.storageMenuPage : 0);
    storageMenu_->moveToCurrentPageWithDuration(0);
    // A lowered panel keeps the new grid at the lowered origin.
    if (minimized_) minimizeSlidingMenuGridOrigin();
    refreshNavigationButtons();
}

void FunctionalItemsMenu::selectStoredItem(MenuItem* card) {
    if (!card) return;
    std::weak_ptr<FunctionalItemsMenu> weak =
        std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    // Once ShopBuying has handled the selection the tab is rebuilt; the weak pointer skips the
    // rebuild when the shop no longer exists.
    ShopBuying::selectStoredItem(card->getTag(), [weak] {
        if (auto shop = weak.lock()) shop->loadStorage();
    });
}

}  // namespace boutique
