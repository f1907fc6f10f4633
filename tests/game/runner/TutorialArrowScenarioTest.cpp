// The first-run tutorial's arrow at the Red Pants card, as a new player meets it on each
// device: the clothing machine's menu open, the arrow bobbing on the card, and the card's name
// readable over the whole of the bob. And the machine's cloud the floor's arrow points at: a
// tap on it goes on with the tutorial as a tap on the machine does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/PictureDecoder.h"
#include "engine/render/PixelBuffer.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "support/CheckoutPaths.h"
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

// The tutorial asks twice for a tap on the clothing machine while its cloud shows a button
// (choose Red Pants, then place them), and the floor's arrow points at that cloud: a newcomer
// taps the cloud. Each tap lands on the cloud where it is drawn, off every machine's picture,
// and the tutorial goes on to its end as with taps on the machine.
class TutorialCloudScenarioTest : public HeadlessScenario,
                                  public ::testing::WithParamInterface<const char*> {
protected:
    // A point of the cloud's body (within its bumps, above its tail) that lies on no
    // machine's picture, in points from the screen's top left.
    static std::optional<std::pair<float, float>> pointOnCloudOnly(const Json& dump,
                                                                   const std::string& cloud) {
        std::vector<Json> clouds, pictures;
        std::function<void(const Json&, bool)> walk = [&](const Json& n, bool inMachine) {
            if (!n.value("visible", true)) return;
            std::string picture = n.value("picture", "");
            if (const auto hd = picture.find("-hd."); hd != std::string::npos) picture.erase(hd, 3);
            if (n["kind"] == "ImageMenuItem" && picture == cloud) clouds.push_back(n);
            // A machine's picture is its first child; its cloud rides on it.
            if (inMachine && n["kind"] != "MachineCloud") pictures.push_back(n);
            const bool machine = n["kind"] == "Machine";
            for (const auto& child : n["children"]) walk(child, machine);
        };
        walk(dump["scene"], false);
        if (clouds.size() != 1 || pictures.empty()) return std::nullopt;
        const Json& r = clouds[0]["rect"];
        const float x = r["x"], y = r["y"], w = r["width"], h = r["height"];
        for (float down = 0.15f; down <= 0.7f; down += 0.05f) {
            for (float across = 0.5f; across >= 0.15f; across -= 0.05f) {
                for (float side : {across, 1 - across}) {
                    const float px = x + side * w, py = y + down * h;
                    bool onPicture = false;
                    for (const auto& p : pictures) {
                        const Json& q = p["rect"];
                        const float l = q["x"], t = q["y"];
                        if (px >= l && px <= l + q["width"].get<float>() && py >= t &&
                            py <= t + q["height"].get<float>())
                            onPicture = true;
                    }
                    if (!onPicture) return std::make_pair(px, py);
                }
            }
        }
        return std::nullopt;
    }
};

TEST_P(TutorialCloudScenarioTest, ATapOnTheClothingMachinesCloudGoesOnAsATapOnTheMachine) {
    const std::string device = GetParam();
    // Where the clouds stand when the tutorial asks for the machine: the taps of the whole
    // tutorial on the machine itself, the scene read just before each of those taps.
    ASSERT_EQ(playTheTutorial("27.5 dump " + file("idle.json").string() + "\n41.5 dump " +
                                  file("ready.json").string() + "\n",
                              device),
              0);
    const auto idle = pointOnCloudOnly(load("idle.json"), "pop-up-cloud-clothes.png");
    const auto ready = pointOnCloudOnly(load("ready.json"), "pop-up-cloud-finished.png");
    ASSERT_TRUE(idle) << "the idle cloud of the clothing machine shows off the machines";
    ASSERT_TRUE(ready) << "the done cloud of the clothing machine shows off the machines";

    // A new player again, tapping the clouds instead of the machine.
    std::filesystem::remove_all(file("data"));
    UserDefaults::resetStandard();
    auto at = [](const std::pair<float, float>& p) {
        return std::to_string(p.first) + " " + std::to_string(p.second);
    };
    ASSERT_EQ(playTheTutorial("30 dump " + file("menu.json").string() + "\n44 dump " +
                                  file("status.json").string() + "\n",
                              device, {at(*idle), at(*ready)}),
              0);
    EXPECT_FALSE(
        visible(load("menu.json"), [](const Json& n) { return n.value("text", "") == "Red Pants"; })
            .empty())
        << "the tap on the idle cloud opens the machine's menu";
    EXPECT_FALSE(visible(load("status.json"),
                         [](const Json& n) { return n.value("text", "") == "Place in Store"; })
                     .empty())
        << "the tap on the done cloud opens the machine's status";
    auto state = openTheSave();
    ASSERT_TRUE(state);
    EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
    EXPECT_EQ(state->playerXp(), 28) << "the whole tutorial's experience";
    world.reset();
}

