// The cross-promotion as a player meets it in the running game: a player of level 5 known to
// the stand-in social server, with the promotions switched on by the remote settings, taps
// the sibling game's icon on the HUD; on the phone, the tall phone and the pad every word of
// the pop-up reads and "Get it" keeps clear of the reward's amount.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Json.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/QuorSettings.h"
#include "game/runner/LabelContrast.h"
#include "game/social/SocialState.h"
#include "platform/DesktopDeviceIdentity.h"
#include "support/CrossPromotionSettings.h"
#include "support/HeadlessScenario.h"
#include "support/LabelReading.h"

namespace boutique::test {
namespace {

class CrossPromotionScenario : public HeadlessScenario,
                               public ::testing::WithParamInterface<const char*> {
protected:
    // The player after the tutorial: level 5, named Mira on the stand-in social server, and
    // the remote settings that switch the first promotion on, kept as the game keeps them.
    void meetThePromotion() {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(5);
        UserDefaults::standard().setObjectForKey(Value(std::string("Mira")),
                                                 SocialState::kUsernameKey);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        switchOnTheFirstCrossPromotion();
        ASSERT_TRUE(UserDefaults::standard().synchronize());
        world.reset();
        seedMiraOnTheStandIn(world.path() / "data", socialServer->port());
    }

    std::unique_ptr<EchoServer> socialServer;
};

TEST_P(CrossPromotionScenario, EveryWordOfThePopUpReads) {
    socialServer = startSocialStandIn();
    if (!socialServer) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(socialServer->running());
    ASSERT_EQ(playTheTutorial(), 0);
    meetThePromotion();
    const std::string measures = file("contrast.json").string();
    ASSERT_EQ(run(16,
                  "1 tap-node play_button.png\n"
                  "5 tap-node-if ok\n"
                  "7 tap-node-if Collect\n"
                  "9 tap-node cp_glamour_icon.png\n"
                  "12 contrast " +
                      measures + "\n12 screenshot " + file("promotion.png").string() + "\n",
                  GetParam()),
              0);
    std::ifstream in(measures);
    const Json all = Json::parse(in);
    bool words = false, amount = false, getIt = false;
    std::vector<const Json*> read;
    for (const auto& m : all) {
        if (m["within"].get<std::string>().find("CrossPromotionMenu") == std::string::npos)
            continue;
        if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels) continue;
        if (LabelReading::isRead(m)) read.push_back(&m);
        const std::string text = m["text"];
        words = words || text.find("Glamour Lane") != std::string::npos;
        amount = amount || text == "10";
        getIt = getIt || text == "Get it";
        EXPECT_GE(m["contrast"].get<double>(), LabelContrast::readableFor(m["points"]))
            << "\"" << text << "\"";
        EXPECT_EQ(m["coveredPixels"].get<int>(), 0) << "\"" << text << "\" lies under another";
    }
    EXPECT_TRUE(words && amount && getIt) << "the pop-up shows its words, amount and buttons";
    // And each reads back as its text, its letters whole ("Cct it" for "Get it").
    EXPECT_EQ(LabelReading::misread(file("contrast.letters.png"), read, file("read")), "");
}

INSTANTIATE_TEST_SUITE_P(Devices, CrossPromotionScenario,
                         ::testing::Values("phone", "tall", "pad"));

}  // namespace
}  // namespace boutique::test
