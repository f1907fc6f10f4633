#pragma once
// Where the player left the menus: the tabs and pages of the shop, the storage, the machines'
// ordering screens and the community screen. It lives in memory only and starts over after
// every load, so the menus open on their first tabs after each start.

namespace boutique {

struct MenuMemory {
    // Back to the first tabs and pages; the shop's tab bar at its resting height, scaled as
    // the screen enlarges the menus. The community tab is left as it is: only a new game
    // sets it.
    void reset(float enlargingScaleFactor);

    int functionalItemsMenuTab = 1;
    int nonFunctionalItemsMenuTab = 8;
    int functionalItemsMenuPage = 0;
    int nonFunctionalItemsMenuPage = 0;
    int storageMenuPage = 0;
    bool shopMenuFirstOpen = true;
    float shopMenuTabsPositionX = 0;
    float shopMenuTabsPositionY = 240;
    int clothesMenuTabGender = 0, clothesMenuTabOccasion = 3, clothesMenuPage = 0;
    int shoesMenuTabGender = 0, shoesTabOccasion = 3, shoesMenuPage = 0;
    int accessoriesMenuTabGender = 0, accessoriesMenuTabOccasion = 3, accessoriesMenuPage = 0;
    int perfumeMenuTabGender = -1, perfumeMenuTabOccasion = -1, perfumeMenuPage = 0;
    int communityActiveTab = 1000;  // 1000 friends, 2000 community, 3000 guest book, 4000 inbox
};

}  // namespace boutique
