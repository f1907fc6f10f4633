#include "game/play/TutorialManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/ItemObject.h"
#include "game/data/SaveRange.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/play/Achievments.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/SaveStamp.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

constexpr float kFindPageDelay = 0.05f;
constexpr float kArrowDelay = 0.6f;
constexpr float kArrowRetry = 0.1f;
constexpr const char* kFindPageKey = "tutorialFindPage";
constexpr const char* kArrowKey = "tutorialArrow";
constexpr const char* kFinishAchievement = "FASHION_1";
// How much higher than over a bare tile the floor arrow points at the clothes machine: over
// its cloud (points of the retina floor).
constexpr float kOverTheCloud = 40;
// How far right the arrows at these controls stand on the tall phone.
constexpr float kItemShift = 5;
constexpr float kEditButtonShift = 87;
constexpr float kExitEditButtonShift = 90;
constexpr float kMerchStatButtonShift = 42;

std::shared_ptr<ShopScreen> tutorialOpenShop() {
    auto hud = HudLayer::existing();
    return hud ? std::dynamic_pointer_cast<ShopScreen>(hud->getFunctionalItemsMenu()) : nullptr;
}

std::shared_ptr<Level> floorOnScreen() {
    auto layer = GameLayer::existing();
    return layer ? layer->gameLevel() : nullptr;
}

}  // namespace

TutorialManager& TutorialManager::sharedTutorialManager() {
    // Function-local statics are made once under the language's own lock.
    static TutorialManager shared;
    return shared;
}

void TutorialManager::purge() {
    auto& tutorial = sharedTutorialManager();
    if (auto* director = Director::current()) {
        director->getScheduler().unscheduleAllForTarget(&tutorial);
    }
    tutorial = TutorialManager();
}

// --- Start, steps and end -------------------------------------------------------------------

void TutorialManager::startTutorial() {
    isInTutorial_ = true;
    running_ = true;
    canPlaceArrow_ = true;
    state_ = kStart;
    log("TutorialManager: the tutorial starts");
    if (auto hud = HudLayer::get()) {
        if (const auto& image = hud->getTutorialImage()) image->setVisible(true);
    }
    tooltip(
        "Hi there! Welcome to \nModaria!\nLet me show you around!\nTap on the Design "
        "button.");
    arrowAt(Point(450, 80), kEditButtonShift);
}

void TutorialManager::nextStep() {
    if (!running_ || !isInTutorial_) return;
    switch (state_) {
        case kStart:
            stepSelectRackTab();
            break;
        case kSelectRackTab:
            stepPickRack();
            break;
        case kPickRack:
            stepAddRack();
            break;
        case kAddRack:
            stepExitDesignMenu();
            break;
        case kExitDesignMenu:
            stepSelectClothesMachine();
            break;
        case kSelectClothesMachine:
            stepPickClothes();
            break;
        case kPickClothes:
            stepSelectClothesMachine2();
            break;
        case kSelectClothesMachine2:
            stepInstantClothes();
            break;
        case kInstantClothes:
            stepSelectClothesMachine3();
            break;
        case kSelectClothesMachine3:
            stepPlaceClothes();
            break;
        case kPlaceClothes:
            stepClothesOnRack();
            break;
        case kClothesOnRack:
            stepFinish();
            break;
        default:
            break;
    }
}

void TutorialManager::stepSelectRackTab() {
    tooltip(
        "Awesome! Now add a rack to your boutique.\nTap on the racks tab and get the Basic Rack.");
    // The shop has just opened over the store: its veil and tabs would lie over the text.
    if (auto hud = HudLayer::existing()) hud->guides().raiseToolTipOverTheShop();
    arrowAt(Point(137, 65), kItemShift);
    state_ = kSelectRackTab;
}

void TutorialManager::stepPickRack() {
    canPlaceArrow_ = false;
    after(kFindPageKey, kFindPageDelay, &TutorialManager::findPageLater, kRackId);
    after(kArrowKey, kArrowDelay, &TutorialManager::arrowLater, kRackId);
    hideArrow();
    state_ = kPickRack;
}

void TutorialManager::stepAddRack() {
    // A card bought before its arrow came needs the arrow no more.
    Scheduler::get().unschedule(this, kArrowKey);
    tooltip("Tap somewhere on the floor to place the rack.");
    hideArrow();
    state_ = kAddRack;
}

