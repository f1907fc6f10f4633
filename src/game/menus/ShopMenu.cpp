// The shop: opening, the tab bar, switching tabs and filling a tab, the Featured tab's mark.

#include "game/menus/ShopMenu.h"

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/data/UpdateCommunicator.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/MenuArt.h"
#include "game/menus/ShopBuying.h"
#include "game/menus/ShopCatalogue.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/TutorialManager.h"
#include "game/play/UnusedArt.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

bool inTutorial() {
    return TutorialManager::sharedTutorialManager().isInTutorial();
}

// Builds "ftab<tab>.png" or "ftab<tab>_selected.png": tab 3 selected gives "ftab3_selected.png"
// before menuart::picture resolves it.
std::string tabPicture(int tab, bool selected) {
    return menuart::picture("ftab" + std::to_string(tab) + (selected ? "_selected" : "") + ".png");
}

}  // namespace

FunctionalItemsMenu::FunctionalItemsMenu() = default;

FunctionalItemsMenu::~FunctionalItemsMenu() = default;

// The shop must be owned by a shared pointer before init, since init and the methods it calls use
// shared_from_this.
std::shared_ptr<FunctionalItemsMenu> FunctionalItemsMenu::node() {
    auto menu = std::make_shared<FunctionalItemsMenu>();
    menu->init();
    return menu;
}

void FunctionalItemsMenu::init() {
    // Opening the shop clears the new-items flag and the shop button's exclamation mark.
    UserDefaults::standard().setBoolForKey(false, "newItemsInShopMenu");
    if (auto hud = HudLayer::existing()) hud->commerce().hideExclamatiOnShopMenu();
    dropUnusedArt();

    setIsTouchEnabled(true);
    // The shop opens lowered; the grids are moved to the lowered origin at the end of init.
    minimized_ = true;
    if (auto state = GameState::loaded()) {
        activeTab_ = state->menuMemory.functionalItemsMenuTab;
        currentPage_ = state->menuMemory.functionalItemsMenuPage;
    }
    // A remembered tab the bar cannot show opens as the first ordinary one.
    if (activeTab_ < 0 || activeTab_ >= ShopCatalogue::kTabCount) {
        activeTab_ = ShopCatalogue::kTables;
    }
    // A negative remembered page opens page 0; a page past the tab's end is clamped by loadData.
    if (currentPage_ < 0) currentPage_ = 0;
    numOfItemsPerPage_ = GameProfile::numOfItemPerPage(activeTab_);

    // The tab is filled before setAppearance, so setAppearance sets the title that this load could
    // not.
    if (activeTab_ == ShopCatalogue::kStorage) {
        loadStorage();
    } else {
        loadData();
    }
    setAppearance();
    if (auto layer = GameLayer::existing()) layer->setEditing(true);
    minimizeSlidingMenuGridOrigin();
    // A content update rebuilds the catalogue while the shop may be open: the tab shown is
    // filled again from the new records, on the page it shows, so that no card shows (or
    // sells at) a name or price from before.
    std::weak_ptr<FunctionalItemsMenu> weak =
        std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    GameProfile::callOnRebuild(weak);
}

// Keeps the active tab and currentPage_; loadData clamps the page if the rebuilt catalogue became
// shorter.
void FunctionalItemsMenu::catalogueRebuilt() {
    if (activeTab_ == ShopCatalogue::kStorage) {
        loadStorage();
    } else {
        loadData();
    }
}

