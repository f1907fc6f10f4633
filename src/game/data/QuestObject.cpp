/*
 * Builds a quest from its catalogue dictionary, reading each field by key and narrowing numbers to
 * int.
 */
#include "game/data/QuestObject.h"

namespace boutique {

// The gem reward is read from the "rewardDiamonds" key.
QuestObject::QuestObject(const Value& dict)
    : questId_(static_cast<int>(dict.getInt("questId"))),
      questGroup_(static_cast<int>(dict.getInt("questGroup"))),
      unlockLevel_(static_cast<int>(dict.getInt("unlockLevel"))),
      title_(dict.getString("title")),
      rewardXp_(static_cast<int>(dict.getInt("rewardXp"))),
      rewardCoins_(static_cast<int>(dict.getInt("rewardCoins"))),
      rewardBugs_(static_cast<int>(dict.getInt("rewardDiamonds"))),
      rewardItem_(static_cast<int>(dict.getInt("rewardItem"))),
      skipPrice_(static_cast<int>(dict.getInt("skipPrice"))),
      questDescription_(dict.getString("questDescription")),
      questEndText_(dict.getString("questEndText")) {
    // Entries of "objectives" that are not dictionaries are skipped, so the list can be shorter
    // than the file's array; the order is kept.
    for (const Value& objective : dict["objectives"].asArray()) {
        if (objective.isDictionary()) {
            objectives_.push_back(std::make_shared<ObjectiveObject>(objective));
        }
    }
}

}  // namespace boutique
