// Our save as Python's plistlib reads it, and a save written by plistlib as we read it.

#include <filesystem>

#include "foundation/Paths.h"
#include "support/PythonPeer.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

// Fixture for both directions of the round trip between this game's save and Python's plistlib.
class SavePeer : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // The base SetUp runs before the check, so a skipped test still starts from the prepared
        // fixture; without python3 and plistlib the tests are skipped rather than failed.
        if (!havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    }
};

TEST_F(SavePeer, PythonReadsOurSaveWithItsKeysInOrder) {
    auto state = GameState::get();
    state->stores[0]->buy();
    state->addToStorage(20001);
    state->profile.boutiqueName = "Chez Nous";
    state->setPlayerMoney(31337);
    // The avatar's fields reach plistlib under their keys, a 0 and an odd spelling among them.
    state->profile.avatarParts->setArmTattoId(16230);
    state->profile.avatarParts->setEyesId(0);
    // The peer's check command is pointed at savefile1.sav in the documents directory, so the save
    // is expected to land under that name.
    ASSERT_TRUE(GameStateBase::saveState(*state));
    std::string output;
    // The peer's exit status must be 0, and its printed output doubles as the failure message; the
    // path sits in single quotes so it stays one argument even with spaces in it.
    ASSERT_EQ(runPeer("save_peer.py",
                      "check '" + Paths::documentPath("savefile1.sav").string() + "'", &output),
              0)
        << output;
    // Matching is by substring, so each expectation depends on the peer's exact spacing: a colon
    // followed by one space.
    EXPECT_NE(output.find("\"playerMoney\": 31337"), std::string::npos) << output;
    EXPECT_NE(output.find("\"boutiqueName\": \"Chez Nous\""), std::string::npos) << output;
    EXPECT_NE(output.find("\"avatarArmTattoo\": 16230"), std::string::npos) << output;
    EXPECT_NE(output.find("\"avatarEyes\": 0"), std::string::npos) << output;
    // avatarTop is not set above, so this checks a value the state already held when it was saved.
    EXPECT_NE(output.find("\"avatarTop\": 16076"), std::string::npos) << output;
    // The whole map must appear as one string, so its four keys have to come out in this order,
    // written as strings, each holding -1.
    EXPECT_NE(output.find("\"activeQuests\": {\"0\": -1, \"1\": -1, \"2\": -1, \"3\": -1}"),
              std::string::npos)
        << output;
}

TEST_F(SavePeer, WeReadPythonsSave) {
    // The peer writes savefile.sav, a different name from the one the save test reads back, and
    // the directory is created first so the write has somewhere to go.
    const auto path = Paths::documentPath("savefile.sav");
    Paths::ensureDirectory(path.parent_path());
    std::string output;
    ASSERT_EQ(runPeer("save_peer.py", "write '" + path.string() + "'", &output), 0) << output;
    UserDefaults::standard().removeObjectForKey("resourceVersion");  // its digest is not ours
    // GameState::get() is called only after the file is written and the key removed, so the state
    // it returns is expected to be the one loaded from Python's file.
    auto state = GameState::get();
    ASSERT_TRUE(state->gameIsLoaded);
    EXPECT_EQ(GameState::currentItemPK(), 321);
    EXPECT_EQ(state->playerLevel(), 12);
    EXPECT_EQ(state->playerMoney(), 123456);
    EXPECT_EQ(state->playerGems(), 77);
    EXPECT_EQ(state->profile.boutiqueName, std::optional<std::string>("Chez Python"));
    EXPECT_EQ(state->questBook.activeQuests,
              (std::map<int, int>{{0, 5}, {1, -1}, {2, 40}, {3, -1}}));
    EXPECT_EQ(state->unlocks.usedFBItems, std::set<int>{20005});
    EXPECT_EQ(state->profile.avatarParts->hatId(), 16200);
    EXPECT_EQ(state->profile.avatarParts->topId(), 0);
    ASSERT_EQ(state->inventory.storage.size(), 1u);
    EXPECT_EQ(state->inventory.storage[0]->currentStoreType(), 1);
    ASSERT_TRUE(state->stores[1]->isBought());
    EXPECT_EQ(state->stores[1]->levelFloors().size(), 4u);
    EXPECT_EQ(state->stores[1]->name(), "Park Store");
    EXPECT_NEAR(state->saleBoost, 0.1f, 1e-6);  // two desks of 0.05
    EXPECT_EQ(state->inventory.orders[0]->merchId(), 10051);
}

}  // namespace
}  // namespace boutique::test
