/*
 * Decides which quest objectives offer a guide and runs the chosen one.
 * showWalkthroughForObjectiveAtIndexGroup reads the active quest's objective and dispatches either
 * to a one-shot guide (store page, shop tab, machine, expansion, invitation) or to a stepped
 * walkthrough. The stepped walkthroughs set state_ and the tutorial lock. Screens on their path
 * then call nextStep, which advances by state_ only while isWalkthroughActive_ is set. Delayed
 * steps run as actions on the HUD and reach the manager again through sharedWalkthroughManager, so
 * they act on whichever manager is shared when they fire. guidedCard_ is non-zero only while a
 * machine menu is being built for the sewing guide.
 */
#include "game/play/WalkthroughManager.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/QuestObject.h"
#include "game/kit/services/GameServices.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"

namespace boutique {

namespace {

// Tags of the HUD's button menu children that setTutorialEnabled looks up.
constexpr int kDesignButtonTag = 1;
constexpr int kMainMenuButtonTag = 2;
constexpr int kSocialButtonTag = 3;

// A function-local static, so it exists on first use. While it is empty, the store-page guide
// counts the opening as failed and logs the address.
WalkthroughManager::UrlOpener& urlOpener() {
    static WalkthroughManager::UrlOpener opener;
    return opener;
}

// Does nothing when the HUD, its button menu, or a MenuItem child with that tag is missing, so the
// walkthroughs can run without a HUD.
void setTutorialEnabled(int tag, bool enabled) {
    auto hud = HudLayer::existing();
    if (!hud || !hud->getButtons()) return;
    if (auto item = std::dynamic_pointer_cast<MenuItem>(hud->getButtons()->getChildByTag(tag))) {
        item->setTutorialEnabled(enabled);
    }
}

// Runs `step` on the HUD after `seconds`, unless the HUD is gone by then.
void afterDelay(float seconds, std::function<void()> step) {
    auto hud = HudLayer::existing();
    if (!hud) return;
    hud->runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(step)}));
}

// How long a machine's menu takes to slide in before its card is pointed at.
constexpr float kCardArrowDelay = 0.6f;

// The object code the quests count an expansion of the store under.
constexpr int kExpansionObject = 26;

// Shows an auto-hiding tooltip at a fixed design point that guidePoint adjusts. Without a HUD,
// nothing is shown.
void showToolTip(const std::string& text) {
    if (auto hud = HudLayer::existing()) {
        hud->guides().showToolTipWithTextAtPositionAutoHide(
            text, HudGuides::guidePoint(Point(240, 200), 44), true);
    }
}

// Returns null until the game state has finished loading, so no guide starts on a profile that is
// still loading.
std::shared_ptr<QuestObject> activeQuest(int group) {
    if (!GameStateBase::getDidFinishLoadState()) return nullptr;
    return GameProfile::get().getActiveQuestForGroup(group);
}

// The position of item `id` in the shop's list of those categories, hidden ones left out,
// turned into its page on `tab`; 0 when it is not there.
int pageOfItem(int id, std::initializer_list<const char*> categories, int tab) {
    auto& profile = GameProfile::get();
    GameProfile::ItemList items;
    for (const char* category : categories) {
        auto list = profile.getAllItemsOfCategory(category);
        if (list) items.insert(items.end(), list->begin(), list->end());
    }
    // Hidden items are removed before indexing, so the position matches what the shop lists.
    items = GameProfile::removeHiddenObjects(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->objectId() == id) {
            // max(1, …) keeps a zero per-page count from dividing by zero. For example, position
            // 13 with 6 items per page gives page 2.
            return static_cast<int>(i) / std::max(1, GameProfile::numOfItemPerPage(tab));
        }
    }
    return 0;
}

// Any class other than tops, shoes and accessories, including an unknown one, gets the perfume
// text.
const char* emptyMachineText(int merchClass) {
    switch (merchClass) {
        case kMerchClassTops:
            return "You need an empty Clothing Machine to complete this quest.";
        case kMerchClassShoes:
            return "You need an empty Shoe Machine to complete this quest.";
        case kMerchClassAccessories:
            return "You need an empty Accesories Machine to complete this quest.";
        default:
            return "You need an empty Perfume Machine to complete this quest";
    }
}

