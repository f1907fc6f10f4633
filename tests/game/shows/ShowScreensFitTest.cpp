// The fashion show's screens and the dressing room as the headless runner draws them on each
// device: every stage's backdrop covers the whole screen (the tall phone's own pictures
// included), the dressing room's tabs and buttons lie on the screen, and each judge's score
// stands on the judge's card.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/runner/LabelContrast.h"
#include "game/shows/Catwalk.h"
#include "game/shows/Install.h"
#include "game/store/Install.h"
#include "game/store/Level.h"
#include "support/CatwalkPlacement.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

struct Device {
    const char* name;
    float width, height;
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

class ShowScreensFitTest : public HeadlessScenario, public ::testing::WithParamInterface<Device> {
protected:
    // The played save gets a catwalk towards the front of its ground floor.
    void putACatwalkInTheSave() {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        ASSERT_TRUE(placeCatwalkTowardsTheFront(*state));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    static std::string pictureOf(const Json& n) { return n.value("picture", std::string()); }
    static bool inside(const Json& inner, const Json& outer, float slack) {
        const Json& a = inner["rect"];
        const Json& b = outer["rect"];
        return a["x"].get<float>() >= b["x"].get<float>() - slack &&
               a["y"].get<float>() >= b["y"].get<float>() - slack &&
               a["x"].get<float>() + a["width"].get<float>() <=
                   b["x"].get<float>() + b["width"].get<float>() + slack &&
               a["y"].get<float>() + a["height"].get<float>() <=
                   b["y"].get<float>() + b["height"].get<float>() + slack;
    }
};

TEST_P(ShowScreensFitTest, BackdropsCoverTheScreenAndButtonsAndScoresSitWhereTheyBelong) {
    const Device device = GetParam();
    ASSERT_EQ(playTheTutorial(), 0);
    putACatwalkInTheSave();
    // The show: its intro, the dressing stage (the clock left to run out), the judges once the
    // third has rated, the comments.
    const auto at = [&](const char* time, const char* name) {
        return std::string(time) + " dump " + file(name).string() + "\n";
    };
    ASSERT_EQ(
        run(91,
            "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n12 tap-node Show\n" +
                at("14", "intro.json") + "14.5 tap-node BEGIN\n" + at("16", "select.json") +
                at("82.5", "judging.json") + at("90", "comments.json"),
            device.name),
        0);
    // The dressing room, from the title's Profile.
    ASSERT_EQ(
        run(9, "2 tap-node profile_button.png\n5 tap-node change\n" + at("8", "dressing.json"),
            device.name),
        0);

    const Json screen =
        Json{{"rect", {{"x", 0}, {"y", 0}, {"width", device.width}, {"height", device.height}}}};
    const std::set<std::string> backdrops = {
        "revija_prvi-screen_background", "background",  "revija_background_drugi-screeen",
        "comments_background",           "commenst_bg", "garderoba-bg"};
    for (const char* stage : {"intro", "select", "judging", "comments", "dressing"}) {
        SCOPED_TRACE(stage);
        const Json dump = load(std::string(stage) + ".json");
        const auto found = visible(dump, [&](const Json& n) {
            std::string name = pictureOf(n);
            for (const char* tail : {"-iphone5.png", "_iphone5.png", "-hd.png", ".png"}) {
                if (name.ends_with(tail)) {
                    name.resize(name.size() - std::string(tail).size());
                    break;
                }
            }
            return n["kind"] == "Sprite" && backdrops.contains(name);
        });
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(inside(screen, found[0], 0.5f))
            << pictureOf(found[0]) << " covers " << found[0]["rect"].dump();
    }

    const Json dressing = load("dressing.json");
    const auto buttons = visible(dressing, [](const Json& n) {
        const std::string picture = pictureOf(n);
        return n["kind"] == "ImageMenuItem" &&
               (picture.starts_with("ikona-") || picture.starts_with("x_button_red") ||
                picture.starts_with("basic_button_big"));
    });
    EXPECT_EQ(buttons.size(), 5u) << "three tabs, the close button and Save";
    for (const auto& button : buttons) {
        EXPECT_TRUE(inside(button, screen, 0.5f))
            << pictureOf(button) << " at " << button["rect"].dump();
    }

    const auto stages = find(load("judging.json"), "FashionShowEvent");
    ASSERT_EQ(stages.size(), 1u);
    const Json judging = {{"scene", stages[0]}};
    const auto cards = visible(
        judging, [](const Json& n) { return pictureOf(n).starts_with("revija_papir_ziri"); });
    const auto scores = visible(judging, [](const Json& n) {
        const std::string text = n.value("text", std::string("x"));
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    });
    EXPECT_EQ(cards.size(), 3u);
    EXPECT_EQ(scores.size(), 3u);
    for (const auto& score : scores) {
        bool onACard = false;
        for (const auto& card : cards) onACard = onACard || inside(score, card, 0);
        EXPECT_TRUE(onACard) << "the score at " << score["rect"].dump() << " is on no card";
    }
}

// The catwalk asked for a show before its next one is due: the pop-up counts down on its
// footer ribbon, every letter of the count reading above the ribbon's stitches, and its
// instant button reads on one line on the pads (every phone lays it on two, at one size in
// points).
TEST_P(ShowScreensFitTest, TheInstantShowCountsDownClearOfTheStitchesAndOffersOnOneLineOnThePad) {
    const Device device = GetParam();
    ASSERT_EQ(playTheTutorial(), 0);
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        auto catwalk = placeCatwalkTowardsTheFront(*state);
        ASSERT_TRUE(catwalk);
        catwalk->setNextShow(Clock::now() + 3 * 3600);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }
    ASSERT_EQ(run(15,
                  "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n"
                  "11 tap-node Show\n14 dump " +
                      file("dump.json").string() + "\n14 contrast " +
                      file("contrast.json").string() + "\n",
                  device.name),
              0);
    const auto footers = visible(
        load("dump.json"), [](const Json& n) { return pictureOf(n).starts_with("quest_footer"); });
    ASSERT_EQ(footers.size(), 1u);
    const Json& ribbon = footers[0]["rect"];
    // The ribbon's art (ui/ribbon) runs its stitches 0.78 of its height down, less 3 of its
    // 44 points.
    const float stitches = ribbon["y"].get<float>() + ribbon["height"].get<float>() * 0.70f;
    bool counted = false, offered = false;
    for (const auto& m : load("contrast.json")) {
        const std::string text = m["text"];
        const bool count = text.starts_with("Time remaining:");
        const bool offer = text.starts_with("INSTANT");
        if (!count && !offer) continue;
        SCOPED_TRACE(text);
        ASSERT_GE(m["inkPixels"].get<int>(), LabelContrast::kFewestPixels) << "shows no text";
        EXPECT_GE(m["contrast"].get<double>(), LabelContrast::kReadable) << "its worst word";
        const double letter = m["worstLetter"]["ratio"];
        if (letter > 0) {
            EXPECT_GE(letter, LabelContrast::kReadable) << "its worst letter";
        }
        if (count) {
            const Json& words = m["textBox"];
            EXPECT_LE(words["y"].get<float>() + words["height"].get<float>(), stitches)
                << "the count " << words.dump() << " crosses the stitches of " << ribbon.dump();
        }
        if (offer && std::string(device.name).starts_with("pad")) {
            EXPECT_EQ(text.find('\n'), std::string::npos) << "the offer wraps";
        }
        counted = counted || count;
        offered = offered || offer;
    }
    EXPECT_TRUE(counted) << "no count shows";
    EXPECT_TRUE(offered) << "no offer shows";
}

INSTANTIATE_TEST_SUITE_P(Devices, ShowScreensFitTest,
                         ::testing::Values(Device{"phone", 480, 320}, Device{"tall", 568, 320},
                                           Device{"pad", 1024, 768},
                                           Device{"pad-retina", 1024, 768}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace boutique::test
