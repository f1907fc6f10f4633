#pragma once
// The player's side of the cross-promotions of sibling games: the promotions finished (with or
// without reward), the one whose link the player opened last, and the one on show. Commerce
// runs the promotions and owns their records; the ids are saved with the game, the promotion
// on show is not.

#include <cstdint>
#include <memory>
#include <vector>

namespace boutique {

class CrossPromotionObject;  // one promotion of a sibling game, a commerce record

struct CrossPromotion {
    std::shared_ptr<CrossPromotionObject> currentCrossPromotion;
    std::vector<int> completedCrossPromotions;
    std::int32_t activeCrossPromotionID = 0;
};

}  // namespace boutique