// Returns -1 when the machine has no item record.
int machineClass(const Machine& machine) {
    auto record = machine.machineItemObject();
    return record ? record->merchClass() : -1;
}

}  // namespace

namespace {
// Owner of the single manager. reset() destroys it, and the next sharedWalkthroughManager call
// builds a fresh one with default fields.
std::unique_ptr<WalkthroughManager>& shared() {
    static std::unique_ptr<WalkthroughManager> manager;
    return manager;
}
}  // namespace

WalkthroughManager& WalkthroughManager::sharedWalkthroughManager() {
    auto& manager = shared();
    // Built with new because the constructor is private, which std::make_unique could not reach.
    if (!manager) manager.reset(new WalkthroughManager());
    return *manager;
}

void WalkthroughManager::reset() {
    shared().reset();
}

void WalkthroughManager::setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

// Appends the decimal id to a fixed store-page address. For example, 12345 gives an address ending
// in id=12345.
std::string WalkthroughManager::storePageUrl(int storeId) {
    return "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=" +
           std::to_string(storeId);
}

// --- Which objectives get a guide -------------------------------------------------------

bool WalkthroughManager::isGuideAvailableForQuestAndObjectiveAtIndex(const QuestObject& quest,
                                                                     int index) const {
    // The index is checked before any objective is read. Quests with an id below 6 offer a guide
    // for every objective.
    if (index < 0 || static_cast<std::size_t>(index) >= quest.objectives().size()) return false;
    if (quest.questId() < 6) return true;
    if (quest.questId() == 37 || (quest.questId() == 48 && index == 2)) return false;
    const auto& objective = *quest.objectives()[static_cast<std::size_t>(index)];
    const int type = objective.objectiveType();
    const int action = objective.action();
    // A guide is offered for: another game to install (type above 1000, the type being that game's
    // store id), merchandise placed, purchases with kind code below 50, invitations, and any
    // objective of quest 133.
    return (type > 1000 && action == Quests::kOtherGameInstalled) ||
           (type == 0 && action == Quests::kMerchPlaced) ||
           (type == 0 && action == Quests::kBought && objective.object() < 50) ||
           action == Quests::kInvitationReceived || quest.questId() == 133;
}

// --- Starting a guide -------------------------------------------------------------------

void WalkthroughManager::showWalkthroughForObjectiveAtIndexGroup(int index, int group) {
    auto quest = activeQuest(group);
    // Returns without touching state_ when there is no active quest or the index is out of range.
    if (!quest || index < 0 || static_cast<std::size_t>(index) >= quest->objectives().size()) {
        return;
    }
    const auto& objective = *quest->objectives()[static_cast<std::size_t>(index)];
    // Set to the one-shot value before dispatch. The stepped starters called below overwrite it
    // with their first step, so endPointingGuide leaves those walkthroughs alone.
    state_ = kOneShotShown;
    const int type = objective.objectiveType();
    const int action = objective.action();
    // This test comes first because such objectives also carry a type above 1000. The type is
    // passed on as the store id, and nothing is marked active.
    if (type > 1000 && action == Quests::kOtherGameInstalled) {
        const std::string url = storePageUrl(type);
        const bool opened = urlOpener() ? urlOpener()(url) : false;
        if (!opened) log("Walkthrough: failed to open url:" + url);
        return;
    }
    if (type == 0 && action == Quests::kMerchPlaced) {
        guideForMachineSewObjective(objective);
        isWalkthroughActive_ = true;
        return;
    }
    if (type == 0 && action == Quests::kBought) {
        guideForEditMenuObjective(objective);
        isWalkthroughActive_ = true;
        return;
    }
    // Expansions are matched by object code. Quest 133 runs the account walkthrough. Quest 2 runs
    // the profile walkthrough for objectives 0 and 1 only, storing 1 or 2 in profileFlag_ to
    // choose the later arrow.
    if (action == Quests::kBoughtFloorStoreOrExpansion && objective.object() == kExpansionObject) {
        guideForExpandObjective();
    } else if (quest->questId() == 133) {
        startQuorIdWalkthrough();
    } else if (quest->questId() == 2) {
        if (index == 0 || index == 1) {
            profileFlag_ = index + 1;
            startProfileWalkthrough();
        }
    } else if (action == Quests::kInvitationReceived) {
        startFashionShowInvitation();
    }
    // Reached after every branch of this chain, whether or not one matched.
    isWalkthroughActive_ = true;
}

