/*
 * Builds the "Trade Coins" pop-up: one button per entry of kTradeRatios, tagged with its index. A
 * press records that trade and queues a yes/no question on the HUD. If the player has enough gems,
 * the question asks to confirm, and "Yes" (commitPurchase) exchanges the currencies. Otherwise it
 * offers to buy gems, and "Yes" (wantGems) puts the gem purchase screen at the head of the queue.
 * selectedRatio_ carries the chosen trade from the press to the answer.
 */
#include "game/commerce/ConvertCoinsMenu.h"

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/StringFormat.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/HudScreens.h"
#include "game/play/PopUpArt.h"

namespace boutique {

// Touch is enabled before the art is built, so the buttons respond as soon as the pop-up is shown.
std::shared_ptr<ConvertCoinsMenu> ConvertCoinsMenu::create() {
    auto menu = std::make_shared<ConvertCoinsMenu>();
    menu->setIsTouchEnabled(true);
    menu->setAppearance();
    return menu;
}

void ConvertCoinsMenu::setAppearance() {
    const float h = ScreenProfile::getHorizontalScaleFactor();
    const float v = ScreenProfile::getVerticalScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto background = art::picture("bg_purchase.png");
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    background->setScaleX(ScreenProfile::getImageHorizontalScaleFactor());
    background->setScaleY(ScreenProfile::getImageVerticalScaleFactor());
    popUpNode_->addChild(background);
    // weakCall keeps the close button from holding the pop-up alive.
    auto close = art::button("x_button_red.png", "", weakCall(&ConvertCoinsMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(Point(419 * h, 260 * v));
    close->setScale(ScreenProfile::getImageScaleFactor());
    menu_ = Menu::menuWithItems({close});
    menu_->setPosition(Point(0, 0));
    popUpNode_->addChild(menu_, 5);
    // Must come after menu_ is made, since loadData adds each trade button to it.
    loadData();
    auto title = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
        "Trade Coins",
        art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"), 200 * e,
        MultilineBitmapFontLabel::kCenter);
    if (title) {
        title->setPosition(Point(240 * h, 272 * v));
        popUpNode_->addChild(title, 10);
    }
}

void ConvertCoinsMenu::loadData() {
    const float h = ScreenProfile::getHorizontalScaleFactor();
    const float v = ScreenProfile::getVerticalScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float k = art::k();
    // shared_from_this requires the menu to be owned by a shared_ptr, as create() ensures.
    auto self = std::static_pointer_cast<ConvertCoinsMenu>(shared_from_this());
    for (int i = 0; i < static_cast<int>(kTradeRatios.size()); ++i) {
        const auto [coins, gems] = kTradeRatios[static_cast<std::size_t>(i)];
        auto button =
            art::button("buy_coins.png", "", MenuItem::bind(self, &ConvertCoinsMenu::buyCoins));
        button->setAnchorPoint(Point(0, 0));
        // Buttons stand 90.67 design points apart from x = 80, so the fourth (i = 3) starts at 352
        // times the horizontal factor.
        button->setPosition(Point((80 + 90.666664f * float(i)) * h,
                                  55 * v * ScreenProfile::getImageVerticalScaleFactor()));
        button->setScale(ScreenProfile::getImageScaleFactor());
        // The tag is the index into kTradeRatios that buyCoins reads back.
        button->setTag(i);
        button->addLabelWithBMFontPositionWidthAlignmentZ(
            HudNumbers::grouped(coins),
            art::font("Myriad_Pro_Gold_Bold_12.fnt", "Myriad_Pro_Gold_Bold_24.fnt"),
            Point(25 * k, 82 * k), 45 * e, MultilineBitmapFontLabel::kCenter, 10);
        const auto grey = art::font("Myriad_Pro_Grey_Bold_10.fnt", "Myriad_Pro_Grey_Bold_20.fnt");
        button->addLabelWithBMFontPositionWidthAlignmentZ("Coins", grey, Point(24 * k, 70 * k), 45,
                                                          MultilineBitmapFontLabel::kCenter, 10);
        button->addLabelWithBMFontPositionWidthAlignmentZ(stringWithFormat("%d", gems), grey,
                                                          Point(20 * k, 51 * k), 50,
                                                          MultilineBitmapFontLabel::kCenter, 10);
        auto gem = art::picture("diamond.png");
        gem->setAnchorPoint(Point(0.5f, 0.5f));
        gem->setPosition(Point(35 * k, 53 * k));
        gem->setScale(ScreenProfile::getImageScaleFactor());
        button->addChild(gem, 10);
        menu_->addChild(button);
    }
}

std::shared_ptr<ConvertCoinsMenu> ConvertCoinsMenu::self() {
    return std::static_pointer_cast<ConvertCoinsMenu>(shared_from_this());
}

void ConvertCoinsMenu::buyCoins(MenuItem* button) {
    // Rejects any button whose tag is not an index of kTradeRatios.
    if (!button || button->getTag() < 0 ||
        button->getTag() >= static_cast<int>(kTradeRatios.size()))
        return;
    // Kept so that the later answer applies the trade chosen here.
    selectedRatio_ = kTradeRatios[static_cast<std::size_t>(button->getTag())];
    auto state = GameState::loaded();
    auto hud = HudLayer::get();
    if (!state || !hud) return;
    const auto [coins, gems] = selectedRatio_;
    std::shared_ptr<NotificationMenu> box;
    // Example: with 20 gems, the 25 000-coin trade (25 gems) gets the buy-gems question, while the
    // 10 000-coin trade (10 gems) gets the confirmation.
    if (state->playerGems() < gems) {
        box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
            "Buy Gems?", "You don't have enough Gems.\n Do you want to buy more?",
            NotificationMenu::Callback(self(), &ConvertCoinsMenu::wantGems),
            NotificationMenu::kYesNo);
    } else {
        const std::string grouped = HudNumbers::grouped(coins);
        box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
            "Buy " + grouped + " coins",
            stringWithFormat("Are you sure you want to buy %s coins for %d Gems?", grouped.c_str(),
                             gems),
            NotificationMenu::Callback(self(), &ConvertCoinsMenu::commitPurchase),
            NotificationMenu::kYesNo);
    }
    box->setPosition(Point(0, 0));
    box->setAnchorPoint(Point(0, 0));
    hud->popUps().removeCallBackAndPush(this, box);
}

