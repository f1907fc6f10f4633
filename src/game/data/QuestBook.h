#pragma once
// The player's quest book-keeping: the quest running in each of the four quest groups, the
// progress and activity of each group, the quests finished and which ones the player has seen.
// The quest engine reads and writes it; GameState saves it under the keys a save has always
// had. A new book has every group idle and nothing viewed.

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

struct QuestBook {
    static constexpr int kQuestGroups = 4;

    QuestBook();

    // One dictionary per quest group in each list, and a quest (or -1, none) for each group
    // counted up from the number of groups the book already has: what a save that was cut
    // short or written by an older game leaves out.
    void padToQuestGroups();

    std::int32_t numFinishedQuests = 0;
    Array questProgressArray;  // one dictionary per quest group
    Array questsActivity;      // one dictionary per quest group
    std::vector<int> completedQuests;
    std::map<int, int> activeQuests;  // quest group -> quest id, -1 none
    Value areQuestsViewed;
    bool hasNewQuest = true;

    // Old-format saves only: one quest at a time.
    Value questStateDict;
    Value subQuestActivity;
    std::int32_t activeQuest = 0;
};

}  // namespace boutique
