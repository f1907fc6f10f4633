// The first-run tutorial's words stand clear of what each step shows the player to tap or read,
// as a new player meets them on each device: the "tap again to buy" bubble over the new rack,
// the machine menu's cards, the Red Pants status pop-up's bar, its Instant Sew button and the
// arrow at it, and the arrow over the rack the pants go on (looked at over its bob).

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

// Where a finger puts the rack down and taps the clothing machine: the store view's first
// frame differs from screen to screen.
struct TooltipScreen {
    const char* device;
    const char* rack;
    const char* clothingMachine;
};

void PrintTo(const TooltipScreen& screen, std::ostream* out) {
    *out << screen.device;
}

// A step looked at: when, and what the tooltip must keep clear of there (pictures, the first
// one of each name unless `every`).
struct Step {
    const char* name;
    double time;
    std::vector<std::string> targets;
    bool every = false;
};

class TutorialTooltipScenario : public HeadlessScenario,
                                public ::testing::WithParamInterface<TooltipScreen> {
protected:
    struct Box {
        float left, top, right, bottom;
        bool meets(const Box& o) const {
            return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
        }
    };
    static Box boxOf(const Json& n) {
        const Json& r = n["rect"];
        const float x = r["x"], y = r["y"];
        return {x, y, x + r["width"].get<float>(), y + r["height"].get<float>()};
    }
    static std::string show(const Box& b) {
        return "(" + std::to_string(int(b.left)) + ", " + std::to_string(int(b.top)) + ")-(" +
               std::to_string(int(b.right)) + ", " + std::to_string(int(b.bottom)) + ")";
    }
    static std::string pictureOf(const Json& n) { return n.value("picture", std::string()); }
};

