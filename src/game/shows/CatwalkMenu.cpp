/*
 * Builds the pop-up shown in place of the fashion show when the store has no catwalk. The factory
 * stores whether a catwalk can be bought and the lowest level, then loadMenu lays out a notice
 * panel in one of two forms. One form has a "Buy catwalk" button whose callback opens the HUD's
 * catwalk tab and then closes the pop-up. The other has a locked poster with spotlights,
 * explanatory text and a rotated level label. Both forms get a close button, and every button goes
 * into a single menu on the panel.
 */
#include "game/shows/CatwalkMenu.h"

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/StringFormat.h"
#include "game/play/HudLayer.h"
#include "game/shows/FashionShowArt.h"

namespace boutique {

std::shared_ptr<CatwalkMenu> CatwalkMenu::initWithCatwalkAvailableAndMinLevel(bool available,
                                                                              int minLevel) {
    // Both fields must be set before loadMenu runs, because it branches on catwalkAvailable_ and
    // formats minLevel_ into its text.
    auto menu = std::make_shared<CatwalkMenu>();
    menu->setIsTouchEnabled(true);
    menu->catwalkAvailable_ = available;
    menu->minLevel_ = minLevel;
    menu->loadMenu();
    return menu;
}

void CatwalkMenu::loadMenu() {
    using showart::font;
    using showart::picture;
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float f = E / I;

    // The panel is already attached to popUpNode_; everything below hangs on the panel and so
    // moves and scales with it.
    auto panel = showart::noticePanel(*popUpNode_);
    auto unlocked = picture("fashion_show_unlocked.png");
    unlocked->setAnchorPoint(Point(0.5f, 0.5f));
    unlocked->setPosition(Point(225 * f, 145 * f));
    panel->addChild(unlocked, 1);

    const std::string buttonFont =
        font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt");
    if (catwalkAvailable_) {
        // buyButton_ is set only in this branch, and its null-ness later decides whether the menu
        // gets a second item.
        buyButton_ = ImageMenuItem::itemFromNormalImage(
            ScreenProfile::chooseResourceHdImage("button2.png", "button2-hd.png"),
            ScreenProfile::chooseResourceHdImage("button2_selected.png", "button2_selected-hd.png"),
            weakCall(&CatwalkMenu::openCatwalksTab));
        buyButton_->setAnchorPoint(Point(0.5f, 0.5f));
        buyButton_->setPosition(Point(225 * f, 34 * f));
        // The caption can come back empty, so its colour is set only when a label was made.
        if (auto caption = buyButton_->addLabelWithBMFontPositionWidthAlignmentZ(
                "Buy catwalk", buttonFont, Point(55 * f, 17 * f), 100 * E,
                MultilineBitmapFontLabel::kCenter, 10)) {
            caption->setColor(Color3B{88, 89, 91});
        }
    } else {
        lockedText_ = panel->addLabelWithBMFontPositionWidthAlignmentZ(
            stringWithFormat(
                "Fashion Show will be available when you reach level %d and unlock Catwalks!",
                minLevel_),
            font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
            Point(220 * f, 32 * f), 300 * E, MultilineBitmapFontLabel::kCenter, 10);
        auto locked = picture("fashion_show_locked.png");
        locked->setAnchorPoint(Point(0.5f, 0.5f));
        locked->setPosition(Point(225 * f, 145 * f));
        // The locked poster sits at the same point as the unlocked picture but at depth 2, so it
        // is drawn over it.
        panel->addChild(locked, 2);
        // The two spotlights stand on the panel at the poster's lower corners, aimed at it.
        auto left = picture("reflektor_lijevi.png");
        // Anchor (1, 0) makes the left spotlight extend leftwards from x 73, and anchor (0, 0)
        // makes the right one extend rightwards from x 377.
        left->setAnchorPoint(Point(1, 0));
        left->setPosition(Point(73 * f, 70 * f));
        panel->addChild(left, 3);
        auto right = picture("reflektor_desni.png");
        right->setAnchorPoint(Point(0, 0));
        right->setPosition(Point(377 * f, 70 * f));
        panel->addChild(right, 3);
        levelLabel_ = BitmapFontLabel::labelWithStringFntFile(
            stringWithFormat("Level %d", minLevel_),
            font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"));
        if (levelLabel_) {
            levelLabel_->setAnchorPoint(Point(0.5f, 0.5f));
            levelLabel_->setPosition(Point(267 * f, 66 * f));
            levelLabel_->setRotation(315);
            // Cream on the dimmed poster: the level the show waits for reads at a glance.
            levelLabel_->setColor(Color3B{255, 243, 196});
            // As a child of the locked poster, the label's position and its 315-degree rotation
            // are measured in the poster's own coordinates.
            locked->addChild(levelLabel_);
        }
    }
    auto close = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("x_button_round.png", "x_button_round-hd.png"),
        ScreenProfile::chooseResourceHdImage("x_button_round_selected.png",
                                             "x_button_round_selected-hd.png"),
        weakCall(&CatwalkMenu::exitMenu));
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(Point(441 * f, 292 * f));
    // The close button is always first; in the locked form the menu holds only it.
    std::vector<std::shared_ptr<MenuItem>> items{close};
    if (buyButton_) items.push_back(buyButton_);
    auto menu = Menu::menuWithArray(items);
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    // At depth 10 the menu is drawn above every picture on the panel, which use depths 1 to 3.
    panel->addChild(menu, 10);
}

void CatwalkMenu::openCatwalksTab() {
    // The tab opens only when a HUD exists, but exitMenu runs either way, so the pop-up always
    // closes.
    if (auto hud = HudLayer::existing()) hud->openFunctionalTab(kCatwalkTab, 0);
    exitMenu();
}

}  // namespace boutique
