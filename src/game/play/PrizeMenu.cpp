#include "game/play/PrizeMenu.h"

#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/GameState.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/PopUpArt.h"

namespace boutique {

PrizeMenu::PrizeMenu(int prizeItemId) : prizeItemId_(prizeItemId) {
    setIsTouchEnabled(true);
}

std::shared_ptr<PrizeMenu> PrizeMenu::create(int prizeItemId) {
    auto menu = std::make_shared<PrizeMenu>(prizeItemId);
    menu->init();
    return menu;
}

void PrizeMenu::init() {
    loadMenu();
}

void PrizeMenu::loadMenu() {
    const float k = art::k(), d = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float hf = ScreenProfile::getHorizontalScaleFactor();
    auto self = std::static_pointer_cast<PrizeMenu>(shared_from_this());
    // The gift won: a tap on it takes it, as "Collect" does.
    auto background = art::prizeFrame(*popUpNode_, "Congratulations!", 175,
                                      MenuItem::bind(self, &PrizeMenu::collectPrize));
    background->addLabelWithBMFontPositionWidthAlignmentZ(
        "You made it! Enjoy your prize!",
        art::font("Myriad_Pro_White_Semibold_15.fnt", "Myriad_Pro_White_Semibold_30.fnt"),
        Point(385 * hf, 200 * d), 300 * e, 2, 0);
    auto collect = TextButton::bigButtonWithStringTargetSelector(
        "Collect", MenuItem::bind(self, &PrizeMenu::collectPrize));
    collect->setAnchorPoint(Point(0, 0));
    collect->setPosition(Point(230 * k, 95 * k));
    auto menu = Menu::menuWithItems({collect});
    menu->setPosition(Point(0, 0));
    background->addChild(menu, 30);
}

void PrizeMenu::collectPrize() {
    if (collected_) return;  // a second tap while it closes
    collected_ = true;
    exitMenu();
    if (GameStateBase::getDidFinishLoadState()) {
        // Taken off the owed list in the same change of the state that stores it: any save
        // holds the prize either owed or in storage.
        auto state = GameState::get();
        if (state && state->prizeMode.takeOwedPrize(prizeItemId_))
            state->addToStorage(prizeItemId_);
    }
    art::openStorageTab();
}

}  // namespace boutique
