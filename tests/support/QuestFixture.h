#pragma once
// The quest engine on the real HUD and player state, set up by the play part's install() (through
// HudFixture): its own progression answers the reports, and a test writes the quest catalogue
// it needs.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "game/data/GameProfile.h"
#include "game/play/Quests.h"
#include "support/HudFixture.h"
#include "support/QuestPlan.h"

namespace boutique::test {

class QuestFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        hud->displayHuduttons();
        // Past the HUD's first look at the quests a second after it starts.
        advance(1.1f);
    }

    // The catalogue's quests become these, in this order; no group has a quest running yet.
    void useQuests(std::initializer_list<QuestPlan> specs) {
        RecordList<QuestObject> list;
        for (const auto& plan : specs) list.push_back(questOf(plan));
        GameProfile::get().setQuests(std::move(list));
        state->questBook = QuestBook();
    }

    int activeId(int group) { return state->questBook.activeQuests[group]; }
    bool done(int group, int index) { return Quests::isObjectiveDone(*state, group, index); }
    int count(int group, int index) { return Quests::objectiveCount(*state, group, index); }

    // Whether the group's quest button carries the mark with this tag.
    bool hasMark(int group, int tag) {
        auto buttons = hud->getQuestButtons();
        if (!buttons) return false;
        auto button = buttons->getChildByTag(group);
        return button && button->getChildByTag(tag) != nullptr;
    }
    bool completionMark(int group) { return hasMark(group, HudMarks::kQuestCompletedMarkTag); }
    bool exclamationMark(int group) { return hasMark(group, HudMarks::kNewQuestMarkTag); }
};

}  // namespace boutique::test
