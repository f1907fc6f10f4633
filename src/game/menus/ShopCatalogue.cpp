/*
 * Answers each tab's title, card width and entries from the catalogue queries of GameProfile, plus
 * the per cent figures the cards print. entries gathers the queries for one tab in display order
 * and only then drops hidden records through removeHiddenObjects, so hiding never reorders what
 * stays. calculateSaleBoost and percent turn the catalogue's fractions into the whole numbers
 * shown on cards.
 */
#include "game/menus/ShopCatalogue.h"

#include <cmath>

#include "game/data/ItemObject.h"

namespace boutique {

namespace {

// Copies records of any record type onto the end of the list, in their order.
template <class T>
void append(GameProfile::ProfileList& list, const RecordList<T>& records) {
    list.insert(list.end(), records.begin(), records.end());
}

// A shop group: its unlocked part, then its locked part.
void appendGroup(GameProfile::ProfileList& list, const char* group) {
    append(list, GameProfile::get().getAllUnlockedAndLockedItemsOfCategory(group));
}

}  // namespace

std::string ShopCatalogue::title(int tab) {
    static const char* const titles[kTabCount] = {
        "Featured Items",
        "Tables and Stands",
        "Racks",
        "Mirrors and Changing Rooms",
        "Elevators and Stairs",
        "Sewing Machines",
        "Sellers and Cashiers",
        "Catwalk",
        "Tiles",
        "Wall",
        "Windows and Doors",
        "Furniture",
        "Gifts",
        "Misc",
        "Expand",
        "Enhancement",
        "Storage",
    };
    // The guard comes before indexing: the seventeen titles follow the order of the ShopTab
    // values.
    if (tab < 0 || tab >= kTabCount) return {};
    return titles[tab];
}

bool ShopCatalogue::isWideTab(int tab) {
    return tab == kMachines || tab == kSellers || tab == kEnhancement;
}

GameProfile::ProfileList ShopCatalogue::entries(int tab) {
    const GameProfile& profile = GameProfile::get();
    GameProfile::ProfileList list;
    switch (tab) {
        case kFeatured:
            // An absent featured list counts as empty, which firstTab's caller can treat as
            // nothing featured.
            append(list, profile.getAllFeaturedItems().value_or(GameProfile::ItemList{}));
            break;
        case kTables:
            appendGroup(list, "tables");
            break;
        case kRacks:
            appendGroup(list, "racks");
            break;
        case kMirrors:
            // Every unlocked mirror or changing room before every locked one.
            append(list, profile.getAllUnlockedItemsOfCatergory("mirrors"));
            append(list, profile.getAllUnlockedItemsOfCatergory("try"));
            append(list, profile.getAllLockedItemsOfCatergory("mirrors"));
            append(list, profile.getAllLockedItemsOfCatergory("try"));
            break;
        case kElevators: {
            // The first stairs lead, locked or not, and are not listed again among the stairs.
            if (auto first = profile.getItemWithId(kFirstStairsId)) list.push_back(first);
            appendGroup(list, "elevators");
            for (const auto& stairs : profile.getAllUnlockedAndLockedItemsOfCategory("stairs")) {
                if (stairs->objectId() != kFirstStairsId) list.push_back(stairs);
            }
            break;
        }
        case kMachines:
            appendGroup(list, "machines");
            break;
        case kSellers:
            appendGroup(list, "sellers");
            appendGroup(list, "cashiers");
            break;
        case kCatwalk:
            appendGroup(list, "catwalks");
            break;
        case kTiles:
            // Tiles and walls come from their own queries, with no unlocked and locked split here.
            append(list, profile.getAllTiles());
            break;
        case kWall:
            append(list, profile.getAllWalls());
            break;
        case kWindows:
            appendGroup(list, "windows");
            appendGroup(list, "doors");
            break;
        case kFurniture:
            appendGroup(list, "furniture");
            break;
        case kGifts:
            appendGroup(list, "giftType");
            appendGroup(list, "chests");
            break;
        case kMisc:
            appendGroup(list, "misc");
            break;
        case kExpand:
            append(list, profile.getAllAvailableExpandWithDifferntSize().value_or(
                             GameProfile::ExpandList{}));
            break;
        case kEnhancement:
            appendGroup(list, "airFreshener");
            appendGroup(list, "saleBooster");
            appendGroup(list, "pets");
            break;
        default:
            // The Storage tab and out-of-range tabs return empty without passing through
            // removeHiddenObjects.
            return {};
    }
    return GameProfile::removeHiddenObjects(list);
}

int ShopCatalogue::firstTab(bool inTutorial, bool featuredEmpty) {
    return inTutorial || featuredEmpty ? kTables : kFeatured;
}

// The plain chances, 0.85 to buy and 0.8 to try, give 0.68. For example, bonuses of 0.05 each give
// 0.9 × 0.85 = 0.765, a gain of 12.5 %, truncated to 12. The remainder is 2, so the result is 10;
// a gain of 13 becomes 15. The integer division truncates toward zero, so a gain of −7 gives a
// remainder of −2 and a result of −5.
int ShopCatalogue::calculateSaleBoost(const ItemObject& freshener) {
    const float buy = freshener.airFreshenerBuyChanceAdd() + 0.85f;
    const float tryOn = freshener.airFreshenerTryChanceAdd() + 0.8f;
    const float gain = (buy * tryOn - 0.68f) / 0.68f * 100.0f;
    const int a = static_cast<int>(gain);
    const int r = a - 5 * (a / 5);
    return r >= 3 ? a + (5 - r) : a - r;
}

int ShopCatalogue::percent(float share) {
    // For example, 0.125 gives 12.5, which std::lround takes to 13.
    return static_cast<int>(std::lround(share * 100.0f));
}

}  // namespace boutique