// The old grid and its cards are removed before the list is reread, so no card from the earlier
// list stays on screen.
void FunctionalItemsMenu::loadData() {
    objects_.clear();
    if (menuGrid_) {
        menuGrid_->removeAllChildren(true);
        menuGrid_->removeFromParent(true);
    }
    menuGrid_.reset();
    dropUnusedArt();

    // The Storage tab keeps its list; its cards come from the storage.
    if (activeTab_ != ShopCatalogue::kStorage) displayedItems_ = ShopCatalogue::entries(activeTab_);
    // Hidden objects leave the list before the cards are counted, so page counts include only what
    // is shown.
    displayedItems_ = GameProfile::removeHiddenObjects(displayedItems_);
    setCurrentTabLbl();

    // Reset so loadEverything computes it from the list just read.
    maxPages_ = 0;
    loadEverything();
    // A page beyond the tab's last (the catalogue shrank) opens on the last one.
    if (currentPage_ > maxPages_) {
        // With page 4 remembered and 17 items at 8 per page, maxPages_ is 2, so the window is
        // rebuilt around page 2, covering pages 1 to 3.
        currentPage_ = maxPages_;
        objects_.clear();
        loadEverything();
    }

    const bool pad = ScreenProfile::isPad();
    const bool wide = ShopCatalogue::isWideTab(activeTab_);
    const bool tall = ScreenProfile::isIPhone5();
    const float x = ScreenProfile::getHorizontalScaleFactor();
    const float y = ScreenProfile::getVerticalScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const int cols = pad ? numOfItemsPerPage_ / 2 : numOfItemsPerPage_;
    const int rows = pad ? 2 : 1;
    const Point position = pad ? Point(42 * x, 21 * y) : Point((tall ? 50 : 42) * x, 14 * y);
    // Wide tabs space their cards further apart than the standard tabs and the Storage tab.
    const Point padding =
        wide ? Point(tall ? 167.2f : 132.0f, 80) : Point(tall ? 77.3f : 79.0f, 80);
    const Size size = pad ? Size(395 * e, 158 * e) : Size((tall ? 466 : 395) * e, 79 * e);
    menuGrid_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetPage(
        objects_, cols, rows, position, padding, size, Point(2, 0), currentPage_);
    makeGrid(menuGrid_, currentPage_);
    // The grid holds only the window's cards, so its page count is set from maxPages_ for the
    // arrows and swipes to know the full tab.
    menuGrid_->setIPageCount(maxPages_ + 1);
    menuGrid_->setICurrentPage(currentPage_);
    menuGrid_->moveToCurrentPageWithDuration(0);
    // currentPage_ already equals the grid's page here, so this only sets the arrows and shifts no
    // window.
    refreshNavigationButtons();
    menuGrid_->repositionItemsWithCurrentPage(currentPage_);
    if (minimized_) minimizeSlidingMenuGridOrigin();
}

// The page parameter is not used; every grid is clipped, swipes only on itself, bounces and
// reports to the shop.
void FunctionalItemsMenu::makeGrid(const std::shared_ptr<SlidingMenuGrid>& grid, int page) {
    (void)page;
    grid->setBClipEnabled(true);
    grid->setAnchorPoint(Point(0, 0));
    grid->setBSwipeOnlyOnMenu(true);
    grid->setBounceEnabled(true);
    auto self = std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    // The aliasing constructor makes the delegate pointer share the shop's ownership instead of
    // starting a separate count.
    grid->setDelegate(std::shared_ptr<SlidingMenuDelegate>(self, self.get()));
    addChild(grid, kGridZ);
}

void FunctionalItemsMenu::setCurrentTabLbl() {
    const std::string title = ShopCatalogue::title(activeTab_);
    // An empty title leaves the label's previous text.
    if (title.empty() || !titleLbl_) return;
    titleLbl_->setString(title);
}

GameProfile::ItemList FunctionalItemsMenu::getFeaturedItems() const {
    // With no featured list at all the result is an empty list, which makeTabBar treats as no
    // featured items.
    return GameProfile::get().getAllFeaturedItems().value_or(GameProfile::ItemList{});
}