// Ignored while nothing is active. Each step sets the next state_, so repeated calls walk the
// profile path from main menu to profile to change to finish. kOneShotShown has no next step.
void WalkthroughManager::nextStep() {
    if (!isWalkthroughActive_) return;
    switch (state_) {
        case kProfileWaitingForMainMenu:
            stepSelectContinue();
            break;
        case kProfileWaitingForProfile:
            stepSelectNameOrAvatar();
            break;
        case kProfileWaitingForChange:
            stepFinish();
            break;
        case kAccountWaitingForSocial:
            stepSelectRegister();
            break;
        default:
            break;
    }
}

void WalkthroughManager::hideWalkthrough() {
    isWalkthroughActive_ = false;
    hideArrow();
}

// Only one-shot guides are hidden here. Walkthroughs under the tutorial lock end through their own
// steps.
void WalkthroughManager::endPointingGuide() {
    if (isWalkthroughActive_ && state_ == kOneShotShown) hideWalkthrough();
}

void WalkthroughManager::hideArrow() {
    if (auto hud = HudLayer::existing()) hud->guides().hideArrow();
}

// --- Shop guide -------------------------------------------------------------------------

int WalkthroughManager::returnTabForObjective(const ObjectiveObject& objective) {
    // Kind code -> shop tab; -1 where no tab shows the kind.
    static constexpr int kTabs[25] = {-1, 2, 1,  10, 7,  8,  3,  5,  -1, 5, -1, 3, 13,
                                      11, 6, 13, 9,  -1, -1, -1, -1, -1, 6, 1,  5};
    // Codes outside 1..24 return -1 before indexing, keeping the lookup inside the 25 entries. For
    // example, code 2 reads entry 2 and gives tab 1.
    const int code = objective.object();
    if (code < 1 || code > 24) return -1;
    return kTabs[code];
}

Point WalkthroughManager::calculateEditMenuTabsPosition(int tab) {
    // Tabs below 4 leave the bar at x 0. From tab 4 on, each tab moves it 83 points further left
    // of 249: tab 4 gives -83 and tab 10 gives -581.
    const float x = tab >= 4 ? 249.0f - 83.0f * static_cast<float>(tab) : 0.0f;
    const float y = ScreenProfile::isPad() ? 112.0f : 148.5f;
    return Point(x, y);
}

// Each listed kind code names one reference item and the categories the shop lists it under. Any
// other code stays on page 0.
int WalkthroughManager::shopPageForObjective(const ObjectiveObject& objective, int tab) {
    switch (objective.object()) {
        case 11:
            return pageOfItem(32003, {"mirrors", "try"}, tab);
        case 15:
            return pageOfItem(22041, {"misc"}, tab);
        case 23:
            return pageOfItem(23001, {"tables"}, tab);
        case 24:
            return pageOfItem(31018, {"machines"}, tab);
        default:
            return 0;
    }
}

// Does nothing for kinds with no tab or when there is no HUD. Otherwise the HUD opens the tab at
// the page of the kind's reference item.
void WalkthroughManager::guideForEditMenuObjective(const ObjectiveObject& objective) {
    const int tab = returnTabForObjective(objective);
    if (tab == -1) return;
    auto hud = HudLayer::existing();
    if (!hud) return;
    hud->openFunctionalTab(tab, shopPageForObjective(objective, tab));
}

// --- Expansion guide --------------------------------------------------------------------

