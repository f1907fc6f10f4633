// The screens the HUD opens that need nothing of it but a place to show them: each built
// through HudScreens and shown queued, queued in front, or on the HUD at its own depth; the
// purchase and reputation pop-ups, one at a time each, and the buy prompts.

#include "game/play/HudOpeners.h"

#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/FortuneMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/QuickSave.h"

namespace boutique {

namespace {

// The single log line shared by openScreen, openMysteryBoxInfoMenu and openPurchase when no screen
// could be built for a kind.
void logScreenNotInBuild(const std::string& what) {
    log("HUD: the " + what + " is not in this build yet");
}

}  // namespace

// Builds through HudScreens::make, optionally pins the screen to the origin and plays its
// appearance, then routes it by `show`; z and tag matter only for Show::Direct, and the screen is
// returned so callers can keep a handle (showOwedFortuneMenus keeps one weakly).
std::shared_ptr<Node> HudOpeners::openScreen(ScreenKind kind, const ScreenArgs& args, Show show,
                                             bool appear, bool positioned, int z, int tag) {
    auto screen = HudScreens::make(kind, args);
    // A null screen returns null before any positioning, appearing or queueing, so callers never
    // get a half-shown screen.
    if (!screen) {
        // A maker may decline (nothing to show); only a kind nobody made is news.
        if (!HudScreens::has(kind)) logScreenNotInBuild(nameOf(kind));
        return nullptr;
    }
    // Position and anchor both at (0, 0), so the screen's lower-left corner sits on the host's
    // origin.
    if (positioned) {
        screen->setPosition(Point(0, 0));
        screen->setAnchorPoint(Point(0, 0));
    }
    // Only a PopUpLayer has an appearance; other nodes are shown as they are, without error.
    if (appear) {
        if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(screen)) popUp->appear();
    }
    // Queued waits behind every pop-up already queued, QueuedFront is served next, and Direct
    // bypasses the queue and goes straight onto the HUD.
    switch (show) {
        case Show::Queued:
            hud_.popUps().addPopUpToQueue(screen);
            break;
        case Show::QueuedFront:
            hud_.popUps().addPopUpToQueueFront(screen);
            break;
        case Show::Direct:
            hud_.addChild(screen, z, tag);
            break;
    }
    return screen;
}

// Shown directly with the machine-menu tag, so the HUD can find or replace it by tag; it does not
// play an appearance.
void HudOpeners::showMachineMenu(const std::shared_ptr<Node>& machine) {
    ScreenArgs args;
    args.object = machine;
    openScreen(ScreenKind::MachineMenu, args, Show::Direct, false, true, HudLayer::kDirectScreenZ,
               HudLayer::kMachineMenuTag);
}

// Same screen and tag as showMachineMenu; the "page" variant with page and tab asks the maker to
// open at that page and tab.
void HudOpeners::showMachineMenuCurrentPageActiveTab(const std::shared_ptr<Node>& machine, int page,
                                                     int tab) {
    ScreenArgs args;
    args.object = machine;
    args.number = page;
    args.tab = tab;
    args.variant = "page";
    openScreen(ScreenKind::MachineMenu, args, Show::Direct, false, true, HudLayer::kDirectScreenZ,
               HudLayer::kMachineMenuTag);
}

// Unlike the machine menu, the status menu plays its appearance, and it carries no tag.
void HudOpeners::showMerchStatusMenu(const std::shared_ptr<Node>& machine) {
    ScreenArgs args;
    args.object = machine;
    openScreen(ScreenKind::MerchStatusMenu, args, Show::Direct, true, true,
               HudLayer::kDirectScreenZ);
}

// Not positioned: it keeps whatever position and anchor its maker gave it.
void HudOpeners::showFBConnectMenu() {
    openScreen(ScreenKind::FBConnectMenu, {}, Show::Direct, false, false, HudLayer::kDirectScreenZ);
}

void HudOpeners::showFashionShowMenuWithThemeObject(
    const std::shared_ptr<FashionShowThemeObject>& theme, const std::shared_ptr<Node>& catwalk) {
    // One intro at a time: a second tap (the Show button, the catwalk, the instant show's
    // delayed opening) while one is open would hold the same show twice.
    if (hud_.getChildByTag(HudLayer::kFashionShowIntroTag)) return;
    ScreenArgs args;
    args.theme = theme;
    args.object = catwalk;
    openScreen(ScreenKind::FashionShowIntro, args, Show::Direct, false, false,
               HudLayer::kDirectScreenZ, HudLayer::kFashionShowIntroTag);
}