void FunctionalItemsMenu::makeTabBar() {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const bool pad = ScreenProfile::isPad();
    const Size win = Director::get().getWinSize();
    tabs_ = ScrollLayer::menuWithPositionAndSize(Point(0, (pad ? 239 : 148) * e),
                                                 Size(win.width, 62 * e));
    tabs_->setAnchorPoint(Point(0, 0));
    tabs_->setIsVerticalScrolling(false);
    tabs_->setIsBounceEnabled(true);
    addChild(tabs_, kTabsZ);

    bool firstOpen = true;
    float barX = 0;
    if (auto state = GameState::loaded()) {
        firstOpen = state->menuMemory.shopMenuFirstOpen;
        barX = state->menuMemory.shopMenuTabsPositionX;
    }
    // The bar starts at a tab chosen from whether a tutorial runs and whether any featured items
    // exist, so earlier tabs are left out.
    const int first = ShopCatalogue::firstTab(inTutorial(), getFeaturedItems().empty());
    auto self = std::static_pointer_cast<FunctionalItemsMenu>(shared_from_this());
    int k = 0;
    for (int tab = first; tab < ShopCatalogue::kTabCount; ++tab, ++k) {
        // On the first opening no tab is drawn selected, but the active tab is still placed one
        // unit lower.
        const bool selected = tab == activeTab_ && !firstOpen;
        auto button = ImageMenuItem::itemFromNormalImage(
            tabPicture(tab, selected), {}, MenuItem::bind(self, &FunctionalItemsMenu::changeTab));
        button->setTag(tab);
        button->setAnchorPoint(Point(0, 0));
        button->setScale(i);
        const float y = pad ? 128.5f * e : 2 * e;
        // Tabs sit 85 enlarged units apart: the third tab drawn, k 2, is at x 175 times the
        // enlarging factor.
        button->setPosition(Point((5 + 85 * float(k)) * e, tab == activeTab_ ? y - 1 : y));
        if (tab == ShopCatalogue::kRacks) button->setTutorialEnabled(true);
        tabs_->addChild(button, 0, tab);
    }
    // The scrollable width is 85 per tab plus 55, so 6 tabs give 565 enlarged units.
    tabs_->setLayerBottom(Point((85 * float(k) + 55) * e, 0));
    tabs_->setPosition(Point(barX, pad ? 239.0f : 148.0f));

    // The mark is set only when the Featured tab is in the bar.
    if (tabButton(ShopCatalogue::kFeatured)) {
        if (UserDefaults::standard().boolForKey("newItemsInFeaturedTab")) {
            showExclamationMarkNewItems();
        } else {
            hideExclamationMarkNewItems();
        }
    }
}

std::shared_ptr<MenuItem> FunctionalItemsMenu::tabButton(int tab) const {
    if (!tabs_) return nullptr;
    // Tab buttons are tagged with their tab index; a tab not in the bar gives null.
    return std::dynamic_pointer_cast<MenuItem>(tabs_->getChildByTag(tab));
}

std::shared_ptr<Node> FunctionalItemsMenu::tabs() {
    return tabs_;
}

std::vector<int> FunctionalItemsMenu::displayedItemIds() {
    std::vector<int> ids;
    // Ids come in the order the cards are displayed.
    for (const auto& entry : displayedItems_) ids.push_back(entry->objectId());
    return ids;
}