void TutorialManager::stepExitDesignMenu() {
    tooltip("Great! Now exit the Design Menu.");
    arrowAt(Point(450, 105), kExitEditButtonShift);
    if (auto hud = HudLayer::existing()) {
        if (const auto& design = hud->getFunctionalBtn()) design->setTutorialEnabled(false);
    }
    state_ = kExitDesignMenu;
}

void TutorialManager::stepSelectClothesMachine() {
    if (auto level = floorOnScreen()) {
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (!std::dynamic_pointer_cast<Machine>(item)) continue;
            auto record = item->getItemObject();
            if (record && record->merchClass() == kMerchClassTops)
                tutorialTile_ = item->tilePosition();
        }
    }
    tooltip(
        "To start business you should sew some fancy clothes. Tap on the sewing machine and "
        "choose Red Pants.");
    hideArrow();
    floorArrowAtTutorialTile();
    state_ = kSelectClothesMachine;
}

void TutorialManager::stepPickClothes() {
    // The machine menu opens after this step and hands its Red Pants card to pointAtCard.
    hideArrow();
    hideFloorArrow();
    raiseTooltip();
    state_ = kPickClothes;
}

void TutorialManager::stepSelectClothesMachine2() {
    tooltip(
        "Red Pants are sewing now. However, you can get them instantly! Tap on the machine and "
        "choose Instant Sew!");
    hideArrow();
    floorArrowAtTutorialTile();
    state_ = kSelectClothesMachine2;
}

void TutorialManager::stepInstantClothes() {
    hideFloorArrow();
    arrowAt(Point(327, 220), kMerchStatButtonShift);
    raiseTooltip();
    state_ = kInstantClothes;
}

void TutorialManager::stepSelectClothesMachine3() {
    hideArrow();
    tooltip(
        "Your fashions are now ready for sale. Tap on the machine and place the fashions on the "
        "rack.");
    floorArrowAtTutorialTile();
    state_ = kSelectClothesMachine3;
}

void TutorialManager::stepPlaceClothes() {
    arrowAt(Point(327, 220), kMerchStatButtonShift);
    hideFloorArrow();
    raiseTooltip();
    state_ = kPlaceClothes;
}

void TutorialManager::stepClothesOnRack() {
    hideArrow();
    tooltip("Tap on the rack to display Red Pants in boutique.");
    hideFloorArrow();
    state_ = kClothesOnRack;
}

void TutorialManager::stepFinish() {
    tooltip("Congratulations!\nYou are now ready to run your own Fashion Boutique!", true);
    hideArrow();
    state_ = kFinished;
    auto hud = HudLayer::existing();
    if (hud && hud->getTutorialImage()) hud->getTutorialImage()->setVisible(false);
    auto state = GameState::loaded();
    if (state) state->setPlayerXp(state->playerXp() + kFinishXp);
    Platform::get().adjust().trackEvent(
        BundleInfo::string(BundleInfo::kAdjustTutorialCompletedToken));
    Achievments::unlockAchievement(kFinishAchievement);
    // The last step done is the tutorial done for good, whatever comes of the closing words:
    // its end is saved now, with the store it built and all it pays (the experience of its
    // very end too), and "tutorialFinished" with that save. Waiting for the words to go would
    // lose it all to a quit or a kill in those seconds, when no quick save is written, and
    // the next start would play the whole tutorial again.
    if (state) state->setPlayerXp(state->playerXp() + kEndXp);
    GameStateBase::setDefaultWithSave(Value(true), "tutorialFinished");
    // Stamped with the clock, as a quick save is: it is the game's first save.
    if (state && !saveStamp::saveWith(*state, SaveRange::second(Clock::now()))) {
        log("TutorialManager: the tutorial's end could not be saved; the next save holds it");
    }
}

bool TutorialManager::finishTutorial() {
    if (!running_ || state_ != kFinished) return false;
    running_ = false;
    isInTutorial_ = false;
    log("TutorialManager: the tutorial is over");
    return true;
}

// --- Arrows at the shop's cards -------------------------------------------------------------

