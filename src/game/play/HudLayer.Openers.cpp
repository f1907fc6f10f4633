// What the HUD opens: every screen reached from its buttons, the store view, the machines,
// the tutorial and the pop-ups, each shown queued, queued in front, or on the HUD itself at
// its own depth; the shop's slide, the special offers, the city map, the community pop-up,
// the buy prompts and the payment of a store expansion.

#include "game/play/HudLayer.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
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

std::shared_ptr<Node> HudLayer::openScreen(ScreenKind kind, const ScreenArgs& args, Show show,
                                           bool appear, bool positioned, int z, int tag) {
    auto screen = HudScreens::make(kind, args);
    if (!screen) {
        // A maker may decline (nothing to show); only a kind nobody made is news.
        if (!HudScreens::has(kind)) notYetAvailable(nameOf(kind));
        return nullptr;
    }
    if (positioned) {
        screen->setPosition(Point(0, 0));
        screen->setAnchorPoint(Point(0, 0));
    }
    if (appear) {
        if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(screen)) popUp->appear();
    }
    switch (show) {
        case Show::Queued:
            popUps_.addPopUpToQueue(screen);
            break;
        case Show::QueuedFront:
            popUps_.addPopUpToQueueFront(screen);
            break;
        case Show::Direct:
            addChild(screen, z, tag);
            break;
    }
    return screen;
}

// --- Screens that are only built and shown -----------------------------------------------

void HudLayer::showMachineMenu(const std::shared_ptr<Node>& machine) {
    ScreenArgs args;
    args.object = machine;
    openScreen(ScreenKind::MachineMenu, args, Show::Direct, false, true, kDirectScreenZ,
               kMachineMenuTag);
}

void HudLayer::showMachineMenuCurrentPageActiveTab(const std::shared_ptr<Node>& machine, int page,
                                                   int tab) {
    ScreenArgs args;
    args.object = machine;
    args.number = page;
    args.tab = tab;
    args.variant = "page";
    openScreen(ScreenKind::MachineMenu, args, Show::Direct, false, true, kDirectScreenZ,
               kMachineMenuTag);
}

void HudLayer::showMerchStatusMenu(const std::shared_ptr<Node>& machine) {
    ScreenArgs args;
    args.object = machine;
    openScreen(ScreenKind::MerchStatusMenu, args, Show::Direct, true, true, kDirectScreenZ);
}

void HudLayer::showFBConnectMenu() {
    openScreen(ScreenKind::FBConnectMenu, {}, Show::Direct, false, false, kDirectScreenZ);
}

void HudLayer::showFashionShowMenuWithThemeObject(
    const std::shared_ptr<FashionShowThemeObject>& theme, const std::shared_ptr<Node>& catwalk) {
    // One intro at a time: a second tap (the Show button, the catwalk, the instant show's
    // delayed opening) while one is open would hold the same show twice.
    if (getChildByTag(kFashionShowIntroTag)) return;
    ScreenArgs args;
    args.theme = theme;
    args.object = catwalk;
    openScreen(ScreenKind::FashionShowIntro, args, Show::Direct, false, false, kDirectScreenZ,
               kFashionShowIntroTag);
}

void HudLayer::showFortuneMenu() {
    openScreen(ScreenKind::FortuneMenu, {}, Show::Queued, false, false);
}

void HudLayer::showFortuneMenuForStoredSpin() {
    auto state = GameState::loaded();
    if (!state || state->rewards.numOfFreeWheelSpins <= 0 || FortuneMenu::storedSpinWheel()) return;
    ScreenArgs args;
    args.flag = true;
    openScreen(ScreenKind::FortuneMenu, args, Show::Queued, false, false);
}

void HudLayer::showTapjoyMenu(float) {
    // The application schedules it once, 10 s ahead.
    unschedule("showTapjoyMenu");
    openScreen(ScreenKind::TapjoyMenu, {}, Show::Queued, false);
}

void HudLayer::showAchievementMenu(const std::string& title) {
    ScreenArgs args;
    args.text = title;
    openScreen(ScreenKind::AchievmentsMenu, args, Show::Queued);
}

void HudLayer::showInstantFashionShowMenu(const std::shared_ptr<Node>& catwalk) {
    ScreenArgs args;
    args.object = catwalk;
    openScreen(ScreenKind::InstantFashionShowPopUp, args, Show::Queued);
}

void HudLayer::showGiftMenuMystery(int giftId, bool mystery, const std::shared_ptr<Node>& gift) {
    ScreenArgs args;
    args.object = gift;
    args.number = giftId;
    args.flag = mystery;
    openScreen(ScreenKind::GiftMenu, args, Show::Queued);
}