void FunctionalItemsMenu::changeTab(MenuItem* button) {
    if (!button) return;
    const int tab = button->getTag();
    if (tab < 0 || tab >= ShopCatalogue::kTabCount) return;
    // Switching tabs ends whatever the store view had on trial, the same as closing.
    dropWaitingObject();
    if (inTutorial()) {
        TutorialManager::sharedTutorialManager().nextStep();
        button->setTutorialEnabled(false);
    }
    // Tapping a tab on the lowered strip raises the panel first.
    if (minimized_) {
        if (auto layer = GameLayer::existing()) layer->deselectObject();
        restore();
    }

    auto state = GameState::loaded();
    const bool firstOpen = state ? state->menuMemory.shopMenuFirstOpen : false;
    // On the first opening this runs even for the active tab: it gets the plain image and rises
    // one unit, then the selected image and drops one unit, so it ends selected in place.
    if (tab != activeTab_ || firstOpen) {
        if (state) state->menuMemory.shopMenuFirstOpen = false;
        if (auto old = std::dynamic_pointer_cast<ImageMenuItem>(tabButton(activeTab_))) {
            old->setNormalImage(Sprite::createWithFile(tabPicture(activeTab_, false)));
            old->setPosition(old->getPosition() + Point(0, 1));
        }
        if (auto chosen = std::dynamic_pointer_cast<ImageMenuItem>(tabButton(tab))) {
            chosen->setNormalImage(Sprite::createWithFile(tabPicture(tab, true)));
            chosen->setPosition(chosen->getPosition() - Point(0, 1));
        }
        activeTab_ = tab;
        numOfItemsPerPage_ = GameProfile::numOfItemPerPage(tab);
        // A new tab always opens on its first page.
        currentPage_ = 0;
    }

    const bool storage = activeTab_ == ShopCatalogue::kStorage;
    // Only the grid of the current kind stays visible, so the other one cannot take taps.
    if (menuGrid_) menuGrid_->setVisible(!storage);
    if (storageMenu_) storageMenu_->setVisible(storage);
    // The tab is refilled even when the same tab is tapped again.
    if (storage) {
        loadStorage();
    } else {
        loadData();
    }

    // Opening Featured removes its mark and records in the defaults that the new items were seen.
    if (activeTab_ == ShopCatalogue::kFeatured) {
        hideExclamationMarkNewItems();
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setBoolForKey(true, "newItemsSeen");
        defaults.setBoolForKey(false, "newItemsInFeaturedTab");
        defaults.synchronize();
    }
}

void FunctionalItemsMenu::showExclamationMarkNewItems() {
    auto button = tabButton(ShopCatalogue::kFeatured);
    if (!button) return;
    // An existing mark is removed first, so the button never carries two.
    if (button->getChildByTag(kNewItemsMarkTag)) button->removeChildByTag(kNewItemsMarkTag, true);
    // The button is scaled by the image factor, so positions on it are divided by that factor to
    // land at enlarged-unit offsets.
    const float s = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    auto mark = Sprite::createWithFile(menuart::picture("quest_button_upitnik.png"));
    if (!mark) return;
    mark->setAnchorPoint(Point(0.5f, 0.5f));
    mark->setPosition(Point(79 * s, 35 * s));
    button->addChild(mark, 0, kNewItemsMarkTag);
    // The mark pulses forever, alternating 0.9 by 1.1 and 1.1 by 0.9 every 0.3 seconds.
    mark->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, 0.9f, 1.1f), ScaleTo::create(0.3f, 1.1f, 0.9f)})));
}

void FunctionalItemsMenu::hideExclamationMarkNewItems() {
    auto button = tabButton(ShopCatalogue::kFeatured);
    if (button && button->getChildByTag(kNewItemsMarkTag)) {
        button->removeChildByTag(kNewItemsMarkTag, true);
    }
}

ShopCardContext FunctionalItemsMenu::cardContext() const {
    // Without a loaded state or a game layer those fields keep their defaults.
    ShopCardContext context;
    context.tab = activeTab_;
    if (auto state = GameState::loaded()) {
        context.playerLevel = state->playerLevel();
        context.connectedWithFB = state->connectedWithFB();
        context.machineLimit = state->maxMachinesInStore();
    }
    if (auto layer = GameLayer::existing()) {
        if (auto level = layer->getLevel()) {
            const Size size = level->mapSize();
            // The floor's width plus height, so a 20 by 15 map gives 35.
            context.floorSizeSum = static_cast<int>(size.width + size.height);
        }
    }
    context.sortingType = QuorSettings::settingForValue("kSortingType").asInt();
    const auto& tutorial = TutorialManager::sharedTutorialManager();
    context.inTutorial = tutorial.isInTutorial();
    context.tutorialState = tutorial.state();
    // Machine counts and new-item checks are passed as functions, queried per id when a card needs
    // them.
    context.machineCount = [](int id) { return ShopBuying::getMachineCount(id); };
    context.isNew = [](int id) { return UpdateCommunicator::get().checkIfIdNew(id); };
    return context;
}

}  // namespace boutique
