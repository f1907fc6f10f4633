/*
 * Builds a catalogue for each test from property-list files that the test writes. The constructor
 * points the resource path at a fresh folder and installs the kit and data layers. It then
 * installs a FakeCatalogueEnvironment and registers a ReportedProgress that feeds into it. Tests
 * replace lists with setList and then call load, which writes every list and only then returns
 * GameProfile::get(), so lists set after load are not written by that call. The fake answers
 * catalogue queries from public fields and appends each callback it receives to a log field, so a
 * test sets fields before load and reads the logs afterwards.
 */
#pragma once
// A catalogue built from lists a test writes: a fresh data folder, the kit and the player
// data installed as the game installs them, a resource folder holding only the test's files,
// fresh user defaults and settings, and an environment the test steers (player level, quest
// state, analytics data) and that records the calls the catalogue makes, with the quest
// reports that reach the progression service.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/Random.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/GameProfile.h"
#include "game/data/Install.h"
#include "game/data/QuorSettings.h"
#include "game/kit/Install.h"
#include "game/kit/services/GameServices.h"
#include "support/TestWorld.h"

namespace boutique::test {

class FakeCatalogueEnvironment : public CatalogueEnvironment {
public:
    int level = 1;
    std::map<int, std::pair<int, int>> prices;
    std::map<std::pair<int, std::string>, int> ints;
    std::map<std::pair<int, std::string>, Value> objects;
    std::vector<int> usedFBItems;
    std::vector<int> collectedGroups;
    std::map<int, int> activeQuests;
    std::vector<int> completed;
    std::vector<int> clearedGroups;
    std::map<int, int> invitations;
    std::vector<int> storage;
    bool secondStore = false;
    int machines = 0;
    int unlockedFloors = 1;
    std::pair<float, float> mapSize{0, 0};
    std::string account;
    int friends = 0;
    // Each tuple is (objective action, objective object, amount), with the quest argument dropped;
    // reports below use (action, object, quantity).
    std::vector<std::tuple<int, int, int>> progress;  // credits to the starting quest
    std::vector<std::tuple<int, int, int>> reports;   // ordinary reports (ReportedProgress)
    std::vector<int> clearedProgress;
    std::vector<std::pair<int, int>> completedObjectives;  // (quest, objective index)
    std::vector<int> startedQuests;
    int shopMarks = 0;

    // An item with no entry answers (-1, -1), as the int lookup answers -1 and the object lookup
    // an empty Value, so a test fills in only the items it checks.
    std::pair<int, int> analyticsPriceForItem(int id) override {
        auto found = prices.find(id);
        return found == prices.end() ? std::pair{-1, -1} : found->second;
    }
    int analyticsIntForItem(int id, std::string_view key) override {
        auto found = ints.find({id, std::string(key)});
        return found == ints.end() ? -1 : found->second;
    }
    Value analyticsObjectForItem(int id, std::string_view key) override {
        auto found = objects.find({id, std::string(key)});
        return found == objects.end() ? Value() : found->second;
    }
    int playerLevel() override { return level; }
    bool isFBItemUsed(int id) override {
        return std::find(usedFBItems.begin(), usedFBItems.end(), id) != usedFBItems.end();
    }
    std::vector<int> collectedRewardGroups() override { return collectedGroups; }
    // Group with no active quest answers 0; setActiveQuestForGroup overwrites, so the last id set
    // wins.
    int activeQuestForGroup(int group) override {
        auto found = activeQuests.find(group);
        return found == activeQuests.end() ? 0 : found->second;
    }
    void setActiveQuestForGroup(int group, int id) override { activeQuests[group] = id; }
    // Only logged: the group stays in activeQuests, so activeQuestForGroup still answers its old
    // id.
    void clearQuestActivityForGroup(int group) override { clearedGroups.push_back(group); }
    std::vector<int> completedQuests() override { return completed; }
    void addCompletedQuest(int id) override { completed.push_back(id); }
    // operator[] inserts a zero entry for an unknown id, so the answer is 0 and the map gains that
    // key.
    int numInvitationsWithId(int id) override { return invitations[id]; }
    std::vector<int> storageItemIds() override { return storage; }
    bool isSecondStoreBought() override { return secondStore; }
    int machinesOnStoreFloors() override { return machines; }
    int unlockedStoreFloors() override { return unlockedFloors; }
    std::pair<float, float> currentFloorMapSize() override { return mapSize; }
    std::string username() override { return account; }
    int friendsCount() override { return friends; }
    void creditObjective(const ObjectiveObject& objective, const QuestObject&,
                         int amount) override {
        progress.emplace_back(objective.action(), objective.object(), amount);
    }
    void clearQuestProgressForGroup(int group) override { clearedProgress.push_back(group); }
    // Finds the objective's index by comparing its address with the quest's own list, so only an
    // objective stored in that quest is logged; a copy logs nothing, and the index is zero-based.
    void completeObjective(const ObjectiveObject& objective, const QuestObject& quest) override {
        const auto& list = quest.objectives();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].get() == &objective) {
                completedObjectives.emplace_back(quest.questId(), static_cast<int>(i));
            }
        }
    }
    bool isObjectOfType(int id, int code) override {
        // Only code 7 is recognised, and only for ids 31000 through 31999: 31001 with code 7 is
        // true, 31001 with code 6 or 32000 with code 7 false.
        return code == 7 && id >= 31000 && id <= 31999;
    }
    void reportStartQuest(int id) override { startedQuests.push_back(id); }
    void showExclamationOnShopMenu() override { ++shopMarks; }
};

