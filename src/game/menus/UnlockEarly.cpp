/*
 * Builds and runs the "Item Locked" pop-up for one merchandise object or one profile item. A
 * factory stores the object, then setAppearance draws the frame, title and two buttons. loadData
 * then adds the thumbnail, padlock, level ribbon and price; that order is required, since loadData
 * draws onto the background that setAppearance creates. price() works out the cost again each time
 * it is needed, from the player's current level. The unlock button either charges, unlocks,
 * rebuilds the screen behind and closes, or, when funds are short, offers a purchase and leaves
 * the pop-up open.
 */
#include "game/menus/UnlockEarly.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameState.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/MenuArt.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PlayHud.h"

namespace boutique {

namespace {
constexpr Color3B kUnlockTitleColor = kInkText;
}  // namespace

// Merchandise is checked first. An avatar piece costs its catalogue price, other merchandise 2
// gems per missing level, and an item 3 gems per missing level. For example, unlock level 12 at
// player level 9 costs 6 gems for merchandise and 9 for an item. With neither object the result is
// 0 gems.
UnlockMerchMenu::Price UnlockMerchMenu::priceFor(const MerchandiseObject* merch,
                                                 const ProfileObject* item, int playerLevel) {
    if (merch) {
        if (merch->isForMerchUsage(kMerchUsageAvatar)) {
            // As the dressing room's tile shows it: gems when it has a gem price, else coins.
            if (merch->priceGems() < 1 && merch->priceCoins() >= 1) {
                return {merch->priceCoins(), true};
            }
            return {merch->priceGems(), false};
        }
        // std::max keeps merchandise at 0 once the player has reached or passed its unlock level.
        return {std::max(0, merch->unlockLevel() - playerLevel) * 2, false};
    }
    // A level the player has passed meanwhile leaves nothing to pay (never gems back).
    if (item) return {std::max(0, item->unlockLevel() - playerLevel) * 3, false};
    return {};
}

// The object is stored before setAppearance and loadData run, because loadData reads it.
std::shared_ptr<UnlockMerchMenu> UnlockMerchMenu::initWithMerchandiseObject(
    const std::shared_ptr<MerchandiseObject>& merch) {
    auto menu = std::make_shared<UnlockMerchMenu>();
    menu->setIsTouchEnabled(true);
    menu->merchObject_ = merch;
    menu->setAppearance();
    menu->loadData();
    return menu;
}

// Follows the same order as the merchandise factory; merchObject_ stays empty, which every later
// branch reads as the item case.
std::shared_ptr<UnlockMerchMenu> UnlockMerchMenu::initWithItemObject(
    const std::shared_ptr<ProfileObject>& item) {
    auto menu = std::make_shared<UnlockMerchMenu>();
    menu->setIsTouchEnabled(true);
    menu->itemObject_ = item;
    menu->setAppearance();
    menu->loadData();
    return menu;
}

// Only merchandise can be an avatar piece; the item case never is.
bool UnlockMerchMenu::isAvatarPiece() const {
    return merchObject_ && merchObject_->isForMerchUsage(kMerchUsageAvatar);
}

// The item is passed only when there is no merchandise, matching priceFor's order. Without a game
// state the level counts as 1.
UnlockMerchMenu::Price UnlockMerchMenu::price() const {
    auto state = GameState::get();
    return priceFor(merchObject_.get(), merchObject_ ? nullptr : itemObject_.get(),
                    state ? state->playerLevel() : 1);
}

// Children of the background, which is scaled by I, are positioned at base coordinates times s = E
// / I, so after the parent's scale they land at E times those coordinates.
void UnlockMerchMenu::setAppearance() {
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float s = E / I;
    const Size win = Director::get().getWinSize();

    background_ = menuart::pictureOrBlank("general_pop_up_bg.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(Point(win.width / 2, win.height / 2));
    background_->setScale(I);
    addChild(background_);

    auto header = menuart::pictureOrBlank("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0));
    header->setPosition(Point(240, 215) * s);
    header->setScale(0.75f * I);
    background_->addChild(header);
    if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
            "Item Locked",
            menuart::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
            Point(170, 26) * E, 400 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        title->setColor(kUnlockTitleColor);
        // Dividing by 0.75 cancels the header's own 0.75 factor, so the title is not shrunk along
        // with the header art.
        title->setScale(title->getScale() / 0.75f);
    }

    // The unlock button calls unlockMerch and the red cross calls exitMenu; the cross has no
    // selected image.
    auto unlock = ImageMenuItem::itemFromNormalImage(menuart::picture("button1.png"),
                                                     menuart::picture("button1_selected.png"),
                                                     weakCall(&UnlockMerchMenu::unlockMerch));
    unlock->setAnchorPoint(Point(0.5f, 0.5f));
    unlock->setPosition(Point(315, 90) * s);
    if (auto caption = unlock->addLabelWithBMFontPositionWidthAlignmentZ(
            "unlock",
            menuart::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
            Point(42, 14) * s, 100 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        caption->setColor(kUnlockTitleColor);
    }
    auto close = ImageMenuItem::itemFromNormalImage(menuart::picture("x_button_red.png"), {},
                                                    weakCall(&UnlockMerchMenu::exitMenu));
    close->setPosition(Point(410, 272) * s);

    // The menu sits at the background's origin, so the button positions above are in background
    // coordinates.
    auto buttons = Menu::menuWithItems({unlock, close});
    buttons->setAnchorPoint(Point(0, 0));
    buttons->setPosition(Point(0, 0));
    background_->addChild(buttons);
}

// Draws onto background_, so it must run after setAppearance. A MerchandiseObject is read through
// its ProfileObject base for the id and unlock level shared by both cases.
void UnlockMerchMenu::loadData() {
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float s = E / I;
    const ProfileObject* object =
        merchObject_ ? static_cast<const ProfileObject*>(merchObject_.get()) : itemObject_.get();
    // With neither object nothing is drawn: no box, ribbon or price.
    if (!object) return;

    auto box = menuart::pictureOrBlank("order_bg.png");
    box->setAnchorPoint(Point(0, 0));
    box->setPosition(Point(100, 75) * s);
    background_->addChild(box);
    // When there is no thumbnail for the id, the box shows only its padlock.
    if (auto thumb = CharacterProfile::getThumb(object->objectId())) {
        // Avatar pieces and other merchandise sit at fixed offsets from the box's corner; an item
        // is centred in the box and enlarged 1.4 times.
        if (isAvatarPiece()) {
            thumb->setAnchorPoint(Point(0, 0));
            thumb->setPosition(Point(33, 30) * s);
        } else if (merchObject_) {
            thumb->setAnchorPoint(Point(0, 0));
            thumb->setPosition(Point(7, 6) * s);
        } else {
            thumb->setAnchorPoint(Point(0.5f, 0.5f));
            const Size size = box->getContentSize();
            thumb->setPosition(Point(size.width / 2, size.height / 2));
            thumb->setScale(thumb->getScale() * 1.4f);
        }
        // Z order within the box is thumbnail 5, padlock 20, ribbon 40 and ribbon text 60, so the
        // padlock and ribbon cover the picture.
        box->addChild(thumb, 5);
    }
    auto padlock = menuart::pictureOrBlank("lokot.png");
    padlock->setAnchorPoint(Point(0.5f, 0.5f));
    padlock->setPosition(Point(10, 15) * s);
    padlock->setRotation(35);
    box->addChild(padlock, 20);

    // Avatar pieces are priced from the catalogue rather than by level, so they get no level
    // ribbon.
    if (!isAvatarPiece()) {
        auto badge = menuart::pictureOrBlank("level-bg.png");
        badge->setAnchorPoint(Point(0.5f, 0.5f));
        badge->setPosition(Point(13, 115) * s);
        badge->setRotation(350);
        box->addChild(badge, 40);
        // The words sit in the middle of the ribbon's band and run along it (the ribbon's own
        // tilt carries them), which is wide enough for the longest level ("Level 88"), so that
        // every letter reads on its gold and none stands on its edge or over the box.
        badge->addLabelWithBMFontPositionWidthAlignmentZ(
            stringWithFormat("Level %d", object->unlockLevel()),
            menuart::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"),
            Point(48, 15) * E, 100 * E, MultilineBitmapFontLabel::kCenter, 60);
    }

    background_->addLabelWithBMFontPositionWidthAlignmentZ(
        "Do you want to unlock\nthis item for",
        menuart::font("Myriad_Pro_White_Semibold_11.fnt", "Myriad_Pro_White_Semibold_22.fnt"),
        Point(270, 180) * E, 300 * E, MultilineBitmapFontLabel::kLeft, 10);

    // The amount is right-aligned, so longer amounts grow to the left, away from the currency
    // icon.
    const Price cost = price();
    background_->addLabelWithBMFontPositionWidthAlignmentZ(
        stringWithFormat("%d", cost.amount),
        menuart::font("Myriad_pro_semibold_18.fnt", "Myriad_pro_semibold_36.fnt"),
        Point(313, 145) * E, 300 * E, MultilineBitmapFontLabel::kRight, 10);
    // The gem stands beside the price, to the right of its last figure, on every screen.
    auto icon = menuart::pictureOrBlank(cost.coins ? "coin.png" : "diamond.png");
    icon->setAnchorPoint(Point(0.5f, 0.5f));
    icon->setPosition(Point(332, 150) * s);
    background_->addChild(icon, 20);
}

// Checks funds in the price's currency, then unlocks, charges, refreshes the screen behind and
// closes, in that order.
void UnlockMerchMenu::unlockMerch() {
    auto state = GameState::get();
    if (!state || (!merchObject_ && !itemObject_)) return;
    const Price cost = price();
    const int owned = cost.coins ? state->playerMoney() : state->playerGems();
    // When funds are short, nothing is unlocked or charged and the pop-up stays open.
    if (owned < cost.amount) {
        log(std::string("Unlock: not enough ") + (cost.coins ? "coins" : "gems") + " for " +
            std::to_string((merchObject_ ? merchObject_->objectId() : itemObject_->objectId())));
        // Only an avatar piece can cost coins, so the HUD's not-enough-gems opener matches every
        // other case.
        if (isAvatarPiece()) {
            // The dressing room lies over the HUD's queue: the question comes on this pop-up.
            if (getChildByTag(kQuestionTag)) removeChildByTag(kQuestionTag, true);
            auto question = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
                cost.coins ? "Buy Coins?" : "Buy Gems?",
                cost.coins ? "You don't have enough coins.\n Would you like to buy more?"
                           : "You don't have enough Gems.\n Do you want to buy more?",
                NotificationMenu::Callback::guardedBy(
                    shared_from_this(),
                    [weak = std::weak_ptr<UnlockMerchMenu>(
                         std::static_pointer_cast<UnlockMerchMenu>(shared_from_this()))] {
                        if (auto menu = weak.lock()) menu->showPurchaseCharms();
                    }),
                NotificationMenu::kYesNo);
            question->setAnchorPoint(Point(0, 0));
            question->setPosition(Point(0, 0));
            addChild(question, kQuestionZ, kQuestionTag);
        } else if (auto hud = HudLayer::existing()) {
            hud->openers().notEnoughGems();
        }
        return;
    }

    // The object is unlocked before the currency is taken; both steps go through the game state.
    if (merchObject_) {
        state->unlockMerch(*merchObject_);
    } else {
        state->unlockItem(*itemObject_);
    }
    if (cost.coins) {
        state->setPlayerMoney(state->playerMoney() - cost.amount);
    } else {
        state->setPlayerGems(state->playerGems() - cost.amount);
    }

    // Merchandise relies on the owner's onUnlocked_ callback to rebuild the screen behind. An item
    // instead reloads the unlocked lists and, when the HUD's functional-items menu is the shop
    // screen, reloads that screen's contents.
    if (merchObject_) {
        if (onUnlocked_) onUnlocked_();
    } else {
        state->loadUnlockedMerchAndItems();
        if (auto hud = HudLayer::existing()) {
            if (auto shop = std::dynamic_pointer_cast<ShopScreen>(hud->getFunctionalItemsMenu())) {
                shop->loadData();
            }
        }
    }
    // Closing comes last, after the screen behind has been refreshed.
    exitMenu();
}

// The question is removed first; then the coins menu or the lucky charms menu is added over this
// pop-up, following the price's currency. Without a HUD nothing opens, but the question is still
// removed.
void UnlockMerchMenu::showPurchaseCharms() {
    if (getChildByTag(kQuestionTag)) removeChildByTag(kQuestionTag, true);
    auto hud = HudLayer::existing();
    if (!hud) return;
    if (price().coins) {
        hud->openers().addCoinsMenuToMenu(this);
    } else {
        hud->openers().addLuckyCharmsMenuToMenu(this);
    }
}

// When the HUD is the direct parent, removal goes through the HUD's pop-up handling; any other
// parent simply has this child taken off.
void UnlockMerchMenu::exitMenu() {
    auto hud = HudLayer::existing();
    if (hud && getParent() == hud.get()) {
        hud->popUps().removeCallBack(this);
        return;
    }
    removeFromParent(true);
}

}  // namespace boutique
