/*
 * Builds the special-offer pop-up from a list of catalogue objects. Each object gets one cell in
 * the frame's sideways list, with its name, thumbnail, catalogue price struck through, offer price
 * and a Buy button tagged with the object's index. buyItem reads that tag back and checks the
 * player's coins and gems against the object's current prices. If the player is short, it opens a
 * yes/no prompt leading to the coin or gem menu. Otherwise it minimizes the shop, starts placing
 * the object on the game layer by its kind, and closes this pop-up. The list is hidden until the
 * pop-up has appeared, and again on exit or while a prompt stands in front.
 */
#include "game/commerce/SpecialOfferMenu.h"

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/TileWallObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/HudScreens.h"

namespace boutique {

// The items are stored before setAppearance reads them. Cells are built once, here.
std::shared_ptr<SpecialOfferMenu> SpecialOfferMenu::initWithSpecialOfferItems(
    GameProfile::ProfileList items) {
    // setAppearance calls shared_from_this, so the menu must already be owned by a shared_ptr, as
    // make_shared does here.
    auto menu = std::make_shared<SpecialOfferMenu>();
    menu->setIsTouchEnabled(true);
    menu->specialOfferItems_ = std::move(items);
    menu->setAppearance();
    return menu;
}

// An object with a non-zero gem price is shown in gems even if it also has a coin price. buyItem
// checks both prices.
bool SpecialOfferMenu::pricedInGems(const ProfileObject& object) {
    return object.priceGems() != 0;
}

// Wall items and items are told apart by class name, tiles and walls by id range. For example, a
// TileWallObject with id 40500 is Tile, 45000 is Wall, and 41000 is None.
SpecialOfferMenu::Placing SpecialOfferMenu::placingFor(const ProfileObject& object) {
    if (auto item = dynamic_cast<const ItemObject*>(&object)) {
        return item->className() == "WallItem" ? Placing::WallItem : Placing::Item;
    }
    if (dynamic_cast<const TileWallObject*>(&object)) {
        const int id = object.objectId();
        if (id >= 40000 && id <= 40999) return Placing::Tile;
        if (id >= 45000 && id <= 45999) return Placing::Wall;
    }
    return Placing::None;
}

void SpecialOfferMenu::setAppearance() {
    const float d = art::d();
    commerceart::OfferFrameLayout layout;
    layout.title = "Special Offer!";
    layout.figure = "special_offer_zena1.png";
    layout.text = "Check out this awesome items at limited-time prices!";
    // Each cell has its own Buy button: nothing stands on a foot ribbon.
    layout.footRibbon = false;
    frame_ = commerceart::offerFrame(*popUpNode_, layout, weakCall(&SpecialOfferMenu::exitMenu));
    // The sale's ribbon in the frame's top left corner, clear of the title and the cells.
    const float k = art::k();
    auto notice = art::picture("sale_obavijest.png");
    // A top-left anchor makes the picture hang down and right from (10, 295) phone points.
    notice->setAnchorPoint(Point(0, 1));
    notice->setPosition(Point(10 * k, 295 * k));
    frame_.background->addChild(notice, 15);

    auto self = std::static_pointer_cast<SpecialOfferMenu>(shared_from_this());
    // A cell's places in the phone's points: the pad's cell is twice as large.
    auto at = [d](float x, float y) { return Point(x * d, y * d); };
    auto labelAt = [&](float x, float y) { return commerceart::labelAt(at(x, y)); };
    // x is each cell's left edge, moved on by cellStep. After the loop it holds the row's total
    // width, which is passed to finishRow.
    float x = 0;
    for (std::size_t index = 0; index < specialOfferItems_.size(); ++index) {
        const ProfileObject& object = *specialOfferItems_[index];
        auto cell = commerceart::listCell(x);
        frame_.list->addChild(cell);
        const Size size = cell->getContentSize();
        // A long name is drawn smaller on one line across the cell's band.
        if (auto name = cell->addLabelWithBMFontPositionWidthAlignmentZ(
                object.objectName(),
                art::font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                labelAt(50, 148), 300 * d, MultilineBitmapFontLabel::kCenter, 2)) {
            // The name is fitted to the cell width minus 10.
            art::fitWidth(*name, size.width - 10);
        }
        if (auto thumb = CharacterProfile::getThumb(object.objectId())) {
            thumb->setAnchorPoint(Point(0.5f, 0.5f));
            thumb->setPosition(Point(size.width / 2, size.height / 2 - 10 * d));
            cell->addChild(thumb, 1);
        }
        const bool gems = pricedInGems(object);
        // The struck price comes from the plist and the offer price is the current one. For
        // example, 500 is struck through and 350 is shown.
        const int was = gems ? object.priceGemsFromPlist() : object.priceCoinsFromPlist();
        const int now = gems ? object.priceGems() : object.priceCoins();
        // The old price ends clear of the small mark beside it.
        if (auto old = cell->addLabelWithBMFontPositionWidthAlignmentZ(
                HudNumbers::grouped(was),
                art::font("Myriad_Pro_Semibold_White_9.fnt", "Myriad_Pro_Semibold_White_18.fnt"),
                labelAt(47, 129), 50 * d, MultilineBitmapFontLabel::kRight, 2)) {
            art::fitWidth(*old, 50 * d);
            old->setColor(Color3B{86, 84, 85});
            // The line crossing the old price is drawn with it, in its ink: a part of the
            // price, not a picture laid over it.
            auto strike = art::picture("crta.png");
            const Size text = old->getContentSize();
            strike->setAnchorPoint(Point(0.5f, 0.5f));
            strike->setPosition(Point(text.width / 2, text.height / 2));
            strike->setColor(Color3B{86, 84, 85});
            const float width = strike->getContentSize().width;
            // The strike spans the text plus 2 * d. A 40-wide text with a 21-wide line and d = 1
            // gives scaleX 42/21 = 2. The width check avoids dividing by zero.
            if (width > 0) strike->setScaleX((text.width + 2 * d) / width);
            // As the label's child, centred in its content, the line moves and scales with the old
            // price.
            old->addChild(strike, 1);
        }
        // One small mark beside the old price and one larger mark beside the offer price. Gems use
        // scales 0.5 and 0.75, coins 0.7 and 1.0.
        const char* mark = gems ? "diamond.png" : "coin_large.png";
        const float small = gems ? 0.5f : 0.7f, large = gems ? 0.75f : 1.0f;
        auto first = art::picture(mark);
        first->setScale(small);
        first->setPosition(at(65, 130));
        cell->addChild(first, 2);
        auto second = art::picture(mark);
        second->setScale(large);
        second->setPosition(at(78, 110));
        cell->addChild(second, 2);
        // The price ends left of its coin and is drawn smaller where it is long.
        if (auto price = cell->addLabelWithBMFontPositionWidthAlignmentZ(
                HudNumbers::grouped(now),
                art::font("Myriad_pro_semibold_18.fnt", "Myriad_pro_semibold_36.fnt"),
                labelAt(65, 106), 300 * d, MultilineBitmapFontLabel::kRight, 2)) {
            price->setColor(Color3B{176, 40, 84});
            // The offer price is held to 58% of the cell width.
            art::fitWidth(*price, 0.58f * size.width);
        }
        auto buy = art::button("pink_btn.png", "pink_btn_selected.png",
                               MenuItem::bind(self, &SpecialOfferMenu::buyItem));
        // buyItem maps this tag back to the object's index.
        buy->setTag(static_cast<int>(index));
        buy->setAnchorPoint(Point(0.5f, 0.5f));
        buy->setPosition(at(50, 30));
        const Size b = buy->getContentSize();
        buy->addLabelWithBMFontPositionWidthAlignmentZ(
            "Buy", art::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt"),
            commerceart::labelAt(TextButton::faceMiddle(b)), b.width,
            MultilineBitmapFontLabel::kCenter, 1);
        // Each Buy button has its own Menu at the cell's origin.
        auto menu = Menu::menuWithItems({buy});
        menu->setPosition(Point(0, 0));
        cell->addChild(menu, 4);
        buyButtons_.push_back(buy);
        x += commerceart::cellStep();
    }
    commerceart::finishRow(*frame_.list, x);
}

void SpecialOfferMenu::appearFinished() {
    PopUpLayer::appearFinished();
    // The list shows only after the appear animation ends. exitMenu hides it again before the base
    // exit.
    if (frame_.list) frame_.list->setVisible(true);
}

void SpecialOfferMenu::exitMenu() {
    if (frame_.list) frame_.list->setVisible(false);
    PopUpLayer::exitMenu();
}

// Without a HUD nothing happens. The Yes action is guarded by the HUD and holds it weakly, so it
// does nothing if the HUD is gone. gems picks the gem menu, otherwise the coin menu.
void SpecialOfferMenu::askToBuyMore(bool gems) {
    auto hud = HudLayer::get();
    if (!hud) return;
    std::weak_ptr<HudLayer> weakHud = hud;
    auto open = NotificationMenu::Callback::guardedBy(hud, [weakHud, gems] {
        auto h = weakHud.lock();
        if (!h) return;
        if (gems)
            h->openers().addLuckyCharmsMenuToFront();
        else
            h->openers().addCoinsMenuToFront();
    });
    auto box = gems
                   ? NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
                         "Buy Gems?", "You don't have enough Gems.\n Do you want to buy more?",
                         open, NotificationMenu::kYesNo)
                   : NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
                         "Buy Coins?", "You don't have enough coins.\n Would you like to buy more?",
                         open, NotificationMenu::kYesNo);
    box->setPosition(Point(0, 0));
    box->setAnchorPoint(Point(0, 0));
    // The list is hidden before the prompt is pushed in front of this pop-up.
    if (frame_.list) frame_.list->setVisible(false);
    hud->popUps().removeCallBackAndPush(this, box);
}