// The three steps that ask for a tap on the clothing machine (choose Red Pants, Instant Sew,
// place the fashions), the floor's arrow bobbing over it: at the foot of its bob the arrow's tip
// stands on the machine's cloud, and a newcomer's tap at the tip goes on as a tap on the
// machine does, on every screen.
class TutorialFloorArrowScenarioTest : public HeadlessScenario,
                                       public ::testing::WithParamInterface<RedPantsScreen> {
protected:
    // Each step: when the arrow is looked at (sixteen looks over two of its bobs), what
    // marks the clothing machine's cloud at that step, and what the tap on it opens.
    struct ArrowStep {
        double at;
        const char* cloud;  // the cloud's picture; empty: its bar alone
        const char* opens;
    };
    // The looks over a step: two whole bobs of the arrow (a bob lasts a second), wherever in
    // its bob the arrow was when it was last aimed (it is aimed again whenever its cloud moves,
    // as the floor settles at a step's start).
    static constexpr int kLooks = 16;
    static constexpr double kLookEvery = 0.125;
    static const std::vector<ArrowStep>& steps() {
        static const std::vector<ArrowStep> all = {
            {26, "pop-up-cloud-clothes.png", "Red Pants"},
            {33, "", "Instant Sew"},
            {40, "pop-up-cloud-finished.png", "Place in Store"},
        };
        return all;
    }
    static std::string pictureOf(const Json& n) {
        std::string picture = n.value("picture", "");
        for (const char* suffix : {"-hd.", "-iphone5."}) {
            if (const auto at = picture.find(suffix); at != std::string::npos)
                picture.erase(at, std::string(suffix).size() - 1);
        }
        return picture;
    }
    // What the clouds draw in a look (their pictures and bars): the clothing machine's, marked by
    // `cloud` (its picture; empty: its bar alone), and every other machine's.
    struct CloudParts {
        std::vector<Json> ours, others;
    };
    static CloudParts cloudParts(const Json& dump, const std::string& cloud) {
        std::vector<Json> clouds;
        collect(
            dump["scene"], [](const Json& n) { return n["kind"] == "MachineCloud"; }, clouds);
        CloudParts out;
        bool found = false;
        for (const Json& c : clouds) {
            if (!c.value("visible", true)) continue;
            std::vector<Json> parts;
            collect(
                c,
                [](const Json& n) {
                    return n.value("visible", true) &&
                           (n["kind"] == "ProgressTimer" || n["kind"] == "ImageMenuItem");
                },
                parts);
            const bool ours = !found && std::any_of(parts.begin(), parts.end(), [&](const Json& n) {
                return cloud.empty() ? n["kind"] == "ProgressTimer" : pictureOf(n) == cloud;
            });
            found = found || ours;
            auto& into = ours ? out.ours : out.others;
            into.insert(into.end(), parts.begin(), parts.end());
        }
        return out;
    }
    // Whether any of `parts` draws the screen point (x, y): a bar anywhere in its box, a cloud's
    // picture only where its pixels are not clear (its box's corners beside the tail are empty,
    // and a tap there goes to what lies under it).
    static bool drawsAny(const std::vector<Json>& parts, float x, float y) {
        return std::any_of(parts.begin(), parts.end(), [&](const Json& n) {
            const Json& r = n["rect"];
            const float left = r["x"], top = r["y"];
            const float width = r["width"], height = r["height"];
            if (x < left || x > left + width || y < top || y > top + height) return false;
            if (n["kind"] == "ProgressTimer") return true;
            const auto picture = pixelsOf(n.value("picture", ""));
            if (!picture || width <= 0 || height <= 0) return true;
            const int px = std::clamp(static_cast<int>((x - left) / width * picture->width()), 0,
                                      picture->width() - 1);
            const int py = std::clamp(static_cast<int>((y - top) / height * picture->height()), 0,
                                      picture->height() - 1);
            const std::uint8_t* rgba =
                picture->bytes() + (static_cast<std::size_t>(py) * picture->width() + px) * 4;
            return rgba[3] > 0;
        });
    }
    static std::shared_ptr<PixelBuffer> pixelsOf(const std::string& name) {
        static std::map<std::string, std::shared_ptr<PixelBuffer>> read;
        if (const auto found = read.find(name); found != read.end()) return found->second;
        std::ifstream in(resourcesDir() / name, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::string error;
        auto picture = PictureDecoder::decode(bytes.data(), bytes.size(), &error);
        EXPECT_TRUE(picture) << "the cloud's picture " << name << " reads: " << error;
        return read[name] = picture;
    }
    // The arrow's tip in a look: the middle of its picture's foot, a point above it.
    static std::optional<std::pair<float, float>> tipOf(const Json& dump) {
        const auto arrows =
            visible(dump, [](const Json& n) { return pictureOf(n) == "arrow.png"; });
        if (arrows.size() != 1) return std::nullopt;
        const Json& r = arrows[0]["rect"];
        return std::make_pair(r["x"].get<float>() + r["width"].get<float>() / 2,
                              r["y"].get<float>() + r["height"].get<float>() - 1);
    }

    // The tutorial to its last machine tap, with `taps` for the clothing machine at the three
    // steps ("TIME X Y" lines, the machine's own picture when empty) and `extra` lines.
    std::string script(const std::vector<std::string>& taps, const std::string& extra) const {
        const RedPantsScreen screen = GetParam();
        auto tap = [&](std::size_t step, const char* onMachine) {
            return taps.empty() ? std::string(onMachine) + " tap " + screen.clothingMachine + "\n"
                                : taps[step] + "\n";
        };
        return std::string(
                   "4.5 tap-node play_button.png\n9 tap-node Design\n"
                   "12 tap-node ftab2.png\n15 tap-node Basic Rack\n18 tap ") +
               screen.floor + "\n21 tap " + screen.floor + "\n24 tap-node x_button_round.png\n" +
               tap(0, "28") + "31 tap-node catalog_item_bg.png\n" + tap(1, "35") +
               "38 tap-node Instant Sew\n" + tap(2, "42") + extra;
    }
};

TEST_P(TutorialFloorArrowScenarioTest, TheArrowsTipLandsOnTheMachinesCloudAndATapThereGoesOn) {
    const RedPantsScreen screen = GetParam();
    std::string looks;
    for (std::size_t step = 0; step < steps().size(); ++step) {
        for (int i = 0; i < kLooks; ++i) {
            looks += std::to_string(steps()[step].at + kLookEvery * i) + " dump " +
                     file("look" + std::to_string(step) + std::to_string(i) + ".json").string() +
                     "\n";
        }
    }
    ASSERT_EQ(run(43, script({}, looks), screen.device), 0);

    std::vector<std::string> taps;
    for (std::size_t step = 0; step < steps().size(); ++step) {
        const ArrowStep& s = steps()[step];
        SCOPED_TRACE(s.opens);
        // The look that finds the arrow lowest: the foot of its bob.
        int foot = -1;
        float lowest = -1, tipX = 0;
        Json atFoot;
        for (int i = 0; i < kLooks; ++i) {
            const Json dump = load("look" + std::to_string(step) + std::to_string(i) + ".json");
            const auto arrows =
                visible(dump, [](const Json& n) { return pictureOf(n) == "arrow.png"; });
            ASSERT_EQ(arrows.size(), 1u) << "the floor's arrow shows at " << s.at + kLookEvery * i;
            // At no point of its bob does the tip stand on another machine's cloud.
            const auto tip = tipOf(dump);
            ASSERT_TRUE(tip);
            EXPECT_FALSE(drawsAny(cloudParts(dump, s.cloud).others, tip->first, tip->second))
                << "at " << s.at + kLookEvery * i << " the arrow's tip (" << tip->first << ", "
                << tip->second << ") stands on another machine's cloud";
            const Json& r = arrows[0]["rect"];
            const float bottom = r["y"].get<float>() + r["height"].get<float>();
            if (bottom > lowest) {
                lowest = bottom;
                tipX = r["x"].get<float>() + r["width"].get<float>() / 2;
                foot = i;
                atFoot = dump;
            }
        }
        // The clothing machine's cloud at this step, and what it draws.
        std::vector<Json> clouds;
        collect(
            atFoot["scene"], [](const Json& n) { return n["kind"] == "MachineCloud"; }, clouds);
        std::vector<Json> drawn;
        for (const Json& cloud : clouds) {
            std::vector<Json> parts;
            collect(
                cloud,
                [](const Json& n) {
                    return n.value("visible", true) &&
                           (n["kind"] == "ProgressTimer" || n["kind"] == "ImageMenuItem");
                },
                parts);
            const bool ours = std::any_of(parts.begin(), parts.end(), [&](const Json& n) {
                return std::string(s.cloud).empty() ? n["kind"] == "ProgressTimer"
                                                    : pictureOf(n) == s.cloud;
            });
            if (ours) drawn = parts;
        }
        ASSERT_FALSE(drawn.empty()) << "the clothing machine's cloud shows";
        // The tip: the arrow's lowest drawn point, a point above its picture's foot.
        const float tipY = lowest - 1;
        const bool onCloud = std::any_of(drawn.begin(), drawn.end(), [&](const Json& n) {
            const Json& r = n["rect"];
            const float x = r["x"], y = r["y"];
            return tipX >= x && tipX <= x + r["width"].get<float>() && tipY >= y &&
                   tipY <= y + r["height"].get<float>();
        });
        EXPECT_TRUE(onCloud) << "the arrow's tip (" << tipX << ", " << tipY
                             << ") lies off the machine's cloud";
        taps.push_back(std::to_string(s.at + kLookEvery * foot) + " tap " + std::to_string(tipX) +
                       " " + std::to_string(tipY));
    }

    // A new player again, tapping at the arrow's tip at each step.
    std::filesystem::remove_all(file("data"));
    UserDefaults::resetStandard();
    std::string after;
    for (std::size_t step = 0; step < steps().size(); ++step) {
        after += std::to_string(steps()[step].at + 1.9) + " dump " +
                 file("after" + std::to_string(step) + ".json").string() + "\n";
    }
    run(43, script(taps, after), screen.device);
    for (std::size_t step = 0; step < steps().size(); ++step) {
        const std::string opens = steps()[step].opens;
        EXPECT_FALSE(visible(load("after" + std::to_string(step) + ".json"),
                             [&](const Json& n) { return n.value("text", "") == opens; })
                         .empty())
            << "the tap at the arrow's tip (" << taps[step] << ") opens nothing with \"" << opens
            << "\"";
    }
}

// The view dragged while the arrow points at the done machine's cloud, the row brought up under
// the top bar, which pushes the cloud down its column: the arrow follows its cloud. Over two of
// its bobs its tip lands on that cloud and never stands on another machine's.
TEST_P(TutorialFloorArrowScenarioTest, TheArrowFollowsItsCloudWhenTheViewIsDragged) {
    const RedPantsScreen screen = GetParam();
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(screen.clothingMachine, "%f %f", &x, &y), 2);
    const std::string drag = "40.2 drag " + std::to_string(x + 60) + " " + std::to_string(y) + " " +
                             std::to_string(x + 60) + " " + std::to_string(y * 0.45f) + " 0.4\n";
    std::string looks = "40.1 dump " + file("before.json").string() + "\n" + drag;
    for (int i = 0; i < kLooks; ++i) {
        looks += std::to_string(41 + kLookEvery * i) + " dump " +
                 file("look" + std::to_string(i) + ".json").string() + "\n";
    }
    ASSERT_EQ(run(43, script({}, looks), screen.device), 0);
    const std::string cloud = "pop-up-cloud-finished.png";
    const CloudParts before = cloudParts(load("before.json"), cloud);
    ASSERT_FALSE(before.ours.empty()) << "the done machine's cloud shows before the drag";
    float lowest = -1, tipX = 0;
    Json atFoot;
    for (int i = 0; i < kLooks; ++i) {
        const Json dump = load("look" + std::to_string(i) + ".json");
        const auto tip = tipOf(dump);
        ASSERT_TRUE(tip) << "the floor's arrow shows at look " << i;
        const CloudParts parts = cloudParts(dump, cloud);
        ASSERT_FALSE(parts.ours.empty()) << "the done machine's cloud shows at look " << i;
        EXPECT_NE(parts.ours.front()["rect"], before.ours.front()["rect"])
            << "the drag moved the cloud";
        EXPECT_FALSE(drawsAny(parts.others, tip->first, tip->second))
            << "look " << i << ": the arrow's tip (" << tip->first << ", " << tip->second
            << ") stands on another machine's cloud";
        if (tip->second > lowest) {
            lowest = tip->second;
            tipX = tip->first;
            atFoot = dump;
        }
    }
    EXPECT_TRUE(drawsAny(cloudParts(atFoot, cloud).ours, tipX, lowest))
        << "at the foot of its bob the arrow's tip (" << tipX << ", " << lowest
        << ") lies off the done machine's cloud";
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialFloorArrowScenarioTest,
                         ::testing::Values(RedPantsScreen{"phone", "242 219", "70 202"},
                                           RedPantsScreen{"retina", "242 219", "70 202"},
                                           RedPantsScreen{"tall", "280 230", "80 200"},
                                           RedPantsScreen{"pad", "500 520", "140 480"},
                                           RedPantsScreen{"pad-retina", "500 520", "140 480"}));

INSTANTIATE_TEST_SUITE_P(Screens, TutorialCloudScenarioTest, ::testing::Values("phone", "retina"));

INSTANTIATE_TEST_SUITE_P(Screens, TutorialArrowScenarioTest,
                         ::testing::Values(RedPantsScreen{"phone", "242 219", "70 202"},
                                           RedPantsScreen{"tall", "280 230", "80 200"},
                                           RedPantsScreen{"pad", "500 520", "140 480"}));

}  // namespace
}  // namespace boutique::test
