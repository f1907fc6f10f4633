#include "game/data/RewardGroup.h"

namespace boutique {

RewardGroup::RewardGroup(const Value& dict)
    : groupId_(static_cast<int>(dict.getInt("groupId"))),
      unlockLevel_(static_cast<int>(dict.getInt("unlockLevel"))),
      collectPossibleLevel_(static_cast<int>(dict.getInt("collectPossibleLevel"))),
      chance_(static_cast<float>(dict.getDouble("chance"))),
      priceGems_(static_cast<int>(dict.getInt("priceGems"))) {
    loadRequirements(dict["requirements"]);
    loadRewards(dict["rewards"]);
}

void RewardGroup::loadRequirements(const Value& array) {
    for (const Value& id : array.asArray()) requirements_.push_back(static_cast<int>(id.asInt()));
}

void RewardGroup::loadRewards(const Value& array) {
    for (const Value& id : array.asArray()) rewards_.push_back(static_cast<int>(id.asInt()));
}

}  // namespace boutique
