// A game killed while it saves: a child process loads and saves in a loop, one coin more each
// time, and is killed at random moments or right after a save file is renamed into place but
// before the user defaults record it. Every new start must load a save at least as new as the
// last one completed, and leave no unfinished write behind.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <thread>

#include "foundation/Paths.h"
#include "support/CutRun.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class SaveKills : public StateTest {
protected:
    // Starts the game in a child that saves until it is killed. With `dieAfterFile` > 0 the
    // child kills itself in that save, once its file is complete and before the defaults are
    // written; otherwise the caller kills it. Each save reports its coins through `pipeOut`.
    pid_t startSaver(int pipeOut, int dieAfterFile) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        UserDefaults::resetStandard();  // a new process reads everything from disk
        GameStateBase::purge();
        auto state = GameState::get();
        std::int32_t coins = state->playerMoney();
        int saves = 0;
        if (dieAfterFile > 0) {
            GameStateBase::setSaveFileWrittenHookForTesting([&] {
                if (++saves < dieAfterFile) return;
                [[maybe_unused]] auto n = ::write(pipeOut, &coins, sizeof coins);
                ::raise(SIGKILL);
            });
        }
        for (;;) {
            state->setPlayerMoney(++coins);
            if (GameStateBase::saveState(*state)) {
                [[maybe_unused]] auto n = ::write(pipeOut, &coins, sizeof coins);
            }
        }
    }

    // The coins of the last save the child completed (0 when none).
    static std::int32_t lastCompleted(int pipeIn) {
        std::int32_t last = 0, value = 0;
        while (::read(pipeIn, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            last = value;
        }
        return last;
    }

    // Starts the game again, as a new process would, and checks what it loads.
    void restartAndCheck(std::int32_t completed) {
        UserDefaults::resetStandard();
        GameStateBase::purge();
        auto state = GameState::get();
        EXPECT_GE(state->playerMoney(), completed);
        if (completed > 0) {
            EXPECT_TRUE(state->gameIsLoaded);
        }
        for (const auto& entry : fs::directory_iterator(Paths::documentPath("x").parent_path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".sav."), std::string::npos) << name;
            EXPECT_EQ(name.find(".plist."), std::string::npos) << name;
        }
        for (const auto& entry : fs::directory_iterator(Paths::userDefaultsFile().parent_path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".plist."), std::string::npos) << name;
        }
        GameStateBase::purge();
    }

    void killAndCheck(int round, int dieAfterFile, std::chrono::microseconds delay) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = startSaver(fds[1], dieAfterFile);
        ASSERT_GT(child, 0);
        ::close(fds[1]);
        if (dieAfterFile == 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::int32_t completed = lastCompleted(fds[0]);
        ::close(fds[0]);
        restartAndCheck(completed);
    }
};

TEST_F(SaveKills, NoKillLosesACompletedSave) {
    GameStateBase::purge();
    UserDefaults::standard().synchronize();
    std::mt19937 random(22);
    for (int round = 0; round < 50; ++round) {
        if (round % 2 == 0) {
            // Between the save file's rename and the defaults write.
            killAndCheck(round, 1 + static_cast<int>(random() % 4), {});
        } else {
            killAndCheck(round, 0, std::chrono::microseconds(random() % 30000));
        }
        if (HasFatalFailure()) return;
    }
}

// A user-defaults value that tells of the save (a count of what the state holds) set, the
// defaults written by someone else, then the state saved; the game is cut between each of these
// writes. The next start finds the value exactly when it finds the save that holds what it
// tells of.
class KilledBookkeeping : public StateTest, public ::testing::WithParamInterface<const char*> {
protected:
    static constexpr const char* kKey = "numOfMysteryBoxesSize1";

    static std::shared_ptr<GameState> restart() {
        UserDefaults::resetStandard();
        GameStateBase::purge();
        return GameState::get();
    }
};

TEST_P(KilledBookkeeping, TheValueReachesTheNextStartExactlyWithItsSave) {
    auto state = GameState::get();
    state->setPlayerMoney(1000);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    UserDefaults::standard().setIntegerForKey(1, kKey);
    ASSERT_TRUE(UserDefaults::standard().synchronize());

    std::function<void(const std::string&)> cut;
    const std::string cutTo = GetParam();
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        cutTo,
        [&](auto at) {
            cut = at;
            GameStateBase::setSaveFileWrittenHookForTesting([at] { at("file written"); });
        },
        [&] {
            auto live = restart();
            live->setPlayerMoney(2000);
            GameStateBase::setDefaultWithSave(Value(std::int64_t{2}), kKey);
            // As the offers, the autosave or any other part write the defaults meanwhile.
            UserDefaults::standard().synchronize();
            cut("defaults written");
            if (cutTo == "save file cut off") {
                // The defaults noted the values for a save whose file never became whole.
                GameStateBase::setWriteLimitForTesting(100);
                GameStateBase::saveState(*live);
                cut(cutTo);
            }
            GameStateBase::saveState(*live);
            cut("saved");
        }));

    auto next = restart();
    const bool saved = next->playerMoney() == 2000;
    EXPECT_EQ(saved, cutTo == "file written" || cutTo == "saved");
    EXPECT_EQ(UserDefaults::standard().integerForKey(kKey), saved ? 2 : 1);
    EXPECT_TRUE(UserDefaults::standard().objectForKey(GameStateBase::kWrittenWithSaveKey).isNull());
    // And the start after that one keeps it.
    restart();
    EXPECT_EQ(UserDefaults::standard().integerForKey(kKey), saved ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledBookkeeping,
                         ::testing::Values("defaults written", "save file cut off", "file written",
                                           "saved"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(SaveKills, AValueHeldForASaveThatFailedGoesWithTheNextSave) {
    auto state = GameState::get();
    GameStateBase::setDefaultWithSave(Value(std::int64_t{3}), "numOfMysteryBoxesSize2");
    GameStateBase::setWriteLimitForTesting(10);
    EXPECT_FALSE(GameStateBase::saveState(*state));
    GameStateBase::setWriteLimitForTesting(-1);
    UserDefaults::standard().synchronize();
    EXPECT_TRUE(
        UserDefaults(Paths::userDefaultsFile()).objectForKey("numOfMysteryBoxesSize2").isNull());
    ASSERT_TRUE(GameStateBase::saveState(*state));
    EXPECT_EQ(UserDefaults(Paths::userDefaultsFile()).integerForKey("numOfMysteryBoxesSize2"), 3);
}

}  // namespace
}  // namespace boutique::test
