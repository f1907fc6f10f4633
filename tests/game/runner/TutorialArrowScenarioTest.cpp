// The first-run tutorial's arrow at the Red Pants card, as a new player meets it on each
// device: the clothing machine's menu open, the arrow bobbing on the card, and the card's name
// readable over the whole of the bob. And the machine's cloud the floor's arrow points at: a
// tap on it goes on with the tutorial as a tap on the machine does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
#include "game/runner/LabelContrast.h"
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
// reaches the top of what the machine's cloud draws, the arrow lies over no other machine's
// cloud, and a newcomer's tap at the arrow goes on as a tap on the machine does, on every
// screen.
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
    // What the clouds draw in a look (their pictures, bars with their frames, and stems): the
    // clothing machine's, marked by `cloud` (its picture; empty: its bar alone), and every
    // other machine's.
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
                           (n["kind"] == "ProgressTimer" || n["kind"] == "ImageMenuItem" ||
                            (n["kind"] == "Sprite" && n.contains("picture")));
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
    // The screen points of the pixels a picture node draws (the middle of each pixel whose
    // alpha is not nil, its picture spread over its rectangle).
    static std::vector<std::pair<float, float>> drawnPoints(const Json& n) {
        std::vector<std::pair<float, float>> out;
        const auto picture = pixelsOf(n.value("picture", ""));
        if (!picture || picture->width() <= 0 || picture->height() <= 0) return out;
        const Json& r = n["rect"];
        const float left = r["x"], top = r["y"], width = r["width"], height = r["height"];
        const float across = width / float(picture->width());
        const float down = height / float(picture->height());
        for (int py = 0; py < picture->height(); ++py) {
            for (int px = 0; px < picture->width(); ++px) {
                const std::uint8_t* rgba =
                    picture->bytes() + (static_cast<std::size_t>(py) * picture->width() + px) * 4;
                if (rgba[3] > 0)
                    out.emplace_back(left + (float(px) + 0.5f) * across,
                                     top + (float(py) + 0.5f) * down);
            }
        }
        return out;
    }
    // The floor's arrow in a look, when exactly one shows.
    static std::optional<Json> arrowIn(const Json& dump) {
        const auto arrows =
            visible(dump, [](const Json& n) { return pictureOf(n) == "arrow.png"; });
        if (arrows.size() != 1) return std::nullopt;
        return arrows[0];
    }
    // The arrow's tip: the middle of the lowest row of pixels it draws, at that row's foot.
    struct Tip {
        float x, y;
    };
    static std::optional<Tip> tipOf(const Json& arrow) {
        const auto points = drawnPoints(arrow);
        if (points.empty()) return std::nullopt;
        const float row = std::max_element(points.begin(), points.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                          })->second;
        float low = 1e9f, high = -1e9f;
        for (const auto& [x, y] : points) {
            if (y != row) continue;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        const float pixel = arrow["rect"]["height"].get<float>() /
                            float(pixelsOf(arrow.value("picture", ""))->height());
        return Tip{(low + high) / 2, row + pixel / 2};
    }
    // The drawn pixel of the arrow that lies on one of `parts`, if any.
    static std::optional<std::pair<float, float>> arrowOn(const Json& arrow,
                                                          const std::vector<Json>& parts) {
        for (const auto& [x, y] : drawnPoints(arrow)) {
            if (drawsAny(parts, x, y)) return std::make_pair(x, y);
        }
        return std::nullopt;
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

TEST_P(TutorialFloorArrowScenarioTest, TheArrowsTipReachesTheMachinesCloudAndATapThereGoesOn) {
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

    // Where a newcomer taps at each step, in three tutorials: at the arrow's tip, a little under
    // it, and on the middle of the arrow, where it stands at the foot of its bob.
    std::vector<std::string> atTip, underTip, onMiddle;
    for (std::size_t step = 0; step < steps().size(); ++step) {
        const ArrowStep& s = steps()[step];
        SCOPED_TRACE(s.opens);
        // The look that finds the arrow lowest: the foot of its bob.
        int foot = -1;
        Tip lowest{0, -1};
        Json atFoot, arrowAtFoot;
        for (int i = 0; i < kLooks; ++i) {
            const double at = s.at + kLookEvery * i;
            const Json dump = load("look" + std::to_string(step) + std::to_string(i) + ".json");
            const auto arrow = arrowIn(dump);
            ASSERT_TRUE(arrow) << "the floor's arrow shows at " << at;
            const auto tip = tipOf(*arrow);
            ASSERT_TRUE(tip) << "the arrow draws at " << at;
            // At no point of its bob does the arrow lie over another machine's cloud.
            if (const auto on = arrowOn(*arrow, cloudParts(dump, s.cloud).others))
                ADD_FAILURE() << "at " << at << " the arrow draws at (" << on->first << ", "
                              << on->second << ") over another machine's cloud";
            if (tip->y > lowest.y) {
                lowest = *tip;
                foot = i;
                atFoot = dump;
                arrowAtFoot = *arrow;
            }
        }
        // At the foot the tip reaches what the machine's cloud draws at this step (its picture,
        // else its bar): it draws a point under the tip, in the tip's column.
        const CloudParts parts = cloudParts(atFoot, s.cloud);
        ASSERT_FALSE(parts.ours.empty()) << "the clothing machine's cloud shows";
        EXPECT_TRUE(drawsAny(parts.ours, lowest.x, lowest.y + 1))
            << "the arrow's tip (" << lowest.x << ", " << lowest.y
            << ") stops short of the machine's cloud";
        const Json& r = arrowAtFoot["rect"];
        const std::string when = std::to_string(s.at + kLookEvery * foot) + " tap ";
        atTip.push_back(when + std::to_string(lowest.x) + " " + std::to_string(lowest.y - 0.5f));
        underTip.push_back(when + std::to_string(lowest.x) + " " + std::to_string(lowest.y + 4));
        onMiddle.push_back(when +
                           std::to_string(r["x"].get<float>() + r["width"].get<float>() / 2) + " " +
                           std::to_string(r["y"].get<float>() + r["height"].get<float>() / 2));
    }

    // A new player again at each of the three, tapping there at each step.
    for (const auto& [where, taps] :
         {std::make_pair("at the tip", atTip), std::make_pair("under the tip", underTip),
          std::make_pair("on the arrow's middle", onMiddle)}) {
        SCOPED_TRACE(where);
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
                << "the tap (" << taps[step] << ") opens nothing with \"" << opens << "\"";
        }
    }
}

