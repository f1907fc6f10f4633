/*
 * Builds the information pop-up of a shop card and keeps it in step with the catalogue.
 * showForButtonAndProfile creates the pop-up through initWithMenuItemImageAndProfile, which stores
 * the record, lays out the art with loadMenu and registers a weak reference for catalogue
 * rebuilds. On a rebuild, catalogueRebuilt either closes the pop-up or drops the old frame and
 * runs loadMenu again on the fresh record. loadMenu is the one place that sets the price fields,
 * the Buy button, the machine plate and the gift ribbon, so the accessors report the latest
 * layout. buyObject hands the held record to ShopBuying and then closes in every case.
 */
#include "game/menus/ItemInfoMenu.h"

#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/MenuArt.h"
#include "game/menus/ShopBuying.h"
#include "game/menus/ShopCatalogue.h"
#include "game/play/HudLayer.h"

namespace boutique {

namespace {
constexpr Color3B kNameColor = kInkText;
}  // namespace

// The gain is 1 minus the factor, made a whole percent by ShopCatalogue::percent. Only a result of
// exactly 0 reads "Basic". In the format, %% prints a literal percent sign, so 20 gives "20 %
// faster".
std::string InfoMenu::speedText(float timeReduceFactor) {
    const int percent = ShopCatalogue::percent(1.0f - timeReduceFactor);
    return percent == 0 ? "Basic" : stringWithFormat("%d %% faster", percent);
}

// Tops and bottoms share the clothes icon. Any other class answers an empty name, which loadMenu
// takes as no icon at all.
std::string InfoMenu::merchClassPicture(int merchClass) {
    switch (merchClass) {
        case kMerchClassTops:
        case kMerchClassBottoms:
            return "info_icon_clothes.png";
        case kMerchClassShoes:
            return "info_icon_shoes.png";
        case kMerchClassAccessories:
            return "info_icon_accesories.png";
        case kMerchClassPerfume:
            return "info_icon_perfume.png";
        default:
            return "";
    }
}

// The layout is built before the rebuild registration. The registration holds only a weak
// reference, so it does not keep a closed pop-up alive.
std::shared_ptr<InfoMenu> InfoMenu::initWithMenuItemImageAndProfile(
    const std::shared_ptr<MenuItem>& /*senderBtn*/, const std::shared_ptr<ProfileObject>& record) {
    auto menu = std::make_shared<InfoMenu>();
    menu->profileObject_ = record;
    menu->loadMenu();
    // A content update may rebuild the catalogue while the pop-up is up: its "Buy" must not
    // start placing a record from before at a price from before.
    std::weak_ptr<InfoMenu> weak = menu;
    GameProfile::callOnRebuild(weak);
    return menu;
}

std::shared_ptr<InfoMenu> InfoMenu::showForButtonAndProfile(
    const std::shared_ptr<MenuItem>& senderBtn, const std::shared_ptr<ProfileObject>& record) {
    auto hud = HudLayer::existing();
    // Without a record or a HUD nothing is built or queued, and the caller gets null.
    if (!record || !hud) return nullptr;
    auto menu = initWithMenuItemImageAndProfile(senderBtn, record);
    // With anchor and position both at (0, 0), the pop-up's lower left sits on its parent's lower
    // left.
    menu->setPosition(Point(0, 0));
    menu->setAnchorPoint(Point(0, 0));
    menu->appear();
    hud->popUps().addPopUpToQueue(menu);
    return menu;
}

// Without a record nothing is built, and frame_ and buyButton_ stay as they were. Positions scaled
// by s go on children of frame_, and frame_ itself is scaled by I, so on screen they come out
// scaled by E. For example, with E = 2 and I = 2, s is 1 and the header's (240, 230) frame points
// land at (480, 460).
void InfoMenu::loadMenu() {
    if (!profileObject_) return;
    const ProfileObject& record = *profileObject_;
    const auto* item = dynamic_cast<const ItemObject*>(&record);
    // Only an ItemObject can be a machine or a gift, and its class name is compared without regard
    // to case. Any other record gets neither the plate nor the ribbon.
    const bool machine = item && CatalogueWords::equalsIgnoringCase(item->className(), "Machine");
    const bool gift = item && CatalogueWords::equalsIgnoringCase(item->className(), "Gift");

    const float D = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float s = E / I;

    frame_ = menuart::pictureOrBlank("general_pop_up_bg.png");
    frame_->setAnchorPoint(Point(0.5f, 0.5f));
    frame_->setScale(I);
    frame_->setPosition(popUpNode_->getPosition());
    popUpNode_->addChild(frame_, 0);

    auto header = menuart::pictureOrBlank("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0));
    header->setScale(0.7f * I);
    header->setPosition(Point(240, 230) * s);
    frame_->addChild(header);
    if (auto name = header->addLabelWithBMFontPositionWidthAlignmentZ(
            record.objectName(),
            menuart::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
            Point(175, 26) * s, 240 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        name->setColor(kNameColor);
        // Dividing by 0.75 enlarges the name by a third over the label's own scale. This works
        // against the 0.7 shrink of the header it sits on.
        name->setScale(name->getScale() / 0.75f);
    }

    auto panel = menuart::pictureOrBlank("shop_pop_up_bg.png");
    panel->setPosition(Point(240, 160) * s);
    frame_->addChild(panel, 0);

    if (auto description = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
            record.objectDescription(),
            menuart::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"), 180 * E,
            MultilineBitmapFontLabel::kLeft)) {
        description->setAnchorPoint(Point(0, 1));
        description->setPosition(Point(120, 113) * D);
        panel->addChild(description, 1);
    }

    auto pictureFrame = menuart::pictureOrBlank("shop_pop_up_thumb.png");
    pictureFrame->setPosition(Point(60, 63) * s);
    panel->addChild(pictureFrame, 5);
    if (auto thumb = CharacterProfile::getThumb(record.objectId())) {
        thumb->setScale(thumb->getScale() * 1.2f);
        thumb->setPosition(Point(52, 52) * s);
        pictureFrame->addChild(thumb);
    }

    // The coin price when there is one, else the gem price, else a plain 0 in coins.
    const bool gems = record.priceCoins() == 0 && record.priceGems() != 0;
    // For example, 100 coins and 5 gems show a coin and "100". 0 coins and 5 gems show a gem and
    // "5". 0 coins and 0 gems show a coin and "0".
    priceIcon_ = gems ? "gem_large.png" : "coin_large.png";
    priceText_ = stringWithFormat("%d", gems ? record.priceGems() : record.priceCoins());
    auto icon = menuart::pictureOrBlank(priceIcon_);
    icon->setPosition(Point(250, 13) * D);
    panel->addChild(icon);
    panel->addLabelWithBMFontPositionWidthAlignmentZ(
        priceText_, menuart::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"),
        Point(270, 10) * E, 100 * E, MultilineBitmapFontLabel::kLeft, 1);

    // At z 15 the ribbon draws above the buttons' menu at z 10.
    if (gift) {
        giftRibbon_ = menuart::pictureOrBlank("lenta_special_items.png");
        giftRibbon_->setAnchorPoint(Point(0, 0));
        giftRibbon_->setPosition(Point(60, 40) * D);
        frame_->addChild(giftRibbon_, 15);
    }
    if (machine) {
        machinePlate_ = menuart::pictureOrBlank("shop_pop_up_thumb_dodatak.png");
        machinePlate_->setAnchorPoint(Point(0, 0));
        machinePlate_->setPosition(Point(0, 0));
        pictureFrame->addChild(machinePlate_, 5);
        // item is non-null here, because machine is only true for an ItemObject.
        const std::string classPicture = merchClassPicture(item->merchClass());
        if (!classPicture.empty()) {
            auto classIcon = menuart::pictureOrBlank(classPicture);
            classIcon->setPosition(Point(13, 92) * D);
            machinePlate_->addChild(classIcon);
        }
        machinePlate_->addLabelWithBMFontPositionWidthAlignmentZ(
            speedText(item->timeReduceFactor()),
            menuart::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
            Point(53, 11) * D, 150 * E, MultilineBitmapFontLabel::kCenter, 0);
    }

    auto close = ImageMenuItem::itemFromNormalImage(menuart::picture("x_button_round.png"),
                                                    menuart::picture("x_button_round_selected.png"),
                                                    weakCall(&InfoMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(Point(390, 250) * s);
    buyButton_ = TextButton::buttonWithStringTargetSelector("Buy", weakCall(&InfoMenu::buyObject));
    buyButton_->setPosition(Point(240, 70) * D);
    // close and Buy share one menu at z 10 on the frame, so both lie above the panel at z 0.
    auto buttons = Menu::menuWithItems({close, buyButton_});
    buttons->setAnchorPoint(Point(0, 0));
    buttons->setPosition(Point(0, 0));
    frame_->addChild(buttons, 10);
}

void InfoMenu::catalogueRebuilt() {
    if (!profileObject_) return;
    // The held record is looked up in the rebuilt catalogue. When its entry is no longer offered,
    // the pop-up closes without building anything new.
    auto now = GameProfile::get().getRecordNow(*profileObject_);
    if (!now.offered) {
        log(
            stringWithFormat("Info: entry %d is no longer offered after the content update; its "
                             "pop-up closes",
                             profileObject_->objectId()));
        exitMenu();
        return;
    }
    profileObject_ = std::move(now.record);
    // Removing the frame takes every picture, label and button of the old layout with it, so the
    // new layout does not stack over the old one.
    if (frame_) frame_->removeFromParent(true);
    // loadMenu only sets the plate for machines and the ribbon for gifts. Without these resets, a
    // record that stopped being either would still report the old sprites.
    machinePlate_.reset();
    giftRibbon_.reset();
    loadMenu();
}

void InfoMenu::buyObject() {
    auto hud = HudLayer::existing();
    // The shop is whatever the HUD answers as its functional items menu. Without a HUD there is no
    // shop either.
    auto shop = hud ? hud->getFunctionalItemsMenu() : nullptr;
    if (shop) {
        // The record this pop-up shows, even when the shop has moved on to another tab.
        ShopBuying::buyObject(profileObject_, shop.get());
    } else {
        log("Info: the shop has closed; Buy only closes the pop-up");
    }
    // The pop-up closes whether or not a purchase was attempted.
    exitMenu();
}

}  // namespace boutique