void WalkthroughManager::guideForExpandObjective() {
    // The tooltip goes up first, so it shows even when no level or on-screen expand button
    // follows.
    auto hud = HudLayer::existing();
    if (!hud) return;
    showToolTip("Tap the arrow at the edge of your floor to expand your store!");
    auto game = GameLayer::existing();
    auto level = game ? game->getLevel() : nullptr;
    if (!level) return;
    const Size screen = ScreenProfile::pointSize();
    // The width button is tried before the height button. The first visible one whose top centre
    // lies strictly inside the screen gets the arrow, and the loop stops there.
    for (const auto& button : {level->expandWidth(), level->expandHeight()}) {
        if (!button || !button->isVisible()) continue;
        const Size size = button->getContentSize();
        const Point low = button->convertToWorldSpace(Point(0, 0));
        const Point high = button->convertToWorldSpace(Point(size.width, size.height));
        // Takes the larger y of the two converted corners, so the point is the top edge whichever
        // way the corners map.
        const Point top((low.x + high.x) / 2, std::max(low.y, high.y));
        if (top.x <= 0 || top.x >= screen.width || top.y <= 0 || top.y >= screen.height) continue;
        // The guide arrow points down at the expand arrow from just above it.
        const float lift = 20 * ScreenProfile::getDoubleOnIpadScaleFactor();
        hud->guides().showArrowAtPositionWithAnimation(Point(top.x, top.y + lift), true);
        return;
    }
}

// --- Sewing guide -----------------------------------------------------------------------

void WalkthroughManager::guideForMachineSewObjective(const ObjectiveObject& objective) {
    const int object = objective.object();
    if (object == -1) {
        showToolTip("Display any fashion using machine!");
        return;
    }
    // Codes 18, 19 and 20 ask for any piece of a class. They are turned into the values 2, 3 and
    // 0, which guideForMachineMerchClass compares with machine classes.
    if (object == 18 || object == 19 || object == 20) {
        guideForMachineMerchClass(object == 18 ? 2 : object == 19 ? 3 : 0);
        return;
    }
    // Any other code is a merchandise id. An unknown id is logged and no guide is shown.
    auto merchandise = GameProfile::get().getMerchandiseWithId(object);
    if (!merchandise) {
        log("Walkthrough: no merchandise " + std::to_string(object) + " to guide to");
        return;
    }
    const int merchClass = merchandise->merchClass();
    int occasion = -1;
    int tab = 4;
    // Perfume keeps occasion -1 and tab 4. Other classes take their first occasion type (0 when
    // none) and open tab occasion + 3 for occasions up to 4, else the occasion itself. For
    // example, occasion 2 gives tab 5 and occasion 7 gives tab 7.
    if (merchClass != kMerchClassPerfume) {
        const auto& occasions = merchandise->occasionTypes();
        occasion = occasions.empty() ? 0 : occasions.front();
        tab = occasion <= 4 ? occasion + 3 : occasion;
    }
    int listIndex = 0;
    // Finds the piece's position in the list for its class and occasion with gender -1, hidden
    // ones removed. The last match wins, and the position is 0 when the piece is absent.
    if (auto list = GameProfile::get().getAllMerchandiseWithMerchClassOccasionTypeGender(
            merchClass, occasion, -1)) {
        auto shown = GameProfile::removeHiddenObjects(*list);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i]->objectId() == object) listIndex = static_cast<int>(i);
        }
    }
    // Four cards a page, so position 9 gives page 2.
    const int page = listIndex / 4;

    auto hud = HudLayer::existing();
    auto level = hud ? hud->getLevel() : nullptr;
    std::shared_ptr<Machine> idle, busy;
    if (level) {
        // Keeps the last idle machine of the class and the last one producing or holding this very
        // piece. An idle machine is preferred, then a floor arrow on the busy one, else a tooltip
        // asking for an empty machine.
        for (const auto& item : level->contents().machinesOnLevel()) {
            auto machine = std::dynamic_pointer_cast<Machine>(item);
            if (!machine || machineClass(*machine) != merchClass) continue;
            const int state = machine->currentState();
            if ((state == Machine::kProducing || state == Machine::kReady) &&
                machine->merchId() == object) {
                busy = machine;
            } else if (state == Machine::kIdle) {
                idle = machine;
            }
        }
    }
    if (idle && hud) {
        // The menu hands over the piece's card as it builds it (pointAtCard).
        guidedCard_ = object;
        hud->openers().showMachineMenuCurrentPageActiveTab(idle, page, tab);
        // Cleared as soon as the menu has been built synchronously, so later menu openings point
        // at no card.
        guidedCard_ = 0;
    } else if (busy && level) {
        level->arrow().showAtTileRepeat(busy->tilePosition(), 5);
    } else {
        showToolTip(emptyMachineText(merchClass));
    }
}