void SpecialOfferMenu::buyItem(MenuItem* button) {
    // A missing button or a tag outside the item count does nothing.
    if (!button || button->getTag() < 0 ||
        static_cast<std::size_t>(button->getTag()) >= specialOfferItems_.size())
        return;
    auto object = specialOfferItems_[static_cast<std::size_t>(button->getTag())];
    auto state = GameState::loaded();
    auto hud = HudLayer::get();
    if (!state || !hud) return;
    // A price of 0 means the object is not priced in that currency. Coins are checked first, so an
    // object short in both gets the coin prompt. For example, a price of 350 with 300 coins opens
    // the coin prompt.
    if (object->priceCoins() != 0 && object->priceCoins() > state->playerMoney()) {
        askToBuyMore(false);
        return;
    }
    if (object->priceGems() != 0 && object->priceGems() > state->playerGems()) {
        askToBuyMore(true);
        return;
    }
    hud->clickFunctional();
    // The shop is minimized only when the HUD's functional menu is a ShopScreen.
    if (auto shop = std::dynamic_pointer_cast<ShopScreen>(hud->getFunctionalItemsMenu()))
        shop->minimize();
    // Without a game layer, nothing is placed, but the pop-up still closes.
    if (auto layer = GameLayer::existing()) {
        switch (placingFor(*object)) {
            case Placing::Item:
                // The static casts depend on placingFor having checked the dynamic type.
                layer->putNewItem(std::static_pointer_cast<ItemObject>(object));
                break;
            case Placing::WallItem:
                layer->putWallItem(std::static_pointer_cast<ItemObject>(object));
                break;
            case Placing::Tile:
                layer->setChangingTile(std::static_pointer_cast<TileWallObject>(object));
                break;
            case Placing::Wall:
                layer->setChangingWall(std::static_pointer_cast<TileWallObject>(object));
                break;
            case Placing::None:
                break;
        }
    }
    exitMenuAfterOffer();
}

}  // namespace boutique