void HudLayer::showCatwalkMenuWithMinLevel(bool catwalkAvailable, int minLevel) {
    ScreenArgs args;
    args.flag = catwalkAvailable;
    args.number = minLevel;
    openScreen(ScreenKind::CatwalkMenu, args, Show::Queued);
}

void HudLayer::openQuestMenu(MenuItem* item) {
    if (!item) return;
    ScreenArgs args;
    args.number = item->getTag();
    // The quest pop-up enables the button again when it closes; a pop-up that is not there
    // leaves the button as it was.
    if (openScreen(ScreenKind::QuestMenu, args, Show::Queued)) item->setIsEnabled(false);
}

void HudLayer::openRewardItemsMenu() {
    openScreen(ScreenKind::RewardItemsMenu, {}, Show::Queued, false);
}

void HudLayer::clickPrizeBtn() {
    if (!openScreen(ScreenKind::PrizeNotificationMenu, {}, Show::Queued)) return;
    hideExclamationMarkPrize();
    if (auto state = GameState::loaded()) state->prizeMode.prizeNotificationDisplayed = true;
}

void HudLayer::openGuestBookMenu() {
    openScreen(ScreenKind::GuestBookMenu, {}, Show::Queued, false);
}

void HudLayer::displayNeighborWelcomeAndName(const std::shared_ptr<AvatarPartsObject>& parts,
                                             const std::string& name) {
    ScreenArgs args;
    args.avatarParts = parts;
    args.text = name;
    openScreen(ScreenKind::NeighborWelcomeMenu, args, Show::Queued);
}

void HudLayer::openExpandStoreMenuWitSize(Size size) {
    ScreenArgs args;
    args.size = size;
    openScreen(ScreenKind::ExpandStoreMenu, args, Show::Queued);
}

void HudLayer::openMysteryBoxInfoMenu(Node* host) {
    if (!host) {
        openScreen(ScreenKind::MysteryBoxInfoMenu, {}, Show::Queued, false);
        return;
    }
    auto screen = HudScreens::make(ScreenKind::MysteryBoxInfoMenu, {});
    if (!screen) {
        notYetAvailable(nameOf(ScreenKind::MysteryBoxInfoMenu));
        return;
    }
    screen->setPosition(Point(0, 0));
    screen->setAnchorPoint(Point(0, 0));
    host->addChild(screen, 1000);
    if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(screen)) popUp->appear();
}

// --- Purchase and reputation pop-ups, one at a time each ---------------------------------

std::shared_ptr<Node> HudLayer::openPurchase(ScreenKind kind, bool* open, Show show, Node* host) {
    if (*open) return nullptr;
    std::shared_ptr<Node> screen;
    if (host) {
        screen = HudScreens::make(kind, {});
        if (!screen) {
            notYetAvailable(nameOf(kind));
            return nullptr;
        }
        screen->setPosition(Point(0, 0));
        screen->setAnchorPoint(Point(0, 0));
        if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(screen)) popUp->appear();
        host->addChild(screen, 0);
    } else {
        screen = openScreen(kind, {}, show);
    }
    // The pop-up clears the flag when it closes; one that was never made leaves it clear.
    if (screen) *open = true;
    return screen;
}

void HudLayer::addCoinsMenu() {
    openPurchase(ScreenKind::PurchaseCoinsMenu, &coinsOpen_, Show::Queued, nullptr);
}

void HudLayer::addCoinsMenuToFront() {
    openPurchase(ScreenKind::PurchaseCoinsMenu, &coinsOpen_, Show::QueuedFront, nullptr);
}

void HudLayer::addCoinsMenuToMenu(Node* host) {
    if (host) openPurchase(ScreenKind::PurchaseCoinsMenu, &coinsOpen_, Show::Direct, host);
}

void HudLayer::addLuckyCharmsMenu() {
    openPurchase(ScreenKind::PurchaseCharmsMenu, &charmsOpen_, Show::Queued, nullptr);
}

void HudLayer::addLuckyCharmsMenuToFront() {
    openPurchase(ScreenKind::PurchaseCharmsMenu, &charmsOpen_, Show::QueuedFront, nullptr);
}

void HudLayer::addLuckyCharmsMenuToMenu(Node* host) {
    if (host) openPurchase(ScreenKind::PurchaseCharmsMenu, &charmsOpen_, Show::Direct, host);
}

void HudLayer::openReputationInfo() {
    openPurchase(ScreenKind::ReputationMenu, &reputationOpen_, Show::QueuedFront, nullptr);
}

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
    hideFloorMenuItems();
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

// --- Special offers ----------------------------------------------------------------------