// Without a loaded state nothing can be owed, so a plain wheel is queued at once; with one, the
// spin is recorded and saved before any wheel is queued.
void HudOpeners::showFortuneMenu() {
    auto state = GameState::loaded();
    if (!state) {
        openScreen(ScreenKind::FortuneMenu, {}, Show::Queued, false, false);
        return;
    }
    state->oweWheelSpin();
    play::saveWhatIsOwedSoon("the wheel's spin");
    showOwedFortuneMenus();
}

// Queues a wheel only when free spins remain and no earlier owed wheel still waits to pay: with
// two spins owed, the second call returns while the first wheel owes its spin.
void HudOpeners::showOwedFortuneMenus() {
    auto state = GameState::loaded();
    if (!state || state->rewards.numOfFreeWheelSpins <= 0) return;
    // The weak handle locks only while something else (the queue or the screen) still holds that
    // wheel; once it is gone, a new one may be queued.
    if (auto waiting = owedWheel_.lock()) {
        auto wheel = std::dynamic_pointer_cast<FortuneMenu>(waiting);
        // A node that is not a FortuneMenu also blocks a new wheel, as does one still owing its
        // spin.
        if (!wheel || wheel->owesSpin()) return;
    }
    ScreenArgs args;
    // Owed wheels are made with the flag set; the no-state path in showFortuneMenu passes default
    // arguments.
    args.flag = true;
    owedWheel_ = openScreen(ScreenKind::FortuneMenu, args, Show::Queued, false, false);
}

void HudOpeners::showAchievementMenu(const std::string& title) {
    ScreenArgs args;
    args.text = title;
    openScreen(ScreenKind::AchievmentsMenu, args, Show::Queued);
}

void HudOpeners::showInstantFashionShowMenu(const std::shared_ptr<Node>& catwalk) {
    ScreenArgs args;
    args.object = catwalk;
    openScreen(ScreenKind::InstantFashionShowPopUp, args, Show::Queued);
}

// The maker gets the gift node, its id in `number` and whether it is a mystery gift in `flag`.
void HudOpeners::showGiftMenuMystery(int giftId, bool mystery, const std::shared_ptr<Node>& gift) {
    ScreenArgs args;
    args.object = gift;
    args.number = giftId;
    args.flag = mystery;
    openScreen(ScreenKind::GiftMenu, args, Show::Queued);
}

void HudOpeners::showCatwalkMenuWithMinLevel(bool catwalkAvailable, int minLevel) {
    ScreenArgs args;
    args.flag = catwalkAvailable;
    args.number = minLevel;
    openScreen(ScreenKind::CatwalkMenu, args, Show::Queued);
}

// Queued with no appearance call, like openGuestBookMenu below.
void HudOpeners::openRewardItemsMenu() {
    openScreen(ScreenKind::RewardItemsMenu, {}, Show::Queued, false);
}

void HudOpeners::openGuestBookMenu() {
    openScreen(ScreenKind::GuestBookMenu, {}, Show::Queued, false);
}

void HudOpeners::displayNeighborWelcomeAndName(const std::shared_ptr<AvatarPartsObject>& parts,
                                               const std::string& name) {
    ScreenArgs args;
    args.avatarParts = parts;
    args.text = name;
    openScreen(ScreenKind::NeighborWelcomeMenu, args, Show::Queued);
}

// The requested store size goes to the maker in ScreenArgs::size.
void HudOpeners::openExpandStoreMenuWitSize(Size size) {
    ScreenArgs args;
    args.size = size;
    openScreen(ScreenKind::ExpandStoreMenu, args, Show::Queued);
}

// With no host it falls back to the queue; with one, it skips the queue and goes on the host at z
// 1000, playing its appearance after it is added.
void HudOpeners::openMysteryBoxInfoMenu(Node* host) {
    if (!host) {
        openScreen(ScreenKind::MysteryBoxInfoMenu, {}, Show::Queued, false);
        return;
    }
    auto screen = HudScreens::make(ScreenKind::MysteryBoxInfoMenu, {});
    // Logs on any null screen, without the HudScreens::has check that openScreen makes.
    if (!screen) {
        logScreenNotInBuild(nameOf(ScreenKind::MysteryBoxInfoMenu));
        return;
    }
    screen->setPosition(Point(0, 0));
    screen->setAnchorPoint(Point(0, 0));
    host->addChild(screen, 1000);
    if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(screen)) popUp->appear();
}

