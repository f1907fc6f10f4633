// What the HUD opens: every screen reached from its buttons, the store view, the machines,
// the tutorial and the pop-ups, each shown queued, queued in front, or on the HUD itself at
// its own depth; the shop's slide, the city map, the community pop-up, the buy prompts and
// the payment of a store expansion.

#include "game/play/HudLayer.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/FortuneMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

// One for the whole run: a double tap on the social button must not queue two community
// pop-ups, whichever HUD is on screen.
bool& socialBlock() {
    static bool blocked = false;
    return blocked;
}

}  // namespace

// --- Screens that are only built and shown -----------------------------------------------

void HudLayer::showTapjoyMenu(float) {
    // The application schedules it once, 10 s ahead.
    unschedule("showTapjoyMenu");
    openers_.openScreen(ScreenKind::TapjoyMenu, {}, HudOpeners::Show::Queued, false);
}

void HudLayer::openQuestMenu(MenuItem* item) {
    if (!item) return;
    ScreenArgs args;
    args.number = item->getTag();
    // The quest pop-up enables the button again when it closes; a pop-up that is not there
    // leaves the button as it was.
    if (openers_.openScreen(ScreenKind::QuestMenu, args, HudOpeners::Show::Queued))
        item->setIsEnabled(false);
}

// --- Purchase and reputation pop-ups, one at a time each ---------------------------------

// --- The title menu over the game --------------------------------------------------------

void HudLayer::openMainMenu() {
    if (auto layer = GameLayer::existing()) {
        layer->setVisible(false);
        layer->deselectObject();
    }
    if (TutorialManager::sharedTutorialManager().isInTutorial())
        WalkthroughManager::sharedWalkthroughManager().nextStep();
    if (!GameServices::get().menus().openMainMenu()) notYetAvailable("title menu");
}

// --- The shop ----------------------------------------------------------------------------

void HudLayer::clickFunctional() {
    // The Design button reaches the store view as it stands.
    auto layer = GameLayer::existing();
    if (layer) layer->setEditing(true);
    guides_.removeToolTip();

    if (functionalItemsMenu_) functionalItemsMenu_->removeFromParent(true);
    functionalItemsMenu_.reset();
    auto shop = HudScreens::make(ScreenKind::FunctionalItemsMenu, {});
    if (!shop) {
        notYetAvailable(nameOf(ScreenKind::FunctionalItemsMenu));
        if (layer) layer->setEditing(false);
        return;
    }
    functionalItemsMenu_ = shop;
    const float e = ScreenProfile::getEnlargingScaleFactor();
    shop->setAnchorPoint(Point(0, 0));
    shop->setPosition(Point(0, -310 * e));
    // No pop-up comes in over the shop while it slides up.
    popUps_.blockPopups();
    std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(shared_from_this());
    const float restY = ScreenProfile::isPad() ? -243 * e : -151 * e;
    shop->runAction(Sequence::create({
        EaseInOut::create(MoveTo::create(0.3f, Point(0, restY)), 2.0f),
        CallFunc::create([weak] {
            if (auto hud = weak.lock()) hud->popUps().allowPopups();
        }),
    }));
    addChild(shop, kDirectScreenZ);
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (tutorial.isInTutorial()) tutorial.nextStep();
    removeHuduttons();
    floorMenu_.hideFloorMenuItems();
    if (auto layer = GameLayer::existing()) layer->deselectObject();
}

void HudLayer::openFunctionalTab(int tab, int page) {
    if (auto state = GameState::loaded()) {
        state->menuMemory.functionalItemsMenuTab = tab;
        state->menuMemory.functionalItemsMenuPage = page;
        state->menuMemory.shopMenuFirstOpen = false;
    }
    clickFunctional();
    auto shop = std::dynamic_pointer_cast<ShopScreen>(functionalItemsMenu_);
    if (!shop) return;
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float x = ScreenProfile::getHorizontalScaleFactor();
    if (auto tabs = shop->tabs()) {
        const float tabX = tab >= 4 ? 249.0f - 83.0f * float(tab) : 0.0f;
        tabs->setPosition(Point(tabX * x, ScreenProfile::isPad() ? 112.0f * e : 148.5f * e));
    }
    shop->restore();
}

// --- The city map ------------------------------------------------------------------------

void HudLayer::hideSideButtons() {
    for (const auto& button : {specialOfferBtn_, prizeModeBtn_, inAppOfferBtn_, crossPromBtn_}) {
        if (button) button->setVisible(false);
    }
}

void HudLayer::refreshSideButtons() {
    commerce_.refreshOfferButtons();
    bool prizeActive = false;
    if (auto state = GameState::loaded()) prizeActive = state->prizeMode.isPrizeModeActive;
    if (prizeModeBtn_) prizeModeBtn_->setVisible(prizeActive);
    commerce_.refreshCrossPromotion();
}

