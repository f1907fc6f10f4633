// The first-run tutorial's arrow at the Red Pants card, as a new player meets it on each
// device: the clothing machine's menu open, the arrow bobbing on the card, and the card's name
// readable over the whole of the bob.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

// Where a finger puts the rack down, closes the shop and taps the clothing machine: the store
// view's first frame differs from screen to screen.
struct RedPantsScreen {
    const char* device;
    const char* floor;
    const char* clothingMachine;
};

void PrintTo(const RedPantsScreen& screen, std::ostream* out) {
    *out << screen.device;
}

class TutorialArrowScenarioTest : public HeadlessScenario,
                                  public ::testing::WithParamInterface<RedPantsScreen> {
protected:
    static float left(const Json& n) { return n["rect"]["x"].get<float>(); }
    static float top(const Json& n) { return n["rect"]["y"].get<float>(); }
    static float right(const Json& n) { return left(n) + n["rect"]["width"].get<float>(); }
    static float bottom(const Json& n) { return top(n) + n["rect"]["height"].get<float>(); }
};

TEST_P(TutorialArrowScenarioTest, TheArrowPointsAtTheRedPantsCardBelowItsName) {
    const RedPantsScreen screen = GetParam();
    // A bob of the arrow lasts a second: four looks spread over it catch it high and low.
    std::string looks;
    const char* times[] = {"31", "31.25", "31.5", "31.75"};
    for (int i = 0; i < 4; ++i) {
        looks += std::string(times[i]) + " dump " +
                 file("look" + std::to_string(i) + ".json").string() + "\n";
    }
    ASSERT_EQ(run(32,
                  "4.5 tap-node play_button.png\n"
                  "9 tap-node Design\n"
                  "12 tap-node ftab2.png\n"
                  "15 tap-node Basic Rack\n"
                  "18 tap " +
                      std::string(screen.floor) +
                      "\n"
                      "21 tap " +
                      std::string(screen.floor) +
                      "\n"
                      "24 tap-node x_button_round.png\n"
                      "28 tap " +
                      std::string(screen.clothingMachine) + "\n" + looks,
                  screen.device),
              0);

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(times[i]);
        const Json dump = load("look" + std::to_string(i) + ".json");
        const auto arrows = visible(dump, [](const Json& n) {
            return n.value("picture", std::string()).starts_with("arrow-small");
        });
        const auto names =
            visible(dump, [](const Json& n) { return n.value("text", "") == "Red Pants"; });
        const auto cards = visible(dump, [](const Json& n) {
            return n["kind"] == "ImageMenuItem" &&
                   n.value("picture", std::string()).starts_with("catalog_item_bg") &&
                   n["tag"] == 0;
        });
        ASSERT_EQ(arrows.size(), 1u);
        ASSERT_EQ(names.size(), 1u);
        ASSERT_EQ(cards.size(), 1u);
        const Json& arrow = arrows[0];
        const Json& name = names[0];
        const Json& card = cards[0];
        // On the card, clear of its name: the name's line ends above the arrow's top.
        EXPECT_GE(left(arrow), left(card));
        EXPECT_LE(right(arrow), right(card));
        EXPECT_GE(top(arrow), bottom(name))
            << "arrow " << arrow["rect"].dump() << ", name " << name["rect"].dump();
        EXPECT_LE(bottom(arrow), bottom(card));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialArrowScenarioTest,
                         ::testing::Values(RedPantsScreen{"phone", "242 219", "70 202"},
                                           RedPantsScreen{"tall", "280 230", "80 200"},
                                           RedPantsScreen{"pad", "500 520", "140 480"}));

}  // namespace
}  // namespace boutique::test
