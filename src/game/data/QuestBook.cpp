/*
 * Gives a new quest book one dictionary and an idle quest (-1) per group, and tops up a book read
 * from a save to that same shape.
 */
#include "game/data/QuestBook.h"

namespace boutique {

namespace {

void padDictionaries(Array& list) {
    while (list.size() < QuestBook::kQuestGroups) list.emplace_back(Dictionary{});
}

}  // namespace

QuestBook::QuestBook() : areQuestsViewed(Dictionary{}) {
    padDictionaries(questProgressArray);
    padDictionaries(questsActivity);
    for (int group = 0; group < kQuestGroups; ++group) activeQuests[group] = -1;
}

void QuestBook::padToQuestGroups() {
    padDictionaries(questProgressArray);
    padDictionaries(questsActivity);
    // Counts up from the map's current size, taking its keys to be 0..size-1; emplace leaves any
    // quest already present untouched.
    for (int group = static_cast<int>(activeQuests.size()); group < kQuestGroups; ++group) {
        activeQuests.emplace(group, -1);
    }
}

}  // namespace boutique