void HudLayer::showCityMenu() {
    floorMenu_.hideFloorMenuItems();
    refreshSideButtons();
    auto map = HudScreens::make(ScreenKind::CityMenu, {});
    if (!map) {
        notYetAvailable(nameOf(ScreenKind::CityMenu));
        return;
    }
    const float e = ScreenProfile::getEnlargingScaleFactor();
    if (coinsMenuItem_) coinsMenuItem_->setPosition(Point(-2 * e, 15 * e));
    if (charmsMenuItem_) charmsMenuItem_->setPosition(Point(117 * e, 15 * e));
    if (reputationMenuItem_) reputationMenuItem_->setVisible(false);
    if (currencyMenu_) {
        // A little smaller over the map's bar; but the plain phone's numbers, their strokes a
        // pixel thin, lose rows when drawn smaller, so there the bars keep their size.
        currencyMenu_->setScale(ScreenProfile::isHD() ? 0.92f : 1.0f);
        reorderChild(currencyMenu_.get(), kCurrencyOverMapZ);
    }
    map->setPosition(Point(0, 0));
    map->setAnchorPoint(Point(0, 0));
    addChild(map, kCityMenuZ, kCityMenuTag);
}

void HudLayer::removeCityMenu() {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float h = Director::get().getWinSize().height;
    if (coinsMenuItem_) coinsMenuItem_->setPosition(Point(-2 * e, h - 45 * e));
    if (charmsMenuItem_) charmsMenuItem_->setPosition(Point(108 * e, h - 45 * e));
    if (reputationMenuItem_) reputationMenuItem_->setVisible(true);
    if (currencyMenu_) {
        currencyMenu_->setScale(1.0f);
        reorderChild(currencyMenu_.get(), kCurrencyZ);
    }
    if (getChildByTag(kCityMenuTag)) removeChildByTag(kCityMenuTag, true);
}

// --- The community pop-up ----------------------------------------------------------------

void HudLayer::openSocial() {
    if (socialBlock()) return;
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (!tutorial.isInTutorial()) {
        openSocialNormally();
        return;
    }
    auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
    if (walkthrough.isWalkthroughActive() && walkthrough.state() == 4) {
        walkthrough.nextStep();
        openSocialNormally();
        return;
    }
    ScreenArgs args;
    args.variant = "tutorial";
    if (!openers_.openScreen(ScreenKind::CommunityMenu, args, HudOpeners::Show::Queued, false))
        return;
    socialBlock() = true;
    tutorial.nextStep();
}

void HudLayer::openSocialNormally() {
    if (openers_.openScreen(ScreenKind::CommunityMenu, {}, HudOpeners::Show::Queued))
        socialBlock() = true;
}

void HudLayer::openSocialOnFriendsTab() {
    if (auto state = GameState::loaded()) state->menuMemory.communityActiveTab = 1000;
    openSocialNormally();
}

void HudLayer::openSocialForAskFriendsHelp(const std::shared_ptr<Node>& object) {
    ScreenArgs args;
    args.variant = "askHelp";
    args.object = object;
    if (openers_.openScreen(ScreenKind::CommunityMenu, args, HudOpeners::Show::Queued))
        socialBlock() = true;
}

void HudLayer::removeSocialBlock() {
    socialBlock() = false;
}

bool HudLayer::isSocialBlocked() {
    return socialBlock();
}

// --- Buy prompts and the store expansion -------------------------------------------------

void HudLayer::expand(const ExpandObject& record) {
    auto state = GameState::loaded();
    if (!state) return;
    if (auto level = getLevel()) {
        level->resizeAllLevelsTo(Size(record.size().width, record.size().height));
        // The floor grew out towards the front: the view takes in the whole grown floor, as
        // it does when the store opens, so that its front edges and their arrows are not
        // left off the screen under the corner buttons.
        if (auto layer = GameLayer::existing()) layer->camera().setInitialPosition();
    }
    state->payForExpansion(record);
}

// --- Buying from the store view ----------------------------------------------------------

void HudLayer::confirmBuy() {
    if (auto layer = GameLayer::existing()) {
        layer->confirmBuy();
        return;
    }
    notYetAvailable("buy confirmation");
}

void HudLayer::tutorialBuy() {
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (!tutorial.isInTutorial()) return;
    tutorial.nextStep();
    auto shop = functionalItemsMenu_;
    if (!shop) return;
    int tag = Node::kInvalidTag;
    switch (tutorial.state()) {
        case 8:
            tag = 2;
            break;
        case 17:
            tag = 17;
            break;
        default:
            return;
    }
    // The control may sit in one of the shop's menus rather than on the shop itself.
    std::vector<Node*> pending{shop.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->getChildren()) {
            auto item = std::dynamic_pointer_cast<MenuItem>(child);
            if (item && item->getTag() == tag) {
                item->setTutorialEnabled(true);
                return;
            }
            pending.push_back(child.get());
        }
    }
}

}  // namespace boutique
