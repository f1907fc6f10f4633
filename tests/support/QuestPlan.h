/*
 * Turns a test's short quest description into the dictionary record that a catalogue QuestObject
 * is built from, making its title and objective texts from the id and each objective's position.
 */
#pragma once
// A quest a test writes: its objectives, rewards and unlock level, made into the catalogue's
// quest record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/QuestObject.h"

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
    // Rewards default to none; gems is written under rewardDiamonds.
    int xp = 0, coins = 0, gems = 0, item = 0, skipPrice = 0;
    int level = 1;
    std::string description = "Do what the list says.";
};

// The catalogue record of `plan`.
inline std::shared_ptr<QuestObject> questOf(const QuestPlan& plan) {
    Array objectives;
    for (const auto& o : plan.objectives) {
        Dictionary d;
        // Every number goes in as a 64-bit integer Value.
        d["action"] = Value(std::int64_t(o.action));
        d["object"] = Value(std::int64_t(o.object));
        d["quantity"] = Value(std::int64_t(o.quantity));
        d["objectiveType"] = Value(std::int64_t(o.type));
        // The size is read before this objective is appended, so the first objective reads
        // "Objective 0" and the second "Objective 1".
        d["objectiveText"] = Value("Objective " + std::to_string(objectives.size()));
        objectives.emplace_back(std::move(d));
    }
    Dictionary d;
    d["questId"] = Value(std::int64_t(plan.id));
    d["questGroup"] = Value(std::int64_t(plan.group));
    d["unlockLevel"] = Value(std::int64_t(plan.level));
    // A plan with id 7 gets the title "Quest 7".
    d["title"] = Value("Quest " + std::to_string(plan.id));
    d["questDescription"] = Value(plan.description);
    d["objectives"] = Value(std::move(objectives));
    d["rewardXp"] = Value(std::int64_t(plan.xp));
    d["rewardCoins"] = Value(std::int64_t(plan.coins));
    d["rewardDiamonds"] = Value(std::int64_t(plan.gems));
    d["rewardItem"] = Value(std::int64_t(plan.item));
    d["skipPrice"] = Value(std::int64_t(plan.skipPrice));
    return std::make_shared<QuestObject>(Value(std::move(d)));
}

}  // namespace boutique::test