void WalkthroughManager::pointAtCard(const std::shared_ptr<Node>& card,
                                     const std::shared_ptr<Node>& name) {
    // Weak pointers let the card and its label die with the menu. The delayed step then finds them
    // gone and shows nothing.
    std::weak_ptr<Node> weakCard = card, weakName = name;
    // The menu slides in from below: the arrow waits for the card to come to rest.
    afterDelay(kCardArrowDelay, [weakCard, weakName] {
        auto card = weakCard.lock();
        auto name = weakName.lock();
        auto hud = HudLayer::existing();
        // isRunning rules out a card that is still alive but no longer in the scene. The manager
        // check drops the arrow if the guide was hidden during the delay.
        if (!card || !name || !hud || !card->isRunning()) return;
        if (!sharedWalkthroughManager().isWalkthroughActive()) return;
        hud->guides().showArrowOnCard(*card, *name);
    });
}

// Points the floor arrow at the first machine of the class, whatever its state. With none, the
// tooltip uses the tops or shoes text, and the accessories text for any other class.
void WalkthroughManager::guideForMachineMerchClass(int merchClass) {
    auto hud = HudLayer::existing();
    auto level = hud ? hud->getLevel() : nullptr;
    if (level) {
        for (const auto& item : level->contents().machinesOnLevel()) {
            auto machine = std::dynamic_pointer_cast<Machine>(item);
            if (machine && machineClass(*machine) == merchClass) {
                level->arrow().showAtTileRepeat(machine->tilePosition(), 5);
                return;
            }
        }
    }
    showToolTip(emptyMachineText(merchClass == kMerchClassTops || merchClass == kMerchClassShoes
                                     ? merchClass
                                     : kMerchClassAccessories));
}

// --- Account walkthrough ----------------------------------------------------------------

void WalkthroughManager::startQuorIdWalkthrough() {
    // Enters the account walkthrough under the tutorial lock with only the social button enabled,
    // and shows an arrow that stays until it is hidden.
    state_ = kAccountWaitingForSocial;
    TutorialManager::sharedTutorialManager().setIsInTutorial(true);
    setTutorialEnabled(kSocialButtonTag, true);
    setTutorialEnabled(kDesignButtonTag, false);
    setTutorialEnabled(kMainMenuButtonTag, false);
    if (auto hud = HudLayer::existing()) {
        hud->guides().showForeverFlipedArrowAtPosition(HudGuides::guidePoint(Point(415, 260), 90));
    }
}

void WalkthroughManager::stepSelectRegister() {
    // The lock is released and the walkthrough ended first. The arrow that follows half a second
    // later is a plain pointer that no nextStep call moves on.
    TutorialManager::sharedTutorialManager().setIsInTutorial(false);
    isWalkthroughActive_ = false;
    afterDelay(0.5f, [] { sharedWalkthroughManager().showRegisterArrowAfterDelay(); });
    setTutorialEnabled(kSocialButtonTag, false);
}

void WalkthroughManager::showRegisterArrowAfterDelay() {
    if (auto hud = HudLayer::existing()) {
        hud->guides().showArrowAtPositionWithAnimation(HudGuides::guidePoint(Point(370, 260), 45),
                                                       true);
    }
}

// --- Profile walkthrough ----------------------------------------------------------------

