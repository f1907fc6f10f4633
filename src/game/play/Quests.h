#pragma once
// The quest engine. Every part that does something a quest may ask for reports it here as an
// action number, the object it concerned and a quantity; the engine counts the report against
// every open objective of the active quest of each of the four quest groups, marks objectives
// done when they reach their quantity, and puts the completion mark on a group's quest button
// when its quest has nothing left open. Collecting the reward in the quest pop-up completes
// the quest, pays it and starts the group's next quest.
//
// The engine keeps nothing of its own: the progress lives in the player state's quest book
// and is saved with it. Main thread only.

#include <memory>

#include "game/data/GameState.h"

namespace boutique {

class ObjectiveObject;
class QuestObject;

class Quests {
public:
    // The actions a report can name (2, 5, 7 and 10 are never reported).
    enum Action {
        kBought = 1,
        kMerchPlaced = 3,
        kFashionShowFinished = 4,
        kBoughtFloorStoreOrExpansion = 6,
        kNeighborVisited = 8,
        kBoutiqueRenamed = 9,
        kStored = 11,
        kAvatarChanged = 12,
        kCityMapOpened = 13,
        kOtherGameInstalled = 14,
        kLoggedIn = 15,
        kNewNeighbors = 16,
        kInvitationReceived = 17,
        kNeighborItemLiked = 18,
    };
    static constexpr int kQuestGroups = 4;

    // The one engine; there is never a second.
    static Quests& get();

    // Counts one report against the open objectives of every group's active quest.
    static void updateQuestProgressWithActionObjectAndQuantity(int action, int object,
                                                               int quantity);
    // Counts one report, given as (action, object, quantity), against one objective at
    // `index` of `quest`.
    void objectiveForQuestWithParametersAndIndex(const ObjectiveObject& objective,
                                                 const QuestObject& quest, const int (&report)[3],
                                                 int index);
    // Whether `objectId` is of the objective kind `code` (1..24).
    static bool isObjectOfType(int objectId, int code);
    // Marks the objective done and refreshes the group's mark.
    void completeObjectiveForQuest(const ObjectiveObject& objective, const QuestObject& quest);
    // A purchase paid for counts as a report of buying its record.
    static void moneyChanged(const GameState::MoneyChange& change);
    // Every objective done; the pop-up has charged the gems already.
    static void skipQuest(const QuestObject& quest);
    // The player collected the reward: paid, and the group's next quest starts.
    void completeQuest(const QuestObject& quest);
    void giveRewardForQuest(const QuestObject& quest);
    // Whether the active quest of group 0, 1 or 2 asks for another game to be installed.
    static bool isInstallQuestActive();

    // What the catalogue has the quest starting credited with: `amount` counted for the
    // objective at `index` of the group's active quest `questId`, and for no other.
    void creditObjective(int questId, int index, int amount);
    // Marks the objective at `index` of the active quest `questId` done.
    void completeObjectiveAt(int questId, int index);

    // Read from the player's quest book: whether the objective at `index` of `group` is done,
    // and what it has counted so far.
    static bool isObjectiveDone(const GameState& state, int group, int index);
    static int objectiveCount(const GameState& state, int group, int index);

private:
    Quests() = default;
    void countForObjective(const ObjectiveObject& objective, const QuestObject& quest, int index,
                           int amount);
    void completeObjectiveIndex(const QuestObject& quest, int index);
};

}  // namespace boutique
