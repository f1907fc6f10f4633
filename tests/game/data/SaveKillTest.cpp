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

}  // namespace
}  // namespace boutique::test
