// The shop's panel: its art, title and buttons, the cards of the active tab and the window of
// three built pages, the page arrows, a card's tap and information button, lowering to the
// strip and raising again, closing, and the touches the panel claims.

#include "game/menus/ShopMenu.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "foundation/Log.h"
#include "game/data/GameState.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/ItemInfoMenu.h"
#include "game/menus/MenuArt.h"
#include "game/menus/ShopBuying.h"
#include "game/menus/ShopCatalogue.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/TutorialManager.h"
#include "game/play/UnusedArt.h"

namespace boutique {

namespace {

constexpr Color3B kPanelTitleColor{125, 0, 74};
constexpr Color3B kPanelTitleOnPanelColor{255, 244, 232};
// Tags the exit button's slide, so that a later lowering or raising stops the slide still running
// before starting its own.
constexpr int kMoveActionTag = 0x5409;

// Is true only while a tutorial runs and its state equals the given one; outside the tutorial the
// state is not consulted.
bool tutorialInState(int state) {
    const auto& tutorial = TutorialManager::sharedTutorialManager();
    return tutorial.isInTutorial() && tutorial.state() == state;
}

}  // namespace

// --- Panel ----------------------------------------------------------------------------------

void FunctionalItemsMenu::setAppearance() {
    // Runs from init after the grids are built, so refreshNavigationButtons at the end can read
    // the active grid; the z orders put the dim layer (-5) under the panel (1), the phone header
    // (5) and the title (10).
    const Size win = Director::get().getWinSize();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const float x = ScreenProfile::getHorizontalScaleFactor();
    const float y = ScreenProfile::getVerticalScaleFactor();
    const bool pad = ScreenProfile::isPad();
    const bool tall = ScreenProfile::isIPhone5();

    // A full-window black layer at 150 of 255 opacity dims the store behind the panel; it stays
    // hidden until showTransparentBackground runs once the panel is raised.
    bg_ = Sprite::create();
    bg_->setTextureRect(Rect(0, 0, win.width, win.height));
    bg_->setColor(Color3B{0, 0, 0});
    bg_->setOpacity(150);
    bg_->setAnchorPoint(Point(0, 0));
    bg_->setPosition(Point(0, 0));
    bg_->setVisible(false);
    addChild(bg_, -5);

    if (pad) {
        panel_ = menuart::pictureOrBlank("bg_design_menu.png");
    } else {
        panel_ = menuart::pictureOrBlank(tall ? "bg_design_menu_iphone5.png"
                                              : "bg_design_menu_non_pad.png");
        // The phone scroll art is a child of the panel, so it takes the panel's image scale and
        // its position is in the panel's own unscaled units.
        auto scroll = menuart::pictureOrBlank(tall ? "design_menu_scroll_iphone5.png"
                                                   : "design_menu_scroll_non_pad.png");
        scroll->setAnchorPoint(Point(0, 0));
        scroll->setPosition(Point(tall ? 48 : 39, 12));
        panel_->addChild(scroll, 10);
    }
    panel_->setAnchorPoint(Point(0, 0));
    panel_->setPosition(Point(0, 0));
    panel_->setScale(i);
    // The panel's content height later bounds the touches the shop claims in
    // ccTouchBeganWithEvent.
    addChild(panel_, 1, kPanelTag);

    if (!pad) {
        auto header = menuart::pictureOrBlank("header_quest.png");
        header->setAnchorPoint(Point(0.5f, 0.5f));
        header->setPosition(Point(win.width / 2, 123 * y));
        header->setScaleY(0.8f);
        addChild(header, 5);
    }

    // The label starts empty and setCurrentTabLbl fills it; if the font cannot be loaded titleLbl_
    // stays null and every title update returns early.
    titleLbl_ = BitmapFontLabel::labelWithStringFntFile(
        "", menuart::font("Cooper Std_black_white_16.fnt", "Cooper Std_black_white_32.fnt"));
    if (titleLbl_) {
        titleLbl_->setAnchorPoint(Point(0.5f, 0.5f));
        titleLbl_->setPosition(Point(win.width / 2, (pad ? 211 : 126) * e));
        // On the phones the title lies in the middle of its pink ribbon's band, its descenders
        // clear of the stitches along the band's foot; the pad's panel has none, and
        // there the title is light on the panel's plum.
        titleLbl_->setColor(pad ? kPanelTitleOnPanelColor : kPanelTitleColor);
        addChild(titleLbl_, 10);
    }
    // Called here because loadData or loadStorage ran in init before titleLbl_ existed, when their
    // own title update did nothing.
    setCurrentTabLbl();

    // The callbacks hold the shop through this shared pointer, which works only because node()
    // creates the shop with make_shared before init.
    auto self = std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    exitBtn_ = ImageMenuItem::itemFromNormalImage(
        menuart::picture("x_button_round.png"), menuart::picture("x_button_round_selected.png"),
        MenuItem::bind(self, &FunctionalItemsMenu::exitMenu));
    exitBtn_->setAnchorPoint(Point(0, 0));
    // This is the same spot that minimize later moves the button to.
    exitBtn_->setPosition(Point(win.width - 47 * x, (pad ? 281 : 200) * e));
    exitBtn_->setTag(kExitTag);

    nextBtn_ =
        ImageMenuItem::itemFromNormalImage(menuart::picture("menu_next.png"), {},
                                           MenuItem::bind(self, &FunctionalItemsMenu::nextPage));
    nextBtn_->setAnchorPoint(Point(0, 0));
    nextBtn_->setPosition(Point(win.width - 28 * e, (pad ? 85 : 38) * e));
    nextBtn_->setScale(i);
    // Both arrows start hidden; refreshNavigationButtons shows them from the active grid's page.
    nextBtn_->setVisible(false);

    // The previous arrow reuses the next arrow's art, mirrored, so it needs a sprite-based item
    // rather than an image file.
    auto mirrored = menuart::pictureOrBlank("menu_next.png");
    mirrored->setFlipX(true);
    previousBtn_ = SpriteMenuItem::itemFromNormalSprite(
        mirrored, nullptr, nullptr, MenuItem::bind(self, &FunctionalItemsMenu::previousPage));
    previousBtn_->setAnchorPoint(Point(0, 0));
    previousBtn_->setPosition(Point(4 * e, (pad ? 85 : 38) * e));
    previousBtn_->setScale(i);
    previousBtn_->setVisible(false);

    buttons_ = Menu::menuWithItems({exitBtn_, previousBtn_, nextBtn_});
    buttons_->setPosition(Point(0, 0));
    buttons_->setAnchorPoint(Point(0, 0));
    addChild(buttons_, kButtonsZ);

    // The tab bar is built after the buttons; it reads the saved scroll position and the
    // first-open flag from the game state.
    makeTabBar();
    refreshNavigationButtons();
}

// Grid origin of the raised panel, the same position loadData computes inline; on a tall phone the
// grid starts 50 horizontal units in, elsewhere 42.
Point FunctionalItemsMenu::gridOrigin() const {
    const float x = ScreenProfile::getHorizontalScaleFactor();
    const float y = ScreenProfile::getVerticalScaleFactor();
    if (ScreenProfile::isPad()) return Point(42 * x, 21 * y);
    return Point((ScreenProfile::isIPhone5() ? 50 : 42) * x, 14 * y);
}

// --- Cards ----------------------------------------------------------------------------------

std::shared_ptr<MenuItem> FunctionalItemsMenu::buildCard(int index,
                                                         const ShopCardContext& context) {
    // The index must be valid in displayedItems_; buyObject and infoBtnClicked later read the
    // tapped item's tag as an index into the same list.
    auto self = std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    return ShopCard::build(displayedItems_[static_cast<std::size_t>(index)], index, context,
                           MenuItem::bind(self, &FunctionalItemsMenu::buyObject),
                           MenuItem::bind(self, &FunctionalItemsMenu::infoBtnClicked));
}

// Builds cards only for the three-page window around currentPage_, from page currentPage_-1 to
// currentPage_+1, and appends them to objects_, which the caller clears; with 8 per page and
// currentPage_ 2 it builds indices 8 through 31.
void FunctionalItemsMenu::loadEverything() {
    const ShopCardContext context = cardContext();
    const int n = numOfItemsPerPage_;
    const int count = static_cast<int>(displayedItems_.size());
    for (int index = 0; index < count; ++index) {
        if (n * (currentPage_ - 1) <= index && index <= n * (currentPage_ + 2) - 1) {
            objects_.push_back(buildCard(index, context));
        }
    }
    // maxPages_ is the zero-based index of the last page: 17 items at 8 per page give (17-1)/8 =
    // 2, so pages 0 to 2; no items give (0-1)/8, which truncates to 0.
    maxItems_ = count;
    maxPages_ = n > 0 ? (maxItems_ - 1) / n : 0;
}

// Builds the cards of one page only, stopping at maxItems_ or the list's end; page 2 at 8 per page
// with 20 items builds indices 16 to 19.
FunctionalItemsMenu::Cards FunctionalItemsMenu::loadPage(int page) {
    Cards cards;
    const ShopCardContext context = cardContext();
    const int n = numOfItemsPerPage_;
    const int last = std::min(maxItems_, static_cast<int>(displayedItems_.size())) - 1;
    for (int index = page * n; index <= last && index < (page + 1) * n; ++index) {
        cards.push_back(buildCard(index, context));
    }
    return cards;
}

// --- Paging ---------------------------------------------------------------------------------

std::shared_ptr<SlidingMenuGrid> FunctionalItemsMenu::activeGrid() const {
    // The Storage tab pages its own grid and every other tab pages menuGrid_; either pointer may
    // be null.
    return activeTab_ == ShopCatalogue::kStorage ? storageMenu_ : menuGrid_;
}

void FunctionalItemsMenu::nextPage() {
    if (auto grid = activeGrid()) grid->nextPage();
}

void FunctionalItemsMenu::previousPage() {
    if (auto grid = activeGrid()) grid->previousPage();
}

// With 3 pages, page 0 hides the previous arrow and shows next, page 2 hides next; a single page
// shows neither arrow.
void FunctionalItemsMenu::refreshNavigationButtons() {
    auto grid = activeGrid();
    const int page = grid ? grid->getICurrentPage() : 0;
    const int pages = grid ? grid->getIPageCount() : 0;
    if (previousBtn_) previousBtn_->setVisible(page != 0);
    if (nextBtn_) nextBtn_->setVisible(pages >= 2 && page != pages - 1);
    // Only the catalogue grid keeps a window of built pages, so only its page change shifts the
    // window; the direction comes from comparing the grid's new page with currentPage_.
    if (activeTab_ == ShopCatalogue::kStorage || !grid || grid != menuGrid_) return;
    if (page == currentPage_) return;
    const bool back = page < currentPage_;
    currentPage_ = page;
    // The pages around the new one are built once the slide has settled; a grid replaced
    // meanwhile (another tab) is left alone.
    static int calls = 0;
    std::weak_ptr<SlidingMenuGrid> weakGrid = grid;
    scheduleOnce(
        "pageWindow" + std::to_string(++calls),
        [this, weakGrid, back, page](float) {
            // The lambda holds the shop as a raw pointer; the comparison drops the shift when
            // menuGrid_ has since been rebuilt or cleared.
            if (weakGrid.lock() != menuGrid_) return;
            if (back) {
                previousAddRemovePage(page);
            } else {
                nextAddRemovePage(page);
            }
        },
        kPageBuildDelay);
}

void FunctionalItemsMenu::addPage(int page) {
    // Pages outside 0 to pageCount-1 are ignored, so the window's edge at the first or last page
    // adds nothing.
    if (!menuGrid_ || page < 0 || page >= menuGrid_->getIPageCount()) return;
    menuGrid_->addExtraPageFromArray(page, loadPage(page));
}

// After moving forward to page p the window becomes p-1 to p+1: at page 3 it builds page 4 and
// drops page 1.
void FunctionalItemsMenu::nextAddRemovePage(int page) {
    addPage(page + 1);
    if (menuGrid_) menuGrid_->removePage(page - 2);
}

// After moving back to page p the window becomes p-1 to p+1: at page 3 it builds page 2 and drops
// page 5.
void FunctionalItemsMenu::previousAddRemovePage(int page) {
    addPage(page - 1);
    if (menuGrid_) menuGrid_->removePage(page + 2);
}

// --- A card's tap and information button ----------------------------------------------------

void FunctionalItemsMenu::buyObject(MenuItem* card) {
    if (!card) return;
    // The card's tag is its index in displayedItems_; a tag outside the list is logged and the tap
    // buys nothing.
    const int index = card->getTag();
    if (index < 0 || index >= static_cast<int>(displayedItems_.size())) {
        log("Shop: a card tagged " + std::to_string(index) + " has no entry on tab " +
            std::to_string(activeTab_));
        return;
    }
    ShopBuying::buyObject(displayedItems_[static_cast<std::size_t>(index)], this);
}

void FunctionalItemsMenu::infoBtnClicked(MenuItem* button) {
    if (!button) return;
    const int index = button->getTag();
    // An information button whose tag is out of range opens nothing, without logging.
    if (index < 0 || index >= static_cast<int>(displayedItems_.size())) return;
    // The info menu receives the button as a shared pointer so it can position itself by the
    // button.
    InfoMenu::showForButtonAndProfile(
        std::static_pointer_cast<MenuItem>(button->shared_from_this()),
        displayedItems_[static_cast<std::size_t>(index)]);
}

// --- Lowering and raising -------------------------------------------------------------------

void FunctionalItemsMenu::minimizeSlidingMenuGridOrigin() {
    // Both grids go to the lowered origin, on pad and phone alike, so that they sit inside the
    // strip.
    const float e = ScreenProfile::getEnlargingScaleFactor();
    for (const auto& grid : {menuGrid_, storageMenu_}) {
        if (grid) grid->setMenuOrigin(Point(40 * e, -162 * e));
    }
}

void FunctionalItemsMenu::minimize() {
    // Nothing happens when the panel is already lowered, when it is closing, or while the tutorial
    // waits at its pick-rack step.
    if (minimized_ || closing_ || tutorialInState(TutorialManager::kPickRack)) return;
    const Size win = Director::get().getWinSize();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float x = ScreenProfile::getHorizontalScaleFactor();
    const bool pad = ScreenProfile::isPad();
    // Cancels a raise still sliding, so the two slides never fight.
    stopAllActions();
    minimized_ = true;
    hideTransparentBackground();
    auto hud = HudLayer::existing();
    // Pop-ups stay blocked during the slide; the closing callback allows them again, or does
    // nothing if the HUD has gone meanwhile.
    if (hud) hud->popUps().blockPopups();
    if (exitBtn_) {
        exitBtn_->stopActionByTag(kMoveActionTag);
        auto move = MoveTo::create(kMoveTime, Point(win.width - 47 * x, (pad ? 281 : 200) * e));
        move->setTag(kMoveActionTag);
        exitBtn_->runAction(move);
    }
    std::weak_ptr<HudLayer> weakHud = hud;
    // The whole layer eases down by 243 enlarged units on pad or 151 on phones; the grids move to
    // their lowered origin only after the slide ends.
    runAction(Sequence::create({
        EaseInOut::create(MoveTo::create(kMoveTime, Point(0, (pad ? -243 : -151) * e)), 2.0f),
        CallFunc::create([this, weakHud] {
            minimizeSlidingMenuGridOrigin();
            if (auto h = weakHud.lock()) h->popUps().allowPopups();
        }),
    }));
}

void FunctionalItemsMenu::restore() {
    // A closing shop is never raised; when the panel is already raised only the arrows are
    // refreshed.
    if (closing_) return;
    stopAllActions();
    if (minimized_) {
        const Size win = Director::get().getWinSize();
        const float x = ScreenProfile::getHorizontalScaleFactor();
        const float y = ScreenProfile::getVerticalScaleFactor();
        auto hud = HudLayer::existing();
        // openCloseFloorMenu toggles, so it is called only when the floor menu is open, which
        // closes it.
        if (hud && hud->floorMenu().getIsFloorMenuOpened()) hud->floorMenu().openCloseFloorMenu();
        minimized_ = false;
        if (hud) hud->popUps().blockPopups();
        if (exitBtn_) {
            exitBtn_->stopActionByTag(kMoveActionTag);
            auto move = MoveTo::create(kMoveTime, Point(win.width - 47 * x, 281 * y));
            move->setTag(kMoveActionTag);
            exitBtn_->runAction(move);
        }
        std::weak_ptr<HudLayer> weakHud = hud;
        runAction(Sequence::create({
            EaseInOut::create(MoveTo::create(kMoveTime, Point(0, 0)), 2.0f),
            CallFunc::create([this, weakHud] {
                // The dim layer and the tutorial arrow appear only when the panel has settled,
                // both in the slide's final callback.
                showTransparentBackground();
                if (auto h = weakHud.lock()) h->popUps().allowPopups();
            }),
        }));
        // The grids return to their raised origin at once, while the panel is still sliding up.
        for (const auto& grid : {menuGrid_, storageMenu_}) {
            if (grid) grid->setMenuOrigin(gridOrigin());
        }
    }
    // For the catalogue grid this can also shift the window of built pages if its page changed
    // while lowered.
    refreshNavigationButtons();
}

void FunctionalItemsMenu::showTransparentBackground() {
    // Besides showing the dim layer, this lets a running tutorial place its arrow.
    if (bg_) bg_->setVisible(true);
    // The tutorial points at a card only once the panel stands raised.
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (tutorial.isInTutorial()) {
        tutorial.setCanPlaceArrow(true);
    }
}

void FunctionalItemsMenu::hideTransparentBackground() {
    if (bg_) bg_->setVisible(false);
}

// --- Closing --------------------------------------------------------------------------------

// Whatever the store view was trying out goes: an object moved onto a place where it may not
// stand returns to its last good place, a bought object not yet paid for leaves the floor, and
// a floor or wall design on trial ends.
void FunctionalItemsMenu::dropWaitingObject() {
    // Without a game layer there is nothing on trial; the three steps run in this order: put back,
    // hide, remove.
    auto layer = GameLayer::existing();
    if (!layer) return;
    layer->putBackItemToValidPosition();
    layer->hideNewObject();
    layer->removeNewObject();
}

void FunctionalItemsMenu::exitMenu() {
    // A second tap on the closing button while the shop slides away closes nothing more.
    if (closing_) return;
    auto state = GameState::loaded();
    if (state && tabs_) {
        // The tab bar's scroll offset is saved so makeTabBar can restore it on the next opening.
        state->menuMemory.shopMenuTabsPositionX = tabs_->getPosition().x;
        state->menuMemory.shopMenuTabsPositionY = tabs_->getPosition().y;
    }
    // Read before anything changes, to choose the closing slide's duration.
    const bool wasMinimized = minimized_;
    auto& tutorial = TutorialManager::sharedTutorialManager();
    // Closing the shop advances a running tutorial by one step.
    if (tutorial.isInTutorial()) tutorial.nextStep();
    dropWaitingObject();
    hideTransparentBackground();
    auto hud = HudLayer::existing();
    if (hud) hud->popUps().blockPopups();
    // From here on minimize, restore and another exitMenu all return early.
    closing_ = true;

    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float time = wasMinimized ? kLoweredCloseTime : kMoveTime;
    stopAllActions();
    // The slide and removeMenu share one duration, so the menu is removed as the slide ends.
    runAction(EaseInOut::create(MoveTo::create(time, Point(0, -310 * e)), 2.0f));
    scheduleOnceMember("removeMenu", &FunctionalItemsMenu::removeMenu, time);

    // Whatever the player moved, customers must still get everywhere.
    if (auto layer = GameLayer::existing()) layer->checkForObstaclesAfterEditExit();
    // openCloseFloorMenu toggles, so it is called only when the floor menu is open.
    if (hud && hud->floorMenu().getIsFloorMenuOpened()) hud->floorMenu().openCloseFloorMenu();
    if (state) {
        if (menuGrid_) state->menuMemory.functionalItemsMenuPage = menuGrid_->getICurrentPage();
        // Clearing the first-open flag makes makeTabBar draw the active tab selected next time.
        state->menuMemory.shopMenuFirstOpen = false;
    }
}

void FunctionalItemsMenu::removeMenu() {
    // The local strong reference keeps the shop alive until the method returns, even if its parent
    // held the last reference dropped by removeFromParent.
    auto keep = shared_from_this();
    auto hud = HudLayer::existing();
    if (hud) hud->displayHuduttons();
    if (auto layer = GameLayer::existing()) layer->setEditing(false);
    // Unscheduling keeps removeMenu from running a second time.
    unschedule("removeMenu");
    if (auto state = GameState::loaded()) {
        // The tab and page are saved so the next init reopens on them.
        state->menuMemory.functionalItemsMenuTab = activeTab_;
        if (menuGrid_) state->menuMemory.functionalItemsMenuPage = menuGrid_->getICurrentPage();
    }
    removeFromParent(true);
    if (hud) {
        hud->popUps().allowPopups();
        // A shop opened since is not this one's to forget.
        if (hud->getFunctionalItemsMenu().get() == this) hud->setFunctionalItemsMenu(nullptr);
    }
    // dropUnusedArtSoon runs after the shop has left the scene.
    dropUnusedArtSoon();
}

// --- Touches --------------------------------------------------------------------------------

void FunctionalItemsMenu::registerWithTouchDispatcher() {
    auto delegate = asTargetedDelegate();
    if (!delegate) return;
    // The shop registers at priority 0 and swallows the touches it claims.
    TouchDispatcher::get().addTargetedDelegate(delegate, 0, true);
}

bool FunctionalItemsMenu::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    if (!touch) return false;
    // A raised panel claims touches at or below its content height, for example 300 with a
    // 320-high panel but not 400; a lowered panel or one without art claims only y at or below 0.
    const int bound = minimized_ || !panel_ ? 0 : static_cast<int>(panel_->getContentSize().height);
    return touch->getLocation().y <= static_cast<float>(bound);
}

}  // namespace boutique