void WalkthroughManager::startProfileWalkthrough() {
    // Enters the profile walkthrough under the tutorial lock with only the main menu button
    // enabled and the design button disabled.
    state_ = kProfileWaitingForMainMenu;
    TutorialManager::sharedTutorialManager().setIsInTutorial(true);
    setTutorialEnabled(kMainMenuButtonTag, true);
    setTutorialEnabled(kDesignButtonTag, false);
    if (auto hud = HudLayer::existing()) {
        hud->guides().showForeverFlipedArrowAtPosition(HudGuides::guidePoint(Point(375, 260), 90));
    }
}

void WalkthroughManager::stepSelectContinue() {
    state_ = kProfileWaitingForProfile;
    // Over the title menu: the upright arrow, drawn above it, its tip on the Profile half of
    // the settings and profile button, which the title keeps in the bottom right corner 10
    // points up, its picture 150 x 40 at the image scale; "More games" stands right above.
    if (auto hud = HudLayer::existing()) {
        // Worked example: with width 480 and both factors 1, the tip lands at (443, 68), which is
        // 37 points in from the right edge and 10 + 40 + 18 points up.
        const float W = Director::get().getWinSize().width;
        const float v = ScreenProfile::getVerticalScaleFactor();
        const float I = ScreenProfile::getImageScaleFactor();
        const float arrowHalfHeight = 18 * I;
        hud->guides().showArrowAtPositionWithAnimation(
            Point(W - 37 * I, 10 * v + 40 * I + arrowHalfHeight), true);
    }
}

void WalkthroughManager::stepSelectNameOrAvatar() {
    state_ = kProfileWaitingForChange;
    auto hud = HudLayer::existing();
    if (!hud) return;
    // profileFlag_ 2 (objective 1) gets the first arrow. Any other value, including 1 from
    // objective 0, gets the second.
    if (profileFlag_ == 2) {
        hud->guides().showArrowAtPositionWithAnimation(HudGuides::guidePoint(Point(220, 100), 44),
                                                       true);
    } else {
        hud->guides().showArrowAtPositionWithAnimation(HudGuides::guidePoint(Point(318, 261), 39),
                                                       true);
    }
}

void WalkthroughManager::stepFinish() {
    // Releases the tutorial lock, ends the walkthrough and hides the arrow. This is the last
    // profile step.
    TutorialManager::sharedTutorialManager().setIsInTutorial(false);
    isWalkthroughActive_ = false;
    hideArrow();
}

// --- Invitation guide -------------------------------------------------------------------

void WalkthroughManager::startFashionShowInvitation() {
    // The friends tab is opened first. With friends, an arrow shows at 0.9 s and is hidden at 5 s.
    // With none, a tooltip shows at 0.8 s.
    auto hud = HudLayer::existing();
    if (hud) hud->openSocialOnFriendsTab();
    if (GameServices::get().social().friendsCount() > 0) {
        afterDelay(0.9f, [] { sharedWalkthroughManager().showInviteArrow(); });
        afterDelay(5.0f, [] { sharedWalkthroughManager().hideArrow(); });
    } else {
        afterDelay(0.8f, [] { sharedWalkthroughManager().showNoFriendsToolTip(); });
    }
    isWalkthroughActive_ = false;
}

void WalkthroughManager::showInviteArrow() {
    auto hud = HudLayer::existing();
    if (!hud) return;
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    // A per-device design point, then scaled by the double-on-pad factor. For example, the pad
    // point with factor 2 becomes (658, 510).
    Point at = ScreenProfile::isPad()       ? Point(329, 255)
               : ScreenProfile::isIPhone5() ? Point(353, 220)
                                            : Point(309, 220);
    hud->guides().showArrowAtPositionWithAnimation(at * d, true);
}

void WalkthroughManager::showNoFriendsToolTip() {
    if (auto hud = HudLayer::existing()) {
        // Uses the variant drawn over pop-ups, because the social screen has just been opened.
        hud->guides().showToolTipOverPopUpsWithTextAtPositionAutoHide(
            "You don't have any friends currently. Invite them so you can receive and send "
            "fashion show invitations.",
            HudGuides::guidePoint(Point(170, 145), 0), true);
    }
}

}  // namespace boutique
