/*
 * Turns reports of what the player did into quest progress kept in the loaded state's quest book.
 * A report goes from updateQuestProgressWithActionObjectAndQuantity to
 * objectiveForQuestWithParametersAndIndex, which matches action and object. It then reaches
 * countForObjective, which adds to the group's count under an "objectiveN" key and takes the
 * completion path once the quantity is reached. Completion writes true under the same key in the
 * group's activity list and sets the group's HUD mark. completeQuest then records, pays and clears
 * the group; creditObjective and completeObjectiveAt act only on a quest that is its group's
 * active one.
 */
#include "game/play/Quests.h"

#include <algorithm>
#include <string>

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OwedItems.h"
#include "game/data/QuestObject.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudLayer.h"
#include "game/play/WalkthroughManager.h"

namespace boutique {

namespace {

// Key shared by the progress and the activity dictionaries: index 3 gives "objective3".
std::string objectiveKey(int index) {
    return "objective" + std::to_string(index);
}

// The group's dictionary in one of the quest book's per-group lists, made when missing.
Value* groupRecord(Array& list, int group) {
    // Groups outside 0..3 get nothing. A short list is padded with empty dictionaries, so group 2
    // on a one-entry list appends two and returns the third.
    if (group < 0 || group >= Quests::kQuestGroups) return nullptr;
    while (list.size() <= static_cast<std::size_t>(group)) list.emplace_back(Dictionary{});
    return &list[static_cast<std::size_t>(group)];
}

// The objective types a report counts for: counted from the start (0), credited at the start
// as well (1), and the install objectives, whose type is the other game's store id.
bool isCountedType(int type) {
    return type == 0 || type == 1 || type > 1000;
}

// The merchandise's class from the catalogue, or -1 when the id has no record.
int merchClassOfMerchandise(int id) {
    auto merchandise = GameProfile::get().getMerchandiseWithId(id);
    return merchandise ? merchandise->merchClass() : -1;
}

// The same for a machine, read from the item record, -1 when there is none.
int merchClassOfMachine(int id) {
    auto item = GameProfile::get().getItemWithId(id);
    return item ? item->merchClass() : -1;
}

// True only for a catalogue item whose category reads "furniture" in any letter case.
bool isFurniture(int id) {
    auto item = GameProfile::get().getItemWithId(id);
    return item && CatalogueWords::equalsIgnoringCase(item->category(), "furniture");
}

// The active quest of a group when its id is `questId`; none otherwise.
std::shared_ptr<QuestObject> activeQuestWithId(int questId) {
    // The catalogue record and the state's active id must agree: a group with no entry, or whose
    // entry is -1 or another quest's id, yields none.
    auto quest = GameProfile::get().getQuestWithId(questId);
    if (!quest) return nullptr;
    auto state = GameState::loaded();
    if (!state) return nullptr;
    auto found = state->questBook.activeQuests.find(quest->questGroup());
    if (found == state->questBook.activeQuests.end() || found->second != questId) return nullptr;
    return quest;
}

}  // namespace

// A function-local static, made on the first call.
Quests& Quests::get() {
    static Quests engine;
    return engine;
}

// Groups past the list's end read as not done.
bool Quests::isObjectiveDone(const GameState& state, int group, int index) {
    const Array& list = state.questBook.questsActivity;
    if (group < 0 || static_cast<std::size_t>(group) >= list.size()) return false;
    return list[static_cast<std::size_t>(group)].getBool(objectiveKey(index));
}

// Groups past the list's end read as 0.
int Quests::objectiveCount(const GameState& state, int group, int index) {
    const Array& list = state.questBook.questProgressArray;
    if (group < 0 || static_cast<std::size_t>(group) >= list.size()) return 0;
    return static_cast<int>(list[static_cast<std::size_t>(group)].getInt(objectiveKey(index)));
}

// --- Counting ---------------------------------------------------------------------------

void Quests::updateQuestProgressWithActionObjectAndQuantity(int action, int object, int quantity) {
    // While downloaded content is repaired after a lost backup, the quest catalogue may be
    // only half there: nothing counts.
    if (AppStatus::current().backupResolving) return;
    auto state = GameState::loaded();
    if (!state) return;
    const int report[3] = {action, object, quantity};
    for (int group = 0; group < kQuestGroups; ++group) {
        // Each group is asked for its active quest, so one report can count for objectives in
        // several groups at once.
        auto quest = GameProfile::get().getActiveQuestForGroup(group);
        if (!quest) continue;
        const auto& objectives = quest->objectives();
        for (std::size_t i = 0; i < objectives.size(); ++i) {
            const int index = static_cast<int>(i);
            // Done objectives are passed over, so a finished one never counts again.
            if (isObjectiveDone(*state, group, index)) continue;
            // Other types take no reports; completeObjectiveAt can still mark them done.
            if (!isCountedType(objectives[i]->objectiveType())) continue;
            get().objectiveForQuestWithParametersAndIndex(*objectives[i], *quest, report, index);
        }
    }
}

void Quests::objectiveForQuestWithParametersAndIndex(const ObjectiveObject& objective,
                                                     const QuestObject& quest,
                                                     const int (&report)[3], int index) {
    const int action = report[0], object = report[1], quantity = report[2];
    // The action must match exactly. The object matches when it is the objective's own id, when
    // isObjectOfType puts it in the objective's kind, or when the objective names -1, which takes
    // any object; buying merchandise 9005 of the shoes class fits an objective with object 18.
    if (action != objective.action()) return;
    if (object != objective.object() && !isObjectOfType(object, objective.object()) &&
        objective.object() != -1) {
        return;
    }
    countForObjective(objective, quest, index, quantity);
}

void Quests::countForObjective(const ObjectiveObject& objective, const QuestObject& quest,
                               int index, int amount) {
    auto state = GameState::loaded();
    if (!state) return;
    Value* progress = groupRecord(state->questBook.questProgressArray, quest.questGroup());
    if (!progress) return;
    const std::string key = objectiveKey(index);
    // The count rises only while below the quantity and is not capped: at 3 of 5, a report of 4
    // stores 7. At or past the quantity the completion path marks this index done; below it the
    // group gets an exclamation mark instead.
    int count = static_cast<int>(progress->getInt(key));
    if (count < objective.quantity()) {
        count += amount;
        progress->dictionary()[key] = Value(static_cast<std::int64_t>(count));
    }
    if (count >= objective.quantity()) {
        completeObjectiveForQuest(objective, quest);
    } else if (auto hud = HudLayer::existing()) {
        hud->marks().showExclamationMarkForQuestGroup(quest.questGroup());
    }
}

bool Quests::isObjectOfType(int id, int code) {
    // Maps an id to an objective kind by its range. The ranges do not overlap, so their order here
    // decides nothing, and an id outside every range belongs to no kind.
    auto in = [id](int low, int high) { return id >= low && id <= high; };
    // Merchandise: kind 21 takes every id in the range, even one without a catalogue record; 18 to
    // 20 go by its class, with tops and bottoms both counting for 20.
    if (in(9000, 10999)) {
        const int merchClass = merchClassOfMerchandise(id);
        switch (code) {
            case 18:
                return merchClass == kMerchClassShoes;
            case 19:
                return merchClass == kMerchClassAccessories;
            case 20:
                return merchClass == kMerchClassTops || merchClass == kMerchClassBottoms;
            case 21:
                return true;
            default:
                return false;
        }
    }
    if (in(19000, 19999)) return code == 1;
    if (in(20000, 20999)) return code == 2;
    if (in(23000, 23099)) return code == 23;
    if (in(27000, 27999)) return code == 3;
    if (in(33000, 33999)) return code == 4;
    if (in(40000, 40999)) return code == 5;
    if (in(45000, 45999)) return code == 16;
    if (in(25000, 25999)) return code == 6;
    if (in(32000, 32999)) return code == 11;
    // Kind 12 takes every id here, kind 15 only the six listed ids, kind 13 only those the
    // catalogue files as furniture; 22040 thus fits both 12 and 15.
    if (in(22000, 22999)) {
        if (code == 12) return true;
        if (code == 15) {
            for (int listed : {22025, 22040, 22041, 22042, 22093, 22094}) {
                if (id == listed) return true;
            }
            return false;
        }
        return code == 13 && isFurniture(id);
    }
    if (in(30000, 30009)) return code == 22;
    // Machines: kind 7 takes every id in the range without a catalogue lookup; 8, 9, 10 and 24 go
    // by the item's class.
    if (in(31000, 31999)) {
        if (code == 7) return true;
        const int merchClass = merchClassOfMachine(id);
        switch (code) {
            case 8:
                return merchClass == kMerchClassShoes;
            case 9:
                return merchClass == kMerchClassAccessories;
            case 10:
                return merchClass == kMerchClassTops || merchClass == kMerchClassBottoms;
            case 24:
                return merchClass == kMerchClassPerfume;
            default:
                return false;
        }
    }
    if (in(51000, 51499)) return code == 14;
    return false;
}

// --- Completing -------------------------------------------------------------------------

void Quests::completeObjectiveForQuest(const ObjectiveObject& objective, const QuestObject& quest) {
    // Finds the index by comparing addresses, so the objective must be the very object in this
    // quest's list; an equal copy matches nothing and nothing is marked.
    const auto& objectives = quest.objectives();
    for (std::size_t i = 0; i < objectives.size(); ++i) {
        if (objectives[i].get() == &objective) {
            completeObjectiveIndex(quest, static_cast<int>(i));
            return;
        }
    }
}

void Quests::completeObjectiveIndex(const QuestObject& quest, int index) {
    auto state = GameState::loaded();
    if (!state) return;
    const int group = quest.questGroup();
    Value* activity = groupRecord(state->questBook.questsActivity, group);
    if (!activity) return;
    // Walks every objective: the one at index, if still open, is marked done, and any other still
    // open clears finished. With three objectives, 0 done, 1 open and index 2, objective 2 is
    // marked and the group gets an exclamation mark. An index already done marks nothing but the
    // mark is still set again.
    bool finished = true;
    for (std::size_t i = 0; i < quest.objectives().size(); ++i) {
        const int at = static_cast<int>(i);
        if (isObjectiveDone(*state, group, at)) continue;
        if (at == index) {
            activity->dictionary()[objectiveKey(at)] = Value(true);
        } else {
            finished = false;
        }
    }
    // The quest book is written first, so a missing HUD skips only the marks.
    auto hud = HudLayer::existing();
    if (!hud) return;
    if (finished) {
        WalkthroughManager::sharedWalkthroughManager().endPointingGuide();
        hud->marks().showCompletionMarkingForQuestGroup(group);
    } else {
        hud->marks().showExclamationMarkForQuestGroup(group);
    }
}

void Quests::moneyChanged(const GameState::MoneyChange& change) {
    using Kind = GameState::MoneyChange::Kind;
    // Purchases, orders and invitations each count as a report of quantity 1; other kinds, and a
    // change missing its record, are ignored. An invitation's kind stands as the report's object.
    if (change.kind == Kind::Purchase && change.purchased) {
        updateQuestProgressWithActionObjectAndQuantity(kBought, change.purchased->objectId(), 1);
    } else if (change.kind == Kind::OrderPlaced && change.ordered) {
        updateQuestProgressWithActionObjectAndQuantity(kMerchPlaced, change.ordered->objectId(), 1);
    } else if (change.kind == Kind::InvitationReceived) {
        updateQuestProgressWithActionObjectAndQuantity(kInvitationReceived, change.invitationKind,
                                                       1);
    }
}

void Quests::skipQuest(const QuestObject& quest) {
    // Each call marks one index; the last one finds nothing open and sets the completion mark.
    for (std::size_t i = 0; i < quest.objectives().size(); ++i) {
        get().completeObjectiveIndex(quest, static_cast<int>(i));
    }
}

void Quests::completeQuest(const QuestObject& quest) {
    auto state = GameState::loaded();
    if (!state) return;
    const int group = quest.questGroup();
    QuestBook& book = state->questBook;
    // The id is recorded and the reward paid before the group's progress is emptied and its active
    // id set to -1. The group is then flagged unviewed under its number as a string key, group 2
    // under "2".
    book.completedQuests.push_back(quest.questId());
    GameServices::get().commerce().reportCompleteQuest(quest.questId());
    giveRewardForQuest(quest);
    if (Value* progress = groupRecord(book.questProgressArray, group)) {
        *progress = Value(Dictionary{});
    }
    book.activeQuests[group] = -1;
    // Anything but a dictionary is replaced by an empty one, so the write below has a dictionary
    // to go into.
    if (!book.areQuestsViewed.isDictionary()) book.areQuestsViewed = Value(Dictionary{});
    book.areQuestsViewed.dictionary()[std::to_string(group)] = Value(false);
    // Its result is dropped; it runs after the active id was cleared and before the HUD checks for
    // a new quest.
    GameProfile::get().getActiveQuestForGroup(group);
    if (auto hud = HudLayer::existing()) hud->marks().checkForNotificationForNewQuest();
}

void Quests::giveRewardForQuest(const QuestObject& quest) {
    auto state = GameState::loaded();
    if (!state) return;
    // Only a positive item id is a reward item. Without storage room it is owed through OwedItems
    // and the player told; XP, coins and gems are added either way, rewardBugs going to the gems.
    if (quest.rewardItem() > 0) {
        if (state->canAddToStorage()) {
            state->addToStorage(quest.rewardItem());
        } else {
            OwedItems::owe(quest.rewardItem(), 1);
            if (auto hud = HudLayer::existing()) {
                hud->displayNotificationWithTitleAndMessage(
                    "Not enough storage space!",
                    "Please make more space for your new free items. Items will be put in your "
                    "storage next time you start Modaria.");
            }
        }
    }
    state->setPlayerXp(state->playerXp() + quest.rewardXp());
    state->setPlayerMoney(state->playerMoney() + quest.rewardCoins());
    state->setPlayerGems(state->playerGems() + quest.rewardBugs());
}

bool Quests::isInstallQuestActive() {
    if (!GameState::loaded()) return false;
    // A quest counts when any of its objectives names the action kOtherGameInstalled, whatever the
    // objective's type.
    for (int group = 0; group < 3; ++group) {
        auto quest = GameProfile::get().getActiveQuestForGroup(group);
        if (!quest) continue;
        for (const auto& objective : quest->objectives()) {
            if (objective->action() == kOtherGameInstalled) return true;
        }
    }
    return false;
}

// --- What the catalogue asks at a quest's start -----------------------------------------

void Quests::creditObjective(int questId, int index, int amount) {
    // The quest must be its group's active one, the state loaded, the index in range, the
    // objective open and of a counted type; only then is amount counted, which may complete it.
    auto quest = activeQuestWithId(questId);
    auto state = GameState::loaded();
    if (!quest || !state || index < 0 ||
        static_cast<std::size_t>(index) >= quest->objectives().size()) {
        return;
    }
    const auto& objective = *quest->objectives()[static_cast<std::size_t>(index)];
    if (isObjectiveDone(*state, quest->questGroup(), index)) return;
    if (!isCountedType(objective.objectiveType())) return;
    countForObjective(objective, *quest, index, amount);
}

void Quests::completeObjectiveAt(int questId, int index) {
    // Unlike creditObjective, neither done nor type is checked; completeObjectiveIndex leaves an
    // already-done index unwritten.
    auto quest = activeQuestWithId(questId);
    if (!quest || index < 0 || static_cast<std::size_t>(index) >= quest->objectives().size()) {
        return;
    }
    completeObjectiveIndex(*quest, index);
}

}  // namespace boutique
