// Every label reads on the screens a player meets first, as the game draws them on the phone
// and retina screens: the title, the new store with the tutorial's words, the shop's racks, the
// machine menu, the level-up and calendar pop-ups, the store on a later start, the challenge
// pop-up and the gem list. Each label's text colour keeps 4.5:1 or more against the pixels
// under it on its worst line (LabelContrast).

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/kit/Install.h"
#include "game/runner/LabelContrast.h"
#include "game/store/Install.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

class ScreenContrastTest : public HeadlessScenario,
                           public ::testing::WithParamInterface<const char*> {
protected:
    // A screen measured by the script: the file its measures went to, and a text that shows
    // the screen is the one meant, or for a screen whose words are pictures "picture NAME", a
    // picture only it shows.
    struct Screen {
        std::string name;
        std::string mustShow;
    };

    // The screen measured at `time`; its picture, where it names one, must show on the frame
    // (the run fails if it does not).
    std::string contrastLine(double time, const Screen& screen) {
        std::ostringstream line;
        line << time << " contrast " << file(screen.name + ".json").string() << "\n";
        if (screen.mustShow.starts_with("picture "))
            line << time << " shows " << screen.mustShow.substr(8) << "\n";
        return line.str();
    }

    // The labels of the screen that show, and those of them that do not read.
    void expectEveryLabelReads(const Screen& screen) {
        SCOPED_TRACE(screen.name);
        const Json measures = load(screen.name + ".json");
        int shown = 0;
        const bool picture = screen.mustShow.starts_with("picture ");
        bool found = picture;
        std::string unreadable;
        for (const auto& m : measures) {
            if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels) continue;
            ++shown;
            std::string text = m["text"];
            std::replace(text.begin(), text.end(), '\n', ' ');
            if (text.find(screen.mustShow) != std::string::npos) found = true;
            const double ratio = m["contrast"];
            if (ratio < LabelContrast::kReadable) {
                std::ostringstream why;
                why << "  \"" << text.substr(0, 40) << "\" in " << m["ink"].dump() << " at "
                    << ratio << ":1\n";
                unreadable += why.str();
            }
        }
        EXPECT_TRUE(found) << "no label \"" << screen.mustShow << "\" shows";
        if (!picture) {
            EXPECT_GT(shown, 0) << "none of the screen's labels shows";
        }
        EXPECT_TRUE(unreadable.empty()) << "labels that do not read:\n" << unreadable;
    }

    // The saved store gets a challenge running for a day, as reaching level 3 starts one.
    void startAChallengeInTheSave() {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->prizeMode.isPrizeModeActive = true;
        state->prizeMode.prizeModeEndDate = now() + 86400;
        state->prizeMode.prizeNotificationDisplayed = false;
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    // The saved store's player reaches `level`, where the HUD offers the mystery boxes.
    void raiseThePlayerInTheSave(int level) {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(level);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }
};

TEST_P(ScreenContrastTest, EveryLabelReadsOnTheFirstScreens) {
    const std::string device = GetParam();
    // The tutorial's taps are at 4.5 (Play), 9 (Design), 12 (the Racks tab), 28 (the clothes
    // machine), 31 (Red Pants), 49 (the new rack, then the level-up), 53 and 56 (pop-ups closed).
    const std::vector<std::pair<double, Screen>> tutorial = {
        {1, {"title", "picture play_button.png"}},
        {6.5, {"new-store", "Welcome"}},
        {14, {"shop-racks", "Level"}},
        {30, {"machine-menu", "Red Pants"}},
        {33, {"sewing-tip", "Red Pants"}},
        {52, {"level-up", "You have unlocked:"}},
        {57, {"calendar", "Collect"}},
    };
    std::string extra;
    for (const auto& [time, screen] : tutorial) extra += contrastLine(time, screen);
    ASSERT_EQ(playTheTutorial(extra, device), 0);
    for (const auto& [time, screen] : tutorial) expectEveryLabelReads(screen);

    // A later start: the day's bonus collected, the store as it plays, then the challenge
    // pop-up from the HUD's timer button.
    startAChallengeInTheSave();
    const std::vector<std::pair<double, Screen>> later = {
        {11, {"store", "Design"}},
        {15, {"challenge", "challenge"}},
    };
    std::string script = "3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n" +
                         contrastLine(11, later[0].second) + "12 tap-node timer_button.png\n" +
                         contrastLine(15, later[1].second);
    ASSERT_EQ(run(16, script, device), 0);
    for (const auto& [time, screen] : later) expectEveryLabelReads(screen);
}

TEST_P(ScreenContrastTest, EveryLabelReadsInTheShops) {
    const std::string device = GetParam();
    ASSERT_EQ(playTheTutorial("", device), 0);
    raiseThePlayerInTheSave(8);
    // The gem list from the HUD's gem bar.
    const std::vector<std::pair<double, Screen>> shops = {
        {13, {"gem-list", "Get Gems"}},
    };
    std::string script =
        "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n"
        "10 tap-node gems_bar.png\n" +
        contrastLine(13, shops[0].second);
    ASSERT_EQ(run(14, script, device), 0);
    for (const auto& [time, screen] : shops) expectEveryLabelReads(screen);
}

// At 1x on the phone and at 2x on the retina screen, the same points.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenContrastTest, ::testing::Values("phone", "retina"));

}  // namespace
}  // namespace boutique::test
