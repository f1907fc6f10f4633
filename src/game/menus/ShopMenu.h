#pragma once
// The shop (`FunctionalItemsMenu`): the catalogue panel at the bottom of the store view that
// the HUD's Design button opens. A bar of tabs over a paged grid of cards; the panel opens
// lowered to its strip of tabs, rises at the first tab tapped, and lowers again while a
// bought object waits on the floor. Only the current page of cards and its two neighbours
// are built. The Storage tab shows the stored objects in a grid of slots (ShopMenu.Storage).
// The store view is in edit mode while the shop is open. Main thread only.
//
// ShopMenu.cpp: opening, tabs and their contents, the new-items mark.
// ShopMenu.Panel.cpp: the panel, the cards' grid and its paging, lowering and raising,
// closing, touches.
// ShopMenu.Storage.cpp: the Storage tab.

#include <memory>
#include <vector>

#include "game/data/GameProfile.h"
#include "game/kit/ui/MenuLayer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"
#include "game/menus/ShopCard.h"
#include "game/play/HudScreens.h"

namespace boutique {

class BitmapFontLabel;
class Menu;
class MenuItem;
class ScrollLayer;
class SlidingMenuGrid;
class Sprite;
class StorageItem;

class FunctionalItemsMenu : public MenuLayer, public ShopScreen, public SlidingMenuDelegate {
public:
    using Cards = std::vector<std::shared_ptr<MenuItem>>;

    static constexpr int kPanelTag = 22;
    static constexpr int kExitTag = 17;
    static constexpr int kNewItemsMarkTag = 14;
    static constexpr int kGridZ = 3;
    static constexpr int kTabsZ = 25;
    static constexpr int kButtonsZ = 30;
    static constexpr float kMoveTime = 0.5f;
    static constexpr float kLoweredCloseTime = 0.3f;
    static constexpr float kPageBuildDelay = 0.5f;

    FunctionalItemsMenu();
    ~FunctionalItemsMenu() override;
    // A new shop, opened (lowered to its strip).
    static std::shared_ptr<FunctionalItemsMenu> node();

    // --- Opening and tabs (ShopMenu.cpp) ------------------------------------------------
    void init();
    // Fills the active tab (0 to 15) and builds its cards and grid.
    void loadData() override;
    // A tab button was tapped (its tag is the tab).
    void changeTab(MenuItem* button);
    // The catalogue was rebuilt (GameProfile::kRebuiltNotification): the tab shown is filled
    // again from the new records, on its page.
    void catalogueRebuilt();
    void setCurrentTabLbl();
    GameProfile::ItemList getFeaturedItems() const;
    int itemsPerPage() override { return numOfItemsPerPage_; }
    void showExclamationMarkNewItems();
    void hideExclamationMarkNewItems();

    // --- Panel, cards and paging (ShopMenu.Panel.cpp) -----------------------------------
    void setAppearance();
    void loadEverything();
    Cards loadPage(int page);
    void nextPage();
    void previousPage();
    void refreshNavigationButtons() override;
    void addPage(int page);
    void previousAddRemovePage(int page);
    void nextAddRemovePage(int page);
    void infoBtnClicked(MenuItem* button);
    // A card was tapped (its tag is the entry's index in displayedItems).
    void buyObject(MenuItem* card);
    void minimize() override;
    void restore() override;
    void minimizeSlidingMenuGridOrigin();
    void showTransparentBackground();
    void hideTransparentBackground();
    void exitMenu() override;
    // The end of closing: the HUD gets its buttons back, editing ends, the tab and page are
    // remembered and the shop leaves the HUD.
    void removeMenu();
    void registerWithTouchDispatcher() override;
    // Claims the touches below the top of its panel only.
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    bool takesEveryTouch() const override { return false; }

    // --- Storage (ShopMenu.Storage.cpp) -------------------------------------------------
    void loadStorage();
    // A stored object's card (its tag is the index in the player's storage): placed, or its
    // transport from another store offered (ShopBuying).
    void selectStoredItem(MenuItem* card);

    // --- What others read ---------------------------------------------------------------
    std::shared_ptr<Node> tabs() override;
    // The active tab's entries in display order; a card's tag is its index here.
    const GameProfile::ProfileList& displayedItems() const { return displayedItems_; }
    std::vector<int> displayedItemIds() override;
    std::shared_ptr<SlidingMenuGrid> menuGrid() override { return menuGrid_; }
    const std::shared_ptr<ScrollLayer>& getTabs() const { return tabs_; }
    const std::shared_ptr<Menu>& getButtons() const { return buttons_; }
    const std::shared_ptr<SlidingMenuGrid>& getStorageMenu() const { return storageMenu_; }
    const Cards& getObjects() const { return objects_; }
    const Cards& getStoredItems() const { return storedItems_; }
    const std::shared_ptr<Sprite>& getBg() const { return bg_; }
    const std::shared_ptr<BitmapFontLabel>& getTitleLbl() const { return titleLbl_; }
    const std::shared_ptr<MenuItem>& getNextBtn() const { return nextBtn_; }
    const std::shared_ptr<MenuItem>& getPreviousBtn() const { return previousBtn_; }
    int activeTab() const { return activeTab_; }
    int currentPage() const { return currentPage_; }
    int maxItems() const { return maxItems_; }
    int maxPages() const { return maxPages_; }
    bool minimized() const { return minimized_; }
    // The button of a tab in the bar, none when the bar does not show it.
    std::shared_ptr<MenuItem> tabButton(int tab) const;
    // What the cards of the active tab are told about the player and the store.
    ShopCardContext cardContext() const;

private:
    void makeTabBar();
    void makeGrid(const std::shared_ptr<SlidingMenuGrid>& grid, int page);
    std::shared_ptr<SlidingMenuGrid> activeGrid() const;
    std::shared_ptr<MenuItem> buildCard(int index, const ShopCardContext& context);
    std::shared_ptr<MenuItem> buildStorageCard(int index, const StorageItem& stored);
    // An object still waiting on the floor is put back and taken off it.
    void dropWaitingObject();
    Point gridOrigin() const;

    int activeTab_ = 1;
    int currentPage_ = 0;
    int numOfItemsPerPage_ = 5;
    int maxItems_ = 0;
    int maxPages_ = 0;
    GameProfile::ProfileList displayedItems_;
    Cards objects_;
    std::shared_ptr<SlidingMenuGrid> menuGrid_;
    std::shared_ptr<SlidingMenuGrid> storageMenu_;
    Cards storedItems_;
    std::shared_ptr<ScrollLayer> tabs_;
    std::shared_ptr<Menu> buttons_;
    std::shared_ptr<MenuItem> exitBtn_;
    std::shared_ptr<MenuItem> nextBtn_;
    std::shared_ptr<MenuItem> previousBtn_;
    std::shared_ptr<BitmapFontLabel> titleLbl_;
    std::shared_ptr<Sprite> bg_;
    std::shared_ptr<Sprite> panel_;
    bool minimized_ = true;
    bool closing_ = false;
};

}  // namespace boutique
