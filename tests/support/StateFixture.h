#pragma once
// A fresh player state for one test: its own data folder and user defaults, a virtual clock,
// the kit and the player data installed as the game installs them, the catalogue from the
// authored content, and hooks that record what the player state asks of the screens above it.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/data/PlaceholderFloor.h"
#include "game/data/QuorSettings.h"
#include "game/kit/AppStatus.h"
#include "game/kit/Install.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/AudioOutput.h"
#include "game/kit/sound/SoundEngine.h"
#include "support/TestWorld.h"

namespace boutique::test {

// Everything above the player state that it asks, recording what it is told.
class RecordingHooks : public StoreViewService,
                       public ProgressionService,
                       public SocialService,
                       public CommerceService {
public:
    std::vector<std::string> achievements;
    std::vector<std::tuple<int, int, int>> questProgress;
    std::vector<GameState::MoneyChange> moneyChanges;  // as the player state announced them
    std::vector<Data> uploads;
    // A saved level challenge the store view was asked to show again.
    int prizeRestarts = 0, levelUpSounds = 0, reputationRefreshes = 0;
    bool tutorial = false, neighbor = false;
    // The sale multiplier lives in the application's status record.
    float& multiplier = AppStatus::current().saleMultiplier;
    int storeType = 0;

    void unlockAchievement(const std::string& id) override { achievements.push_back(id); }
    void updateQuestProgress(int a, int o, int q) override { questProgress.emplace_back(a, o, q); }
    // An account's upload: the save is made and kept.
    void sendSaveGameRcvGiftsMessages(const GzippedSave& save, std::int64_t) override {
        if (auto d = save()) uploads.push_back(*d);
    }
    void startPrizeMode() override { ++prizeRestarts; }
    // The levels reached, as the player state announced them: {from, to}.
    std::vector<std::pair<int, int>> levelsReached() const {
        std::vector<std::pair<int, int>> reached;
        for (const auto& change : moneyChanges) {
            if (change.kind == GameState::MoneyChange::Kind::LevelReached)
                reached.emplace_back(change.before, change.after);
        }
        return reached;
    }
    // The level challenge as the player state announced it: true for each start, false for
    // each end, in order.
    std::vector<bool> challengeNotices() const {
        std::vector<bool> notices;
        for (const auto& change : moneyChanges) {
            if (change.kind == GameState::MoneyChange::Kind::ChallengeStarted)
                notices.push_back(true);
            if (change.kind == GameState::MoneyChange::Kind::ChallengeEnded)
                notices.push_back(false);
        }
        return notices;
    }
    int challengesStarted() const {
        int started = 0;
        for (bool start : challengeNotices()) started += start ? 1 : 0;
        return started;
    }
    // The prize of each challenge won (an end while it ran), in order.
    std::vector<int> prizesWon() const {
        std::vector<int> won;
        for (const auto& change : moneyChanges) {
            if (change.kind == GameState::MoneyChange::Kind::ChallengeEnded && change.before == 1)
                won.push_back(change.prizeItemId);
        }
        return won;
    }
    bool isInTutorial() override { return tutorial; }
    bool isNeighbor() override { return neighbor; }
    int shownStoreType() override { return storeType; }
};

// The sound engine's output, counting the level-up sounds into the recorder.
class HeardSounds : public AudioOutput {
public:
    explicit HeardSounds(std::shared_ptr<RecordingHooks> hooks) : hooks_(std::move(hooks)) {}
    void preloadBackgroundMusic(const std::string&) override {}
    void preloadEffect(const std::string&) override {}
    void setBackgroundMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    int playEffect(const std::string& file, bool, float, float, float) override {
        if (file == "levelup.mp3") ++hooks_->levelUpSounds;
        return 1;
    }
    void stopEffect(int) override {}

private:
    std::shared_ptr<RecordingHooks> hooks_;
};

class StateTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1.7e9;  // a fixed game-clock start, Unix seconds

    void SetUp() override {
        Clock::useVirtualTime(kStart);
        kit::install();
        data::install();
        hooks = std::make_shared<RecordingHooks>();
        install(hooks);
        SoundEngine::setAudioOutput(std::make_shared<HeardSounds>(hooks));
        // Into the recorder installed at the time (a fixture may put its own in place).
        moneySubscription = GameState::subscribeToMoney(
            [this](const GameState&, const GameState::MoneyChange& change) {
                hooks->moneyChanges.push_back(change);
                if (change.kind == GameState::MoneyChange::Kind::Reputation)
                    ++hooks->reputationRefreshes;
            });
    }
    void TearDown() override {
        GameState::unsubscribeFromMoney(moneySubscription);
        world.reset();
    }

    // Puts the recorder behind every service the player state asks.
    static void install(const std::shared_ptr<RecordingHooks>& recorder) {
        auto& services = GameServices::get();
        services.setStoreView(recorder);
        services.setProgression(recorder);
        services.setSocial(recorder);
        services.setCommerce(recorder);
    }

    // Runs the delayed calls due within `seconds` of game time.
    void advance(double seconds) {
        Clock::advance(seconds);
        RunLoop::main().poll();
    }

    TestWorld world;
    std::shared_ptr<RecordingHooks> hooks;
    GameState::MoneySubscription moneySubscription = 0;
};

}  // namespace boutique::test
