#pragma once
// What the shop's seventeen tabs hold, engine-free: each tab's title, whether its cards are
// the wide ones, and its entries in the order the cards show them, read from the catalogue's
// queries (a group is its unlocked part, then its locked part; "kSortingType" puts what
// unlocks at the player's level first). The Storage tab's cards come from the player's
// storage, not from here.

#include <memory>
#include <string>

#include "game/data/GameProfile.h"

namespace boutique {

class ItemObject;

class ShopCatalogue {
public:
    // The tabs (`ShopTab`): also the tags of the tab buttons and the remembered tab.
    enum ShopTab {
        kFeatured = 0,
        kTables = 1,
        kRacks = 2,
        kMirrors = 3,
        kElevators = 4,
        kMachines = 5,
        kSellers = 6,
        kCatwalk = 7,
        kTiles = 8,
        kWall = 9,
        kWindows = 10,
        kFurniture = 11,
        kGifts = 12,
        kMisc = 13,
        kExpand = 14,
        kEnhancement = 15,
        kStorage = 16,
    };
    static constexpr int kTabCount = 17;
    // The stairs that always lead the Elevators and Stairs tab.
    static constexpr int kFirstStairsId = 36000;

    // The title of a tab; empty outside 0..16.
    static std::string title(int tab);
    // Sewing machines, sellers and cashiers, enhancements: the wide cards.
    static bool isWideTab(int tab);
    // The entries of tabs 0 to 15 in display order, hidden records left out; none for the
    // Storage tab or a tab outside the range.
    static GameProfile::ProfileList entries(int tab);
    // The tab the bar starts with: the Featured tab unless the tutorial runs or nothing is
    // featured.
    static int firstTab(bool inTutorial, bool featuredEmpty);

    // The sale boost an air freshener shows, in per cent: the chance to try and to buy with
    // its bonuses over the plain chances, rounded to a multiple of 5 (remainders 3 and 4 up).
    static int calculateSaleBoost(const ItemObject& freshener);
    // A float share as a whole per cent, rounded to the nearest with halves away from zero.
    static int percent(float share);
};

}  // namespace boutique