// `open` guards one pop-up of a kind at a time: while it is true every call returns null, so a
// second addCoinsMenu before the first closes shows nothing.
std::shared_ptr<Node> HudOpeners::openPurchase(ScreenKind kind, bool* open, Show show, Node* host) {
    if (*open) return nullptr;
    std::shared_ptr<Node> screen;
    // With a host, `show` is ignored: the screen goes on the host at z 0 instead of on the HUD.
    if (host) {
        screen = HudScreens::make(kind, {});
        if (!screen) {
            logScreenNotInBuild(nameOf(kind));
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

// The queued, front and host variants all share coinsOpen_, so any of them blocks the others.
void HudOpeners::addCoinsMenu() {
    openPurchase(ScreenKind::PurchaseCoinsMenu, &coinsOpen_, Show::Queued, nullptr);
}

void HudOpeners::addCoinsMenuToFront() {
    openPurchase(ScreenKind::PurchaseCoinsMenu, &coinsOpen_, Show::QueuedFront, nullptr);
}

// A null host does nothing here, unlike openMysteryBoxInfoMenu, which falls back to the queue.
void HudOpeners::addCoinsMenuToMenu(Node* host) {
    if (host) openPurchase(ScreenKind::PurchaseCoinsMenu, &coinsOpen_, Show::Direct, host);
}

void HudOpeners::addLuckyCharmsMenu() {
    openPurchase(ScreenKind::PurchaseCharmsMenu, &charmsOpen_, Show::Queued, nullptr);
}

void HudOpeners::addLuckyCharmsMenuToFront() {
    openPurchase(ScreenKind::PurchaseCharmsMenu, &charmsOpen_, Show::QueuedFront, nullptr);
}

void HudOpeners::addLuckyCharmsMenuToMenu(Node* host) {
    if (host) openPurchase(ScreenKind::PurchaseCharmsMenu, &charmsOpen_, Show::Direct, host);
}

// Reputation info jumps the queue and has its own flag.
void HudOpeners::openReputationInfo() {
    openPurchase(ScreenKind::ReputationMenu, &reputationOpen_, Show::QueuedFront, nullptr);
}

// Each id is looked up as an item, then merchandise, then a tile, then a wall; ids matching none
// are dropped, and the menu still opens, even with no records.
void HudOpeners::showSpecialOfferMenu(const std::vector<int>& ids) {
    const auto& profile = GameProfile::get();
    ScreenArgs args;
    for (int id : ids) {
        std::shared_ptr<ProfileObject> record = profile.getItemWithId(id);
        if (!record) record = profile.getMerchandiseWithId(id);
        if (!record) record = profile.getTileWithId(id);
        if (!record) record = profile.getWallWithId(id);
        if (record) args.records.push_back(std::move(record));
    }
    // The offer report takes the ids stored under "currentOffersIds", not the `ids` passed in.
    GameServices::get().commerce().reportOfferFirstAppearance(
        UserDefaults::standard().objectForKey("currentOffersIds"));
    openScreen(ScreenKind::SpecialOfferMenu, args, Show::Queued);
}

// The Yes action holds the HUD only weakly, so a pending notification does not keep the HUD alive;
// if the HUD is gone by then, Yes does nothing.
void HudOpeners::notEnoughCoins() {
    auto self = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
    hud_.displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Buy Coins?", "You don't have enough coins.\n Would you like to buy more?",
        HudLayer::Callback::guardedBy(self,
                                      [weak = std::weak_ptr<HudLayer>(self)] {
                                          if (auto hud = weak.lock()) hud->openers().addCoinsMenu();
                                      }),
        NotificationMenu::kYesNo);
}

// Same pattern as notEnoughCoins; Yes opens the lucky charms pop-up, subject to charmsOpen_.
void HudOpeners::notEnoughGems() {
    auto self = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
    hud_.displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Buy Gems?", "You don't have enough Gems.\n Do you want to buy more?",
        HudLayer::Callback::guardedBy(self,
                                      [weak = std::weak_ptr<HudLayer>(self)] {
                                          if (auto hud = weak.lock())
                                              hud->openers().addLuckyCharmsMenu();
                                      }),
        NotificationMenu::kYesNo);
}

}  // namespace boutique