// Ordinary quest reports go to the progression service: this one keeps them on the fixture's
// environment of the moment.
class ReportedProgress : public ProgressionService {
public:
    explicit ReportedProgress(const std::shared_ptr<FakeCatalogueEnvironment>& environment)
        : environment_(environment) {}
    void updateQuestProgress(int action, int object, int quantity) override {
        environment_->reports.emplace_back(action, object, quantity);
    }

private:
    // A reference to the shared pointer, not a copy, so each report lands on whatever environment
    // that pointer holds when it arrives; the pointer must outlive this service.
    const std::shared_ptr<FakeCatalogueEnvironment>& environment_;
};

// Small builders for catalogue dictionaries.
inline Value dict(std::initializer_list<std::pair<const std::string, Value>> entries) {
    Dictionary d;
    for (const auto& [key, value] : entries) d[key] = value;
    return Value(std::move(d));
}
inline Value array(std::initializer_list<Value> values) {
    return Value(Array(values));
}

class CatalogueFixture : public ::testing::Test {
protected:
    CatalogueFixture() {
        resources_ = world.path() / "resources";
        std::filesystem::create_directories(resources_);
        // Resources resolve only from this test's folder, and set before the installs below so
        // they see it.
        Paths::setResourceDirectories({resources_});
        kit::install();
        data::install();
        environment = std::make_shared<FakeCatalogueEnvironment>();
        CatalogueEnvironment::install(environment);
        // Constructed with the fixture's own member, so replacing `environment` later also
        // redirects reports.
        GameServices::get().setProgression(std::make_shared<ReportedProgress>(environment));
        // Every required list holds one entry unless a test writes its own.
        for (const char* file :
             {"list-of-items.plist", "list-of-customers.plist", "list-of-invitations.plist",
              "list-of-themes.plist", "list-of-comments.plist", "list-of-merch.plist",
              "list-of-updates.plist", "list-of-quests.plist"}) {
            // One empty array under "placeholder" stands in for each list, so load writes all
            // eight files even when a test sets none.
            files_[file] = dict({{"placeholder", array({})}});
        }
    }
    void TearDown() override { world.reset(); }

    void setList(const std::string& file, Value contents) { files_[file] = std::move(contents); }

    void writeResource(const std::string& file, const Value& contents) {
        // A failed write fails the test but returns only from this helper, so load goes on writing
        // the remaining files.
        ASSERT_TRUE(PropertyList::writeFile(resources_ / file, contents));
    }

    GameProfile& load() {
        // Files are written in the map's key order, the placeholders included unless setList
        // replaced them.
        for (const auto& [file, contents] : files_) writeResource(file, contents);
        return GameProfile::get();
    }

    template <class List>
    static std::vector<int> ids(const List& list) {
        std::vector<int> result;
        // Each record must be pointer-like with objectId(); the order of ids follows the list.
        for (const auto& record : list) result.push_back(record->objectId());
        return result;
    }

    TestWorld world;
    std::filesystem::path resources_;
    std::map<std::string, Value> files_;
    std::shared_ptr<FakeCatalogueEnvironment> environment;
};

}  // namespace boutique::test
