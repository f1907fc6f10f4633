#pragma once
// The quest engine on the real HUD and player state: the play part's own progression answers
// the reports, and a test writes the quest catalogue it needs.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "game/data/GameProfile.h"
#include "game/data/QuestObject.h"
#include "game/play/HudFixture.h"
#include "game/play/PlayProgression.h"
#include "game/play/Quests.h"

namespace boutique::test {

struct ObjectiveSpec {
    int action;
    int object;
    int quantity = 1;
    int type = 0;
};

struct QuestPlan {
    int id;
    int group = 0;
    std::vector<ObjectiveSpec> objectives;
    int xp = 0, coins = 0, gems = 0, item = 0, skipPrice = 0;
    int level = 1;
};

class QuestFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        GameServices::get().setProgression(std::make_shared<PlayProgression>());
        hud->displayHuduttons();
        // Past the HUD's first look at the quests a second after it starts.
        advance(1.1f);
    }

    static std::shared_ptr<QuestObject> makeQuest(const QuestPlan& plan) {
        Array objectives;
        for (const auto& o : plan.objectives) {
            Dictionary d;
            d["action"] = Value(std::int64_t(o.action));
            d["object"] = Value(std::int64_t(o.object));
            d["quantity"] = Value(std::int64_t(o.quantity));
            d["objectiveType"] = Value(std::int64_t(o.type));
            d["objectiveText"] = Value("Objective " + std::to_string(objectives.size()));
            objectives.emplace_back(std::move(d));
        }
        Dictionary d;
        d["questId"] = Value(std::int64_t(plan.id));
        d["questGroup"] = Value(std::int64_t(plan.group));
        d["unlockLevel"] = Value(std::int64_t(plan.level));
        d["title"] = Value("Quest " + std::to_string(plan.id));
        d["questDescription"] = Value(std::string("Do what the list says."));
        d["objectives"] = Value(std::move(objectives));
        d["rewardXp"] = Value(std::int64_t(plan.xp));
        d["rewardCoins"] = Value(std::int64_t(plan.coins));
        d["rewardDiamonds"] = Value(std::int64_t(plan.gems));
        d["rewardItem"] = Value(std::int64_t(plan.item));
        d["skipPrice"] = Value(std::int64_t(plan.skipPrice));
        return std::make_shared<QuestObject>(Value(std::move(d)));
    }

    // The catalogue's quests become these, in this order; no group has a quest running yet.
    void useQuests(std::initializer_list<QuestPlan> specs) {
        RecordList<QuestObject> list;
        for (const auto& plan : specs) list.push_back(makeQuest(plan));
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
    bool completionMark(int group) { return hasMark(group, HudLayer::kQuestCompletedMarkTag); }
    bool exclamationMark(int group) { return hasMark(group, HudLayer::kNewQuestMarkTag); }
};

}  // namespace boutique::test
