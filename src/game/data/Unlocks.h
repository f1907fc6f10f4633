#pragma once
// What the player has opened in the catalogue: the categories, the merchandise and the items
// (tiles, walls and expansions among them), and the Facebook items used. The catalogue's
// records are marked from it once a save is loaded; GameState saves the lists under the keys a
// save has always had. Whether a perfume is among the items is worked out, never saved.

#include <set>
#include <vector>

namespace boutique {

struct Unlocks {
    std::vector<int> unlocked;  // categories
    std::vector<int> unlockedMerch;
    std::vector<int> unlockedItems;
    std::set<int> usedFBItems;
    bool perfumesUnlocked = false;
};

}  // namespace boutique