void HudLayer::clickSpecialOffer() {
    UserDefaults::standard().setBoolForKey(false, "specialOfferBounce");
    // The bounce stops with the button at its rest scale.
    manageMenuItemBounceWithKey(specialOfferBtn_.get(), "specialOfferBounce");
    std::vector<int> ids;
    for (const auto& [key, value] :
         UserDefaults::standard().dictionaryForKey("currentOffersDict")) {
        (void)value;
        try {
            ids.push_back(std::stoi(key));
        } catch (const std::exception&) {
            log("HUD: a special offer with the id '" + key + "' is no number; left out");
        }
    }
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return;
    showSpecialOfferMenu(ids);
}

void HudLayer::showSpecialOfferMenu(const std::vector<int>& ids) {
    const auto& profile = GameProfile::get();
    ScreenArgs args;
    for (int id : ids) {
        std::shared_ptr<ProfileObject> record = profile.getItemWithId(id);
        if (!record) record = profile.getMerchandiseWithId(id);
        if (!record) record = profile.getTileWithId(id);
        if (!record) record = profile.getWallWithId(id);
        if (record) args.records.push_back(std::move(record));
    }
    GameServices::get().commerce().reportOfferFirstAppearance(
        UserDefaults::standard().objectForKey("currentOffersIds"));
    openScreen(ScreenKind::SpecialOfferMenu, args, Show::Queued);
}

// --- The city map ------------------------------------------------------------------------

void HudLayer::refreshSideButtons() {
    if (specialOfferBtn_) specialOfferBtn_->setVisible(isSpecialOfferActive());
    bool prizeActive = false;
    if (auto state = GameState::loaded()) prizeActive = state->prizeMode.isPrizeModeActive;
    if (prizeModeBtn_) prizeModeBtn_->setVisible(prizeActive);
    if (inAppOfferBtn_) inAppOfferBtn_->setVisible(isLimitedOfferActive());
    const std::string promotion = GameServices::get().commerce().activeCrossPromotionIcon();
    if (promotion.empty()) {
        hideCrossPromBtn();
        return;
    }
    showCrossPromBtn(promotion);
    if (!crossPromBtn_) return;
    crossPromBtn_->setVisible(true);
    UserDefaults::standard().setBoolForKey(true, "crossPromBounce");
    manageMenuItemBounceWithKey(crossPromBtn_.get(), "crossPromBounce");
}

void HudLayer::showCityMenu() {
    hideFloorMenuItems();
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
        currencyMenu_->setScale(0.92f);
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
    if (!openScreen(ScreenKind::CommunityMenu, args, Show::Queued, false)) return;
    socialBlock() = true;
    tutorial.nextStep();
}

void HudLayer::openSocialNormally() {
    if (openScreen(ScreenKind::CommunityMenu, {}, Show::Queued)) socialBlock() = true;
}

void HudLayer::openSocialOnFriendsTab() {
    if (auto state = GameState::loaded()) state->menuMemory.communityActiveTab = 1000;
    openSocialNormally();
}

void HudLayer::openSocialForAskFriendsHelp(const std::shared_ptr<Node>& object) {
    ScreenArgs args;
    args.variant = "askHelp";
    args.object = object;
    if (openScreen(ScreenKind::CommunityMenu, args, Show::Queued)) socialBlock() = true;
}

void HudLayer::removeSocialBlock() {
    socialBlock() = false;
}

bool HudLayer::isSocialBlocked() {
    return socialBlock();
}

// --- Buy prompts and the store expansion -------------------------------------------------

void HudLayer::notEnoughCoins() {
    auto self = std::static_pointer_cast<HudLayer>(shared_from_this());
    displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Buy Coins?", "You don't have enough coins.\n Would you like to buy more?",
        Callback::guardedBy(self,
                            [weak = std::weak_ptr<HudLayer>(self)] {
                                if (auto hud = weak.lock()) hud->addCoinsMenu();
                            }),
        NotificationMenu::kYesNo);
}

void HudLayer::notEnoughGems() {
    auto self = std::static_pointer_cast<HudLayer>(shared_from_this());
    displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Buy Gems?", "You don't have enough Gems.\n Do you want to buy more?",
        Callback::guardedBy(self,
                            [weak = std::weak_ptr<HudLayer>(self)] {
                                if (auto hud = weak.lock()) hud->addLuckyCharmsMenu();
                            }),
        NotificationMenu::kYesNo);
}

void HudLayer::expand(const ExpandObject& record) {
    auto state = GameState::loaded();
    if (!state) return;
    if (auto level = getLevel()) {
        level->resizeAllLevelsTo(Size(record.size().width, record.size().height));
    }
    state->setPlayerMoney(state->playerMoney() - record.priceCoins());
    state->setPlayerGems(state->playerGems() - record.priceGems());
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