void TutorialManager::findPageForItem(int itemId) {
    auto shop = tutorialOpenShop();
    if (!shop) return;
    auto grid = shop->menuGrid();
    const int perPage = shop->itemsPerPage();
    const auto ids = shop->displayedItemIds();
    const auto found = std::find(ids.begin(), ids.end(), itemId);
    if (!grid || perPage <= 0 || found == ids.end()) return;
    const int target = static_cast<int>(found - ids.begin()) / perPage;
    // One page at a time, so that the shop builds the pages on the way as it does for a swipe.
    while (grid->getICurrentPage() != target) {
        const int page = grid->getICurrentPage();
        grid->setICurrentPage(page < target ? page + 1 : page - 1);
        grid->moveToCurrentPageWithDuration(0);
    }
}

Point TutorialManager::shopMenuPositionForItem(int itemId) const {
    auto shop = tutorialOpenShop();
    if (!shop) return Point();
    auto grid = shop->menuGrid();
    const auto ids = shop->displayedItemIds();
    const auto found = std::find(ids.begin(), ids.end(), itemId);
    if (!grid || found == ids.end()) return Point();
    auto card = grid->getChildByTag(static_cast<int>(found - ids.begin()));
    if (!card) return Point();
    const Point corner = card->convertToWorldSpace(Point(0, 0));
    const Point far = card->convertToWorldSpace(Point(card->width(), card->height()));
    return Point(corner.x + (far.x - corner.x) / 2, corner.y + 1.3f * (far.y - corner.y));
}

void TutorialManager::arrowForItem(int itemId) {
    if (!canPlaceArrow_) {
        after(kArrowKey, kArrowRetry, &TutorialManager::arrowLater, itemId);
        return;
    }
    if (auto hud = HudLayer::existing()) {
        hud->guides().showArrowAtPositionWithAnimation(shopMenuPositionForItem(itemId), true);
    }
}

void TutorialManager::pointAtCard(const std::shared_ptr<Node>& card,
                                  const std::shared_ptr<Node>& name) {
    card_ = card;
    cardName_ = name;
    // The menu slides in from below: the arrow waits for the card to come to rest.
    after(kArrowKey, kArrowDelay, &TutorialManager::cardArrowLater, 0);
}

void TutorialManager::cardArrowLater(int) {
    auto card = card_.lock();
    auto name = cardName_.lock();
    auto hud = HudLayer::existing();
    if (state_ != kPickClothes || !card || !name || !hud || !card->isRunning()) return;
    hud->guides().showArrowOnCard(*card, *name);
}

// --- Pointers -------------------------------------------------------------------------------

void TutorialManager::tooltip(const char* text, bool autoHide) {
    if (auto hud = HudLayer::get())
        hud->guides().showToolTipWithTextAtPositionAutoHide(text, Point(), autoHide);
}

void TutorialManager::raiseTooltip() {
    // The machine's menu or status pop-up has just opened over the store: the step's text
    // stays readable above it.
    if (auto hud = HudLayer::existing()) hud->guides().raiseToolTipOverPopUps();
}

void TutorialManager::arrowAt(Point design, float tallShift) {
    if (auto hud = HudLayer::get())
        hud->guides().showArrowAtPositionWithAnimation(HudGuides::guidePoint(design, tallShift),
                                                       true);
}

void TutorialManager::hideArrow() {
    if (auto hud = HudLayer::existing()) hud->guides().hideArrow();
}

void TutorialManager::floorArrowAtTutorialTile() {
    auto level = floorOnScreen();
    if (!level) return;
    // Into the clothing machine's cloud, which a tap on the arrow or under its tip reaches: a
    // newcomer taps where it points.
    for (const auto& item : level->contents().itemsOnLevel()) {
        auto machine = std::dynamic_pointer_cast<Machine>(item);
        if (machine && machine->tilePosition() == tutorialTile_) {
            machine->pointFloorArrowAtCloud();
            return;
        }
    }
    level->arrow().showAtTile(tutorialTile_, kOverTheCloud);
}

void TutorialManager::hideFloorArrow() {
    if (auto level = floorOnScreen()) level->arrow().hide();
}

void TutorialManager::after(const char* key, float seconds, void (TutorialManager::*step)(int),
                            int itemId) {
    Scheduler::get().schedule(
        this, key, [this, step, itemId](float) { (this->*step)(itemId); }, 0, 0, seconds);
}

}  // namespace boutique
