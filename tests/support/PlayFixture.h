#pragma once
// The play part's world: the floors' simulation with the real store floors behind the
// stores, the play part installed as the game installs it, a new player state, the play
// scene's timers on the virtual clock, and a store view service that records the message
// boxes and quick saves the play part asks for.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "foundation/Clock.h"
#include "game/data/GameState.h"
#include "game/data/StoreFloor.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/Install.h"
#include "game/play/TutorialManager.h"
#include "game/store/LevelFactory.h"
#include "game/store/Machine.h"
#include "support/SimulationFixture.h"
#include "support/Stage.h"

namespace boutique::test {

class PlayRecorder : public RecordingFloorView {
public:
    std::vector<double> saves;          // the clock at each quick save
    std::vector<int> achievements;      // counters counted
    std::vector<std::string> unlocked;  // achievements unlocked
    std::vector<int> machineMenus;      // machine ids whose ordering menu was asked for
    int coinOffers = 0;                 // the coin and gem purchase menus asked for
    int gemOffers = 0;
    int tutorialSteps = 0;  // the tutorial's steps asked for
    void addCoinsMenu() override { ++coinOffers; }
    void addLuckyCharmsMenu() override { ++gemOffers; }
    void reportAchievements() override { saves.push_back(Clock::now()); }
    void updateAchievement(int counter) override { achievements.push_back(counter); }
    void unlockAchievement(const std::string& id) override { unlocked.push_back(id); }
    void showMachineMenu(Machine& machine) override { machineMenus.push_back(machine.objectId()); }
    void tutorialNextStep() override { ++tutorialSteps; }
};

class PlayFixture : public SimulationFixture {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        play::install();
        recorder = std::make_shared<PlayRecorder>();
        GameServices::get().setStoreView(recorder);
        GameServices::get().setProgression(recorder);
    }

    // The store view on a running play scene.
    // The play scene on the director. A new game's store view starts the tutorial; unless
    // `inTutorial`, the player is taken past it at once (its lock off, nothing of it running),
    // as most tests want.
    std::shared_ptr<GameScene> startScene(bool inTutorial = false) {
        auto scene = stage(GameScene::create());
        if (!inTutorial) TutorialManager::purge();
        return scene;
    }

    int coins() const { return GameState::get()->playerMoney(); }

    // The new game's table with a batch of shoes on it: a floor sells only what it shows.
    void stockTable(Level& level, int pieces = 40) {
        for (const auto& item : level.itemsOnLevel()) {
            if (auto table = std::dynamic_pointer_cast<Container>(item)) {
                stock(table, kShoes, pieces);
                return;
            }
        }
        FAIL() << "the floor has no table";
    }

    std::shared_ptr<PlayRecorder> recorder;
};

}  // namespace boutique::test
