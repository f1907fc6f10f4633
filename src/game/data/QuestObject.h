/*
 * Holds a quest record that is filled once by its constructor from catalogue data and afterwards
 * only read through const accessors. Objectives are held by shared pointer, so copies of the list
 * refer to the same objective objects.
 */
#pragma once
// A quest: its group slot, the level it opens at, its objectives and its reward.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "game/data/ObjectiveObject.h"

namespace boutique {

class QuestObject {
public:
    explicit QuestObject(const Value& dict);

    int questId() const { return questId_; }
    int questGroup() const { return questGroup_; }
    int unlockLevel() const { return unlockLevel_; }
    const std::string& title() const { return title_; }
    // Returned by reference to the quest's own list; the objectives are shared objects, not
    // copies.
    const std::vector<std::shared_ptr<ObjectiveObject>>& objectives() const { return objectives_; }
    int rewardXp() const { return rewardXp_; }
    int rewardCoins() const { return rewardCoins_; }
    // Filled from the catalogue key "rewardDiamonds".
    int rewardBugs() const { return rewardBugs_; }  // gems
    int rewardItem() const { return rewardItem_; }
    int skipPrice() const { return skipPrice_; }
    const std::string& questDescription() const { return questDescription_; }
    const std::string& questEndText() const { return questEndText_; }

private:
    int questId_ = 0;
    int questGroup_ = 0;
    int unlockLevel_ = 0;
    std::string title_;
    // Only objectives built from dictionary entries, in file order.
    std::vector<std::shared_ptr<ObjectiveObject>> objectives_;
    int rewardXp_ = 0;
    int rewardCoins_ = 0;
    int rewardBugs_ = 0;
    int rewardItem_ = 0;
    int skipPrice_ = 0;
    std::string questDescription_;
    std::string questEndText_;
};

}  // namespace boutique
