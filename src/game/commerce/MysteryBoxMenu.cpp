/*
 * Two pop-ups for mystery boxes. MysteryBoxMenu lists each item of the profile's "box" category as
 * a cell showing a thumbnail, the name, the gem price, and either a Buy button tagged with the
 * box's object id or a sold-out ribbon. Buy looks the box up again by that tag, checks the
 * player's gems and hands the box to the game layer to be placed; every path with a button closes
 * the menu. The info button opens MysteryBoxInfoMenu, which loads a layout file, moves its
 * "background" node into the pop-up and binds the layout's exitMenu action to closeInfo. The
 * scrolling list is shown only once the appear animation ends and is hidden again on exit.
 */
#include "game/commerce/MysteryBoxMenu.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/GameLayer.h"
#include "game/play/HudGuides.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"

namespace boutique {

namespace {
// Standard and HD variants; art::font picks between them.
const char* kCellFont = "Cooper Std_black_white_11.fnt";
const char* kCellFontHd = "Cooper Std_black_white_22.fnt";
}  // namespace

std::shared_ptr<MysteryBoxMenu> MysteryBoxMenu::create() {
    auto menu = std::make_shared<MysteryBoxMenu>();
    menu->setIsTouchEnabled(true);
    // With no such category the list stays empty, and loadMenu shows the no-boxes text.
    if (auto boxes = GameProfile::get().getAllItemsOfCategory("box")) menu->mysteryBoxes_ = *boxes;
    // Must follow make_shared, because loadMenu calls shared_from_this.
    menu->loadMenu();
    if (auto hud = HudLayer::get()) hud->commerce().stopMysteryBtnAnimation();
    return menu;
}

void MysteryBoxMenu::loadMenu() {
    const float k = art::k();
    commerceart::OfferFrameLayout layout;
    layout.title = "Mystery Boxes";
    layout.figure = "special_offer_zena1.png";
    layout.text = mysteryBoxes_.empty() ? kNoBoxesText : kBoxesText;
    layout.textWidth = 260;
    // frame_ holds the menu and the scrolling list that the rest of loadMenu fills.
    frame_ = commerceart::offerFrame(*popUpNode_, layout, weakCall(&MysteryBoxMenu::exitMenu));

    infoButton_ =
        art::button("button1.png", "button1_selected.png", weakCall(&MysteryBoxMenu::infoClicked));
    infoButton_->setAnchorPoint(Point(0.5f, 0.5f));
    infoButton_->setPosition(Point(370 * k, 30 * k));
    infoButton_->setScaleX(1.2f);
    const Size buttonSize = infoButton_->getContentSize();
    if (auto caption = infoButton_->addLabelWithBMFontPositionWidthAlignmentZ(
            "Sneak A Peek", art::font(kCellFont, kCellFontHd), TextButton::faceMiddle(buttonSize),
            buttonSize.width * 1.5f, MultilineBitmapFontLabel::kCenter, 10)) {
        // 1/1.2 undoes the button's 1.2 horizontal stretch, so 1.2 × 0.8333333 ≈ 1 and the caption
        // keeps its proportions.
        caption->setScaleX(0.8333333f);
        caption->setColor(kInkText);
    }
    frame_.menu->addChild(infoButton_);

    // A strong pointer to this menu for MenuItem::bind on each Buy button.
    auto self = std::static_pointer_cast<MysteryBoxMenu>(shared_from_this());
    // x is the left edge of the next cell.
    float x = 0;
    const auto& profile = GameProfile::get();
    for (const auto& box : mysteryBoxes_) {
        auto cell = commerceart::listCell(x);
        frame_.list->addChild(cell);
        const Size size = cell->getContentSize();
        const float w = size.width, h = size.height;
        // For example, object id 12 gives "thumb12_0.png".
        auto thumb = art::picture("thumb" + std::to_string(box->objectId()) + "_0.png");
        thumb->setAnchorPoint(Point(0.5f, 0.5f));
        thumb->setPosition(Point(w / 2, h / 2));
        cell->addChild(thumb, 1);
        // One line on the cell's dark band, drawn smaller where the name is long.
        if (auto name = cell->addLabelWithBMFontPositionWidthAlignmentZ(
                box->objectName(), art::font(kCellFont, kCellFontHd),
                commerceart::labelAt(Point(w / 2, 0.9f * h)), 3 * w,
                MultilineBitmapFontLabel::kCenter, 2)) {
            // Shrinks the name to the cell width less 10 points.
            art::fitWidth(*name, w - 10);
        }
        auto gem = art::picture("diamond.png");
        gem->setScale(0.8f);
        gem->setPosition(Point(w / 2 + 15 * art::d(), 0.75f * h));
        cell->addChild(gem, 2);
        if (auto price = cell->addLabelWithBMFontPositionWidthAlignmentZ(
                std::to_string(box->priceGems()), art::font(kCellFont, kCellFontHd),
                commerceart::labelAt(Point(w / 2 - 2 * art::d(), 0.75f * h)), w / 2,
                MultilineBitmapFontLabel::kRight, 2)) {
            price->setColor(kInkText);
        }
        // buyButtons_ gets one entry per box in list order, null for a sold-out box, so its
        // indices match mysteryBoxes_.
        if (profile.isMysteryBoxAvailable(box->giftSize())) {
            auto buy = art::button("pink_btn.png", "pink_btn_selected.png",
                                   MenuItem::bind(self, &MysteryBoxMenu::buyClicked));
            // buyClicked finds the box through this tag.
            buy->setTag(box->objectId());
            buy->setAnchorPoint(Point(0.5f, 0.5f));
            buy->setPosition(Point(w / 2, 0.15f * h));
            const Size b = buy->getContentSize();
            buy->addLabelWithBMFontPositionWidthAlignmentZ(
                "Buy", art::font(kCellFont, kCellFontHd),
                commerceart::labelAt(TextButton::faceMiddle(b)), b.width,
                MultilineBitmapFontLabel::kCenter, 1);
            auto menu = Menu::menuWithItems({buy});
            menu->setPosition(Point(0, 0));
            cell->addChild(menu, 3);
            buyButtons_.push_back(buy);
        } else {
            auto ribbon = art::picture("sold_out_lenta.png");
            ribbon->setAnchorPoint(Point(1, 0));
            ribbon->setPosition(Point(w, 0));
            cell->addChild(ribbon, 3);
            buyButtons_.push_back(nullptr);
        }
        // Flooring keeps each cell on whole points; with a step of 97.5, x goes 0, 97, 194.
        x = std::floor(x + commerceart::cellStep());
    }
    // The scroll extent covers every cell; with no boxes it is 0.
    frame_.list->setLayerBottom(Point(x, 0));
}

void MysteryBoxMenu::appearFinished() {
    PopUpLayer::appearFinished();
    if (frame_.list) frame_.list->setVisible(true);
}

void MysteryBoxMenu::infoClicked() {
    if (auto hud = HudLayer::get()) hud->openers().openMysteryBoxInfoMenu(this);
}

void MysteryBoxMenu::buyClicked(MenuItem* button) {
    // A null sender returns without closing the menu; every other path reaches exitMenu.
    if (!button) return;
    auto box = GameProfile::get().getItemWithId(button->getTag());
    auto state = GameState::loaded();
    auto hud = HudLayer::get();
    // If the box, the loaded state or the HUD is missing, nothing is bought but the menu still
    // closes.
    if (box && state && hud) {
        // Equal gems are enough: 50 gems buy a box priced at 50.
        if (state->playerGems() < box->priceGems()) {
            hud->openers().notEnoughGems();
        } else {
            hud->clickFunctional();
            // The shop is minimized only when the functional-items menu is a ShopScreen.
            if (auto shop = std::dynamic_pointer_cast<ShopScreen>(hud->getFunctionalItemsMenu()))
                shop->minimize();
            // Without a game layer the box is not placed and no tooltip shows.
            if (auto layer = GameLayer::existing()) {
                layer->putNewItem(box);
                // The box waits for a place: the player hears where it goes.
                hud->guides().showToolTipWithTextAtPositionAutoHide(
                    "Tap the floor where your mystery box should stand!",
                    HudGuides::guidePoint(Point(240, 200), 44), true);
            }
        }
    }
    exitMenu();
}

void MysteryBoxMenu::exitMenu() {
    PopUpLayer::exitMenu();
    if (frame_.list) frame_.list->setVisible(false);
}

// --- The explanation ---------------------------------------------------------------------

std::shared_ptr<MysteryBoxInfoMenu> MysteryBoxInfoMenu::create() {
    auto menu = std::make_shared<MysteryBoxInfoMenu>();
    menu->setIsTouchEnabled(true);
    menu->loadMenu();
    return menu;
}

const LayoutResponder::Operations& MysteryBoxInfoMenu::layoutOperations() const {
    // Maps the layout's "exitMenu" action to closeInfo.
    static const Operations operations{
        {"exitMenu", operation(&MysteryBoxInfoMenu::closeInfo)},
    };
    return operations;
}

void MysteryBoxInfoMenu::loadMenu() {
    QCLManagerLoadingSettings settings;
    settings.responder = std::static_pointer_cast<MysteryBoxInfoMenu>(shared_from_this());
    // Pads load the layout at twice the scale.
    settings.deviceScale = ScreenProfile::isPad() ? 2.0f : 1.0f;
    layout_ = QCLDeviceNodeManager::createWithFileAndSettings(kLayoutFile, settings);
    background_ = layout_ ? layout_->getChild("background") : nullptr;
    // With no layout or no background node, the failure is logged and the pop-up stays empty.
    if (!background_) {
        log("MysteryBoxInfoMenu: no \"background\" in " + std::string(kLayoutFile));
        return;
    }
    // Detached from the layout's tree before being added to popUpNode_, since a node has only one
    // parent.
    if (background_->getParent()) background_->removeFromParent(false);
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    const Size win = Director::get().getWinSize();
    // Centred in the window.
    background_->setPosition(Point(win.width / 2, win.height / 2));
    popUpNode_->addChild(background_);
}

}  // namespace boutique