TEST_P(TutorialTooltipScenario, TheTooltipStandsClearOfWhatEachStepShows) {
    const TooltipScreen screen = GetParam();
    const std::vector<Step> steps = {
        {"tap-again", 19.5, {"tap_again_blank"}},
        // Every card of the menu's page, Red Pants and White Tee among them.
        {"machine-menu", 30.5, {"catalog_item_bg"}, true},
        {"status", 37, {"order_progress_bar_back", "button2", "arrow-small"}},
        // The rack's arrow bobs for a second: four looks catch it high and low.
        {"rack-arrow-0", 47, {"arrow.png"}},
        {"rack-arrow-1", 47.25, {"arrow.png"}},
        {"rack-arrow-2", 47.5, {"arrow.png"}},
        {"rack-arrow-3", 47.75, {"arrow.png"}},
    };
    std::string looks;
    for (const Step& step : steps) {
        looks += std::to_string(step.time) + " dump " +
                 file(std::string(step.name) + ".json").string() + "\n";
    }
    const std::string rack(screen.rack), machine(screen.clothingMachine);
    ASSERT_EQ(run(48,
                  "4.5 tap-node play_button.png\n9 tap-node Design\n12 tap-node ftab2.png\n"
                  "15 tap-node item_bg_unlocked.png\n18 tap " +
                      rack + "\n21 tap " + rack + "\n24 tap-node x_button_round.png\n28 tap " +
                      machine + "\n31 tap-node catalog_item_bg.png\n35 tap " + machine +
                      "\n38 tap-node Instant Sew\n42 tap " + machine +
                      "\n45 tap-node Place in Store\n" + looks,
                  screen.device),
              0);

    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const Json dump = load(std::string(step.name) + ".json");
        const auto tooltips = visible(dump, [](const Json& n) {
            return n["kind"] == "ImageMenuItem" && pictureOf(n).starts_with("tutorial_text");
        });
        ASSERT_EQ(tooltips.size(), 1u) << "the step's words show";
        const Box tooltip = boxOf(tooltips[0]);
        const Box screenBox = boxOf(dump["scene"]);
        for (const std::string& target : step.targets) {
            auto shown = visible(dump, [&](const Json& n) {
                if (!pictureOf(n).starts_with(target)) return false;
                // On the screen: a menu's next page waits off it.
                return boxOf(n).meets(screenBox);
            });
            ASSERT_FALSE(shown.empty()) << target << " shows";
            if (!step.every) shown.resize(1);
            for (const Json& each : shown) {
                EXPECT_FALSE(tooltip.meets(boxOf(each)))
                    << "the tooltip " << show(tooltip) << " covers " << target << " "
                    << show(boxOf(each));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialTooltipScenario,
                         ::testing::Values(TooltipScreen{"phone", "242 219", "70 202"},
                                           TooltipScreen{"tall", "280 230", "80 200"},
                                           TooltipScreen{"pad", "517 525", "115 486"}));

// The pictures the floor shows on their own files (the guide arrow at the clothing machine, the
// rack's arrow, the two expand buttons) stand as large beside the floor's rack, and the expand
// buttons where the phone puts them, on the other screens; the buttons lie clear of the shop's
// tabs while the shop is open.
class FloorPicturesScenario : public TutorialTooltipScenario {
protected:
    // The tutorial on `screen` until the rack's arrow shows, looked at with the shop open
    // (shop.json), the arrow at the clothing machine (machine.json) and the rack's arrow
    // (rack.json), each under `prefix`.
    void playTheTutorialOn(const TooltipScreen& screen, const std::string& prefix) {
        const std::string rack(screen.rack), machine(screen.clothingMachine);
        const auto at = [&](const char* time, const char* name) {
            return std::string(time) + " dump " + file(prefix + name).string() + "\n";
        };
        ASSERT_EQ(run(48,
                      "4.5 tap-node play_button.png\n9 tap-node Design\n12 tap-node ftab2.png\n" +
                          at("14", "shop.json") + "15 tap-node item_bg_unlocked.png\n18 tap " +
                          rack + "\n21 tap " + rack + "\n24 tap-node x_button_round.png\n" +
                          at("27", "machine.json") + "28 tap " + machine +
                          "\n31 tap-node catalog_item_bg.png\n35 tap " + machine +
                          "\n38 tap-node Instant Sew\n42 tap " + machine +
                          "\n45 tap-node Place in Store\n" + at("47", "rack.json"),
                      screen.device),
                  0);
    }
    // Each picture's height and, for the expand buttons, its place from the floor's origin,
    // in widths of the rack's picture, by name.
    std::map<std::string, float> measuresOf(const std::string& prefix) {
        std::map<std::string, float> found;
        for (const char* look : {"machine.json", "rack.json"}) {
            const Json dump = load(prefix + look);
            const auto racks = visible(dump, [](const Json& n) { return n["kind"] == "Rack"; });
            const auto floors = visible(dump, [](const Json& n) { return n["kind"] == "Level"; });
            if (racks.empty() || racks[0]["children"].empty() || floors.empty()) return {};
            const Box rack = boxOf(racks[0]["children"][0]);
            const float unit = rack.right - rack.left;
            const Box floor = boxOf(floors[0]);
            const auto arrows = visible(dump, [](const Json& n) {
                return n["kind"] == "Sprite" && pictureOf(n) == "arrow.png";
            });
            if (arrows.size() != 1u) return {};
            const Box arrow = boxOf(arrows[0]);
            found[std::string(look) + " arrow"] = (arrow.bottom - arrow.top) / unit;
            const auto buttons = visible(dump, [](const Json& n) {
                return n["kind"] == "SpriteMenuItem" && pictureOf(n) == "arrow_expand.png";
            });
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const Box button = boxOf(buttons[i]);
                const std::string name = std::string(look) + " expand " + std::to_string(i);
                found[name + " height"] = (button.bottom - button.top) / unit;
                found[name + " x"] = (button.left - floor.left) / unit;
                found[name + " y"] = (button.top - floor.top) / unit;
            }
        }
        return found;
    }
};

TEST_P(FloorPicturesScenario, TheFloorsOwnPicturesStandAsOnThePhoneBesideTheRack) {
    const TooltipScreen screen = GetParam();
    playTheTutorialOn(TooltipScreen{"phone", "242 219", "70 202"}, "phone-");
    playTheTutorialOn(screen, "here-");
    const auto phone = measuresOf("phone-");
    const auto here = measuresOf("here-");
    for (const char* shown : {"machine.json arrow", "rack.json arrow", "machine.json expand 1 x"})
        ASSERT_TRUE(phone.contains(shown)) << shown << " on the phone";
    ASSERT_EQ(here.size(), phone.size()) << "the same arrows and expand buttons show";
    for (const auto& [name, value] : phone) {
        EXPECT_NEAR(here.at(name), value, 0.03f) << name << " in widths of the rack";
    }

    // The shop open over the floor: each expand button clear of every tab.
    const Json shop = load("here-shop.json");
    const auto buttons = visible(shop, [](const Json& n) {
        return n["kind"] == "SpriteMenuItem" && pictureOf(n) == "arrow_expand.png";
    });
    const auto tabs = visible(shop, [](const Json& n) {
        return n["kind"] == "ImageMenuItem" && pictureOf(n).starts_with("ftab");
    });
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_FALSE(tabs.empty());
    for (const Json& button : buttons) {
        for (const Json& tab : tabs) {
            EXPECT_FALSE(boxOf(button).meets(boxOf(tab)))
                << "the expand button " << show(boxOf(button)) << " lies under " << pictureOf(tab)
                << " " << show(boxOf(tab));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FloorPicturesScenario,
                         ::testing::Values(TooltipScreen{"retina", "242 219", "70 202"},
                                           TooltipScreen{"tall", "280 230", "80 200"},
                                           TooltipScreen{"pad", "517 525", "115 486"}));

}  // namespace
}  // namespace boutique::test