// The machine's clothes done, the arrow bobs over its cloud, whose word READY lies across the
// cloud's upper body: at every look of two bobs, the word's letters show whole, clear of the
// arrow, as the frame draws them.
TEST_P(TutorialFloorArrowScenarioTest, TheWordReadyShowsClearOfTheArrowAtEveryLookOfItsBob) {
    const RedPantsScreen screen = GetParam();
    const double from = steps().back().at;
    std::string looks;
    for (int i = 0; i < kLooks; ++i) {
        const std::string at = std::to_string(from + kLookEvery * i);
        looks += at + " dump " + file("look" + std::to_string(i) + ".json").string() + "\n" + at +
                 " contrast " + file("words" + std::to_string(i) + ".json").string() + "\n";
    }
    ASSERT_EQ(run(43, script({}, looks), screen.device), 0);
    float highest = 1e9f, lowest = -1e9f;  // the arrow's tip over the looks
    for (int i = 0; i < kLooks; ++i) {
        const double at = from + kLookEvery * i;
        SCOPED_TRACE(at);
        const Json dump = load("look" + std::to_string(i) + ".json");
        const auto arrow = arrowIn(dump);
        ASSERT_TRUE(arrow) << "the floor's arrow shows";
        const auto words =
            visible(dump, [](const Json& n) { return n.value("text", "") == "READY"; });
        ASSERT_EQ(words.size(), 1u) << "the done cloud shows its word";
        // The word's box (its line of letters) and the pixels the arrow draws.
        const Json& w = words[0]["rect"];
        const float left = w["x"], top = w["y"];
        const float right = left + w["width"].get<float>(), bottom = top + w["height"].get<float>();
        const auto tip = tipOf(*arrow);
        ASSERT_TRUE(tip) << "the arrow draws";
        highest = std::min(highest, tip->y);
        lowest = std::max(lowest, tip->y);
        for (const auto& [x, y] : drawnPoints(*arrow)) {
            if (x >= left && x <= right && y >= top && y <= bottom) {
                ADD_FAILURE() << "the arrow draws at (" << x << ", " << y
                              << ") on the word's letters " << w.dump();
                break;
            }
        }
        // As the frame shows it: every letter's ink, none covered or touched by the arrow.
        const Json measures = load("words" + std::to_string(i) + ".json");
        const Json* ready = nullptr;
        for (const auto& m : measures) {
            if (m["text"] == "READY") ready = &m;
        }
        ASSERT_TRUE(ready) << "the frame shows READY";
        EXPECT_GE((*ready)["inkPixels"].get<int>(), LabelContrast::kFewestPixels);
        EXPECT_EQ((*ready)["coveredBy"].get<std::string>().find("arrow"), std::string::npos)
            << (*ready)["coveredPixels"] << " of READY's pixels lie under "
            << (*ready)["coveredBy"];
        EXPECT_EQ((*ready)["touchedBy"].get<std::string>().find("arrow"), std::string::npos)
            << (*ready)["touchingPixels"] << " of READY's pixels touch " << (*ready)["touchedBy"];
    }
    // The looks caught the arrow at the foot and the top of its bob.
    EXPECT_GT(lowest - highest, 4.0f) << "the arrow stood still over the looks";
}

