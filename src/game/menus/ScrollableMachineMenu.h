#pragma once
// The catalogue panel of one machine: the merchandise the machine can sew, four cards a page
// in a sliding grid, with occasion tabs (a perfume machine has one "Perfumes" tab). Tapping an
// unlocked card orders that piece in coins and gives half its experience at once; a locked
// card opens the early-unlock pop-up. The page and tabs are remembered per group of machines
// for the running game. MachineMenu hosts the panel and slides it in and out. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/kit/ui/MenuLayer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"
#include "game/kit/ui/SlidingMenuGrid.h"

namespace boutique {

class Machine;
class MenuItem;
class MerchandiseObject;
class Sprite;
class Menu;

class ScrollableMachineMenu : public MenuLayer, public SlidingMenuDelegate {
public:
    static constexpr int kItemsPerPage = 4;
    static constexpr int kFirstOccasionTab = 3;
    static constexpr int kLastOccasionTab = 8;
    static constexpr int kBackgroundTag = 123;
    static constexpr int kTabLabelTag = 1;

    // Opened at the page and tabs remembered for the machine's group.
    static std::shared_ptr<ScrollableMachineMenu> initWithMachine(
        const std::shared_ptr<Machine>& machine);
    // Opened on the given page and occasion tab (a walkthrough's), memory aside.
    static std::shared_ptr<ScrollableMachineMenu> initWithMachineCurrentPageSelectedTab(
        const std::shared_ptr<Machine>& machine, int page, int tab);

    // --- Rules the panel follows ---------------------------------------------------------
    // A time as the cards show it: "59" "sec", "1" "min", "1" "hrs", "1:01" "hrs".
    static std::string stringForTimeValue(int seconds, std::string& unit);
    // The catalogue occasion of an occasion tab: 3..7 casual to other, 8 any (-1), else casual.
    static int occasionForTab(int tab);
    // The catalogue gender of a gender tab number: 2 "m" (0), 1 "f" (1), anything else any.
    static int genderForTab(int tab);
    // The index of the last page of `count` pieces (0 for none).
    static int lastPageFor(int count) { return count > 0 ? (count - 1) / kItemsPerPage : 0; }

    // --- Actions -------------------------------------------------------------------------
    void loadData();
    // The catalogue was rebuilt (GameProfile::kRebuiltNotification): the cards are made again
    // from the new records, on the page and tab shown; a piece no longer offered is dropped.
    void catalogueRebuilt();
    void nextPage();
    void previousPage();
    void refreshNavigationButtons() override;
    void changeTab(MenuItem* item);
    void selectMerch(MenuItem* card);
    void unlockMerch(MenuItem* card);
    // Saves the position and closes the host; runs once however often it is asked.
    void exitMenu();
    // What closing calls on the host before the store view's selection ends.
    void setHostExit(std::function<void()> hostExit) { hostExit_ = std::move(hostExit); }

    // --- What the panel shows ------------------------------------------------------------
    const std::shared_ptr<Machine>& machine() const { return machine_; }
    const std::vector<std::shared_ptr<MerchandiseObject>>& merchandiseObjects() const {
        return merchandiseObjects_;
    }
    const std::shared_ptr<SlidingMenuGrid>& menuGrid() const { return menuGrid_; }
    const std::shared_ptr<Sprite>& background() const { return bg_; }
    const std::shared_ptr<MenuItem>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<MenuItem>& previousBtn() const { return previousBtn_; }
    // The tab items in order (one "Perfumes" item for a perfume machine).
    const std::vector<std::shared_ptr<MenuItem>>& tabs() const { return tabs_; }
    int currentPage() const { return currentPage_; }
    int maxPages() const { return maxPages_; }
    int activeTabOccasion() const { return activeTabOccasion_; }
    int activeTabGender() const { return activeTabGender_; }
    bool exitInProgress() const { return exitInProgress_; }
    bool isPerfume() const;

    ~ScrollableMachineMenu() override;

private:
    void init(const std::shared_ptr<Machine>& machine);
    int merchClass() const;
    void restorePosition();
    void savePosition() const;
    void setAppearance();
    void markTab(MenuItem& tab, bool selected);
    std::shared_ptr<MenuItem> makeCard(int index, bool fromLoad);
    std::vector<std::shared_ptr<MenuItem>> loadPage(int page);
    void addPage(int page);
    void previousAddRemovePage(int page);
    void nextAddRemovePage(int page);
    void hideWalkthrough();

    std::shared_ptr<Machine> machine_;
    std::shared_ptr<Sprite> bg_;
    std::shared_ptr<Menu> buttons_;
    std::shared_ptr<MenuItem> nextBtn_, previousBtn_;
    std::vector<std::shared_ptr<MenuItem>> tabs_;
    // The one size of the occasion tabs' titles: what the longest needs to fit its tab.
    float tabTitleScale_ = 1;
    std::shared_ptr<SlidingMenuGrid> menuGrid_;
    std::vector<std::shared_ptr<MenuItem>> menuItems_;
    std::vector<std::shared_ptr<MerchandiseObject>> merchandiseObjects_;
    std::function<void()> hostExit_;
    bool exitInProgress_ = false;
    int activeTabGender_ = 0;
    int activeTabOccasion_ = 0;
    int maxItems_ = 0;
    int maxPages_ = 0;
    int currentPage_ = 0;
    // The quantity factor of the machine (its boost, 1 when it has none).
    float quantityFactor_ = 1;
};

}  // namespace boutique
