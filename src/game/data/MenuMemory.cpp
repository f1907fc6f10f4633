/*
 * Returns every tab and page to its starting value, matching the field defaults. The exception is
 * the shop tab bar's height, which is 240 times the given scale, for example 480 at scale 2.
 */
#include "game/data/MenuMemory.h"

namespace boutique {

void MenuMemory::reset(float enlargingScaleFactor) {
    functionalItemsMenuTab = 1;
    nonFunctionalItemsMenuTab = 8;
    functionalItemsMenuPage = 0;
    nonFunctionalItemsMenuPage = 0;
    storageMenuPage = 0;
    shopMenuFirstOpen = true;
    shopMenuTabsPositionX = 0;
    shopMenuTabsPositionY = 240 * enlargingScaleFactor;
    clothesMenuTabGender = 0, clothesMenuTabOccasion = 3, clothesMenuPage = 0;
    shoesMenuTabGender = 0, shoesTabOccasion = 3, shoesMenuPage = 0;
    accessoriesMenuTabGender = 0, accessoriesMenuTabOccasion = 3, accessoriesMenuPage = 0;
    perfumeMenuTabGender = -1, perfumeMenuTabOccasion = -1, perfumeMenuPage = 0;
}

}  // namespace boutique