// The view dragged while the arrow points at the done machine's cloud, the row brought up under
// the top bar, which pushes the cloud down its column: the arrow follows its cloud. Over two of
// its bobs it lies over no other machine's cloud, and at its foot its tip reaches its own.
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
    // Then a pinch in about where the drag let go, looked at as it goes and after.
    looks += "43 pinch " + std::to_string(x + 60) + " " + std::to_string(y * 0.45f) + " 1.3\n";
    for (int i = 0; i < kLooks / 2; ++i) {
        looks += std::to_string(43 + 0.05 * i) + " dump " +
                 file("pinched" + std::to_string(i) + ".json").string() + "\n";
    }
    ASSERT_EQ(run(44, script({}, looks), screen.device), 0);
    const std::string cloud = "pop-up-cloud-finished.png";
    const CloudParts before = cloudParts(load("before.json"), cloud);
    ASSERT_FALSE(before.ours.empty()) << "the done machine's cloud shows before the drag";
    Tip lowest{0, -1};
    Json atFoot;
    for (int i = 0; i < kLooks; ++i) {
        const Json dump = load("look" + std::to_string(i) + ".json");
        const auto arrow = arrowIn(dump);
        ASSERT_TRUE(arrow) << "the floor's arrow shows at look " << i;
        const auto tip = tipOf(*arrow);
        ASSERT_TRUE(tip) << "the arrow draws at look " << i;
        const CloudParts parts = cloudParts(dump, cloud);
        ASSERT_FALSE(parts.ours.empty()) << "the done machine's cloud shows at look " << i;
        EXPECT_NE(parts.ours.front()["rect"], before.ours.front()["rect"])
            << "the drag moved the cloud";
        if (const auto on = arrowOn(*arrow, parts.others))
            ADD_FAILURE() << "look " << i << ": the arrow draws at (" << on->first << ", "
                          << on->second << ") over another machine's cloud";
        if (tip->y > lowest.y) {
            lowest = *tip;
            atFoot = dump;
        }
    }
    EXPECT_TRUE(drawsAny(cloudParts(atFoot, cloud).ours, lowest.x, lowest.y + 1))
        << "at the foot of its bob the arrow's tip (" << lowest.x << ", " << lowest.y
        << ") stops short of the done machine's cloud";

    // Over the drag and the pinch the arrow keeps its column across its cloud: its tip stands
    // as far from the cloud's middle, for the cloud's width, at every look, give or take a
    // point and what the cloud's pulse scales (the cloud grows with the zoom where its size is
    // capped, and the arrow's column with it).
    std::optional<float> first;
    auto keepsItsColumn = [&](const std::string& name) {
        const Json dump = load(name);
        const auto arrow = arrowIn(dump);
        ASSERT_TRUE(arrow) << "the floor's arrow shows in " << name;
        const auto tip = tipOf(*arrow);
        ASSERT_TRUE(tip) << "the arrow draws in " << name;
        const CloudParts parts = cloudParts(dump, cloud);
        ASSERT_FALSE(parts.ours.empty()) << "the done machine's cloud shows in " << name;
        const Json& r = parts.ours.front()["rect"];
        const float width = r["width"];
        ASSERT_GT(width, 0) << name;
        const float across = (tip->x - (r["x"].get<float>() + width / 2)) / width;
        if (!first) first = across;
        EXPECT_NEAR(across, *first, 1 / width + 0.25f * std::fabs(*first))
            << name << ": the arrow moved across its cloud";
    };
    for (int i = 0; i < kLooks; ++i) keepsItsColumn("look" + std::to_string(i) + ".json");
    for (int i = 0; i < kLooks / 2; ++i) keepsItsColumn("pinched" + std::to_string(i) + ".json");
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