void ConvertCoinsMenu::commitPurchase() {
    auto state = GameState::loaded();
    if (!state) return;
    const auto [coins, gems] = selectedRatio_;
    // The answer may come after the gems were spent elsewhere.
    if (state->playerGems() < gems) return;
    state->setPlayerGems(state->playerGems() - gems);
    state->setPlayerMoney(state->playerMoney() + coins);
    // The menu leaves its HUD callback before the queued entry is removed.
    exitMenu();
    if (auto hud = HudLayer::get()) {
        // The trade pop-up waits at the head of the queue behind the question: it goes.
        hud->popUps().removeFirstFromPopUpQueue();
    }
    SoundEngine::playCashReg();
}

void ConvertCoinsMenu::wantGems() {
    // The purchase screen goes to the queue front, so it is shown before anything already waiting.
    auto list = HudScreens::make(ScreenKind::PurchaseCharmsMenu, {});
    auto hud = HudLayer::get();
    if (!list || !hud) return;
    list->setPosition(Point(0, 0));
    list->setAnchorPoint(Point(0, 0));
    hud->popUps().addPopUpToQueueFront(list);
}

// On the HUD the pop-up is released through the queue's callback; anywhere else it detaches
// itself. With no parent it does nothing.
void ConvertCoinsMenu::exitMenu() {
    if (auto parent = getParent()) {
        if (auto hud = HudLayer::get(); hud && parent == hud.get()) {
            hud->popUps().removeCallBack(this);
            return;
        }
        removeFromParent(true);
    }
}

}  // namespace boutique
