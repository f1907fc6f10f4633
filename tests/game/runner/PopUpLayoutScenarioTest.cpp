// Pop-ups a newcomer meets soon after the tutorial, opened as a player opens them on each
// device: the words of the show's award box and of the quest-complete pop-up stand across
// their panel's middle, and the expansion pop-up's prices stand beside the coin and the gem
// their buttons' pictures bear. And parts of later screens: the catwalk's shop card hangs its
// lights as the floor does, the map's coins and gems read as tall as over the store, and the
// coin list's note and sale discounts stand on their plates' middles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/runner/LabelContrast.h"
#include "support/CatwalkPlacement.h"
#include "support/DeviceTestNames.h"
#include "support/HeadlessScenario.h"
#include "support/ScreenLayoutChecks.h"

namespace boutique::test {
namespace {

// Opened from a start past the tutorial once the day's bonus is collected (at 8 s).
constexpr const char* kStart = "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n";

class PopUpLayoutScenario : public HeadlessScenario,
                            public ::testing::WithParamInterface<const char*> {
protected:
    struct Box {
        float left, top, right, bottom;
        float middle() const { return (left + right) / 2; }
        float width() const { return right - left; }
    };
    static Box boxOf(const Json& r) {
        const float x = r["x"], y = r["y"];
        return {x, y, x + r["width"].get<float>(), y + r["height"].get<float>()};
    }
    static std::string pictureOf(const Json& n) { return n.value("picture", std::string()); }

    // The lines that open the shop's tab `tab` from `at`, its strip dragged along until the
    // tab shows (the screen sweep's way); the time of the tab's tap.
    std::string openShopTab(double at, int tab, double& tapped) const {
        const std::string device = GetParam();
        const bool pad = device.starts_with("pad");
        const double width = device == "tall" ? 568 : pad ? 1024 : 480;
        const double pitch = pad ? 181 : 85;
        const double stripY = pad ? 730 : 301;
        const double offset = std::max(0.0, (tab + 0.5) * pitch - width / 2);
        const int drags = int(std::ceil(offset / (0.6 * width)));
        std::string lines;
        for (int i = 0; i < drags; ++i, at += 0.7) {
            const double from = 0.8 * width;
            lines += std::to_string(at) + " drag " + std::to_string(from) + " " +
                     std::to_string(stripY) + " " + std::to_string(from - offset / drags) + " " +
                     std::to_string(stripY) + " 0.5\n";
        }
        tapped = at + 0.3;
        return lines + std::to_string(tapped) + " tap-node ftab" + std::to_string(tab) + ".png\n";
    }

    // Plays `lines` after the start, then dumps the screen, measures its labels and takes its
    // picture; the dump, the measures and the picture's file.
    void open(const std::string& lines, double at) {
        const std::string t = std::to_string(at);
        ASSERT_EQ(run(at + 1,
                      std::string(kStart) + lines + t + " dump " + file("dump.json").string() +
                          "\n" + t + " contrast " + file("contrast.json").string() + "\n" + t +
                          " screenshot " + file("shot.png").string() + "\n",
                      GetParam()),
                  0);
    }
    // The text box of the label showing `text`, as the frame draws it.
    ::testing::AssertionResult textBox(const std::string& text, Box& box) {
        for (const auto& m : load("contrast.json")) {
            if (m["text"] == text && m["inkPixels"].get<int>() > 0) {
                box = boxOf(m["textBox"]);
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "\"" << text << "\" does not show";
    }
    // The first visible node of the dump for which `pick` holds.
    ::testing::AssertionResult node(const std::function<bool(const Json&)>& pick, Json& found) {
        const auto all = visible(load("dump.json"), pick);
        if (all.empty()) return ::testing::AssertionFailure() << "not shown";
        found = all.front();
        return ::testing::AssertionSuccess();
    }
    // `text` stands across the middle of the panel `panel` (a picture's name).
    void expectCentredOn(const std::string& text, const std::string& panel) {
        SCOPED_TRACE(text);
        Box words{}, plate{};
        ASSERT_TRUE(textBox(text, words));
        Json found;
        ASSERT_TRUE(node([&](const Json& n) { return pictureOf(n).starts_with(panel); }, found));
        plate = boxOf(found["rect"]);
        EXPECT_LE(std::abs(words.middle() - plate.middle()), 0.02f * plate.width())
            << "the words' middle " << words.middle() << ", the panel's " << plate.middle();
    }
};

TEST_P(PopUpLayoutScenario, AwardQuestAndExpansionPopUpsLayTheirWordsAndPrices) {
    // The tutorial as a new player taps it on this screen: the floor's points where its store
    // view shows the rack's place, the clothing machine and the rack again.
    const bool pad = std::string(GetParam()) == "pad";
    const std::string rack = pad ? "517 525" : "242 219", machine = pad ? "115 486" : "70 202",
                      rackAgain = pad ? "543 467" : "253 194";
    ASSERT_EQ(run(60,
                  "4.5 tap-node play_button.png\n9 tap-node Design\n12 tap-node ftab2.png\n"
                  "15 tap-node item_bg_unlocked.png\n18 tap " +
                      rack + "\n21 tap " + rack + "\n24 tap-node x_button_round.png\n28 tap " +
                      machine + "\n31 tap-node catalog_item_bg.png\n35 tap " + machine +
                      "\n38 tap-node Instant Sew\n42 tap " + machine +
                      "\n45 tap-node Place in Store\n49 tap " + rackAgain +
                      "\n53 tap-node x_button_round.png\n",
                  GetParam()),
              0);
    keepTheSave();

    // The first quest, done in the tutorial: its reward pop-up.
    open("10 tap-node quest_button_0.png\n", 13);
    expectCentredOn("Well done! Collect your reward.", "quest_completed_bg");

    // The next expansion, bought from the shop's Expand tab. Each price stands left of the
    // seat at its button's right end, where the button's picture bears its coin or gem: the
    // seat holds the icon's dark outline.
    restoreTheSave();
    double tapped = 0;
    const std::string tab = openShopTab(13, 14, tapped);
    open("10 tap-node Design\n" + tab + std::to_string(tapped + 3) + " tap-node Expand to 8x10\n",
         tapped + 6);
    auto shot = Texture::fromFile(file("shot.png"));
    ASSERT_TRUE(shot);
    Json scene;
    ASSERT_TRUE(node([](const Json& n) { return n["kind"] == "GameScene"; }, scene));
    const float scale = float(shot->getPixelsWide()) / boxOf(scene["rect"]).width();
    for (const auto& [button, caption] :
         {std::pair<std::string, std::string>{"expand_btn_coin_small", "Expand "},
          std::pair<std::string, std::string>{"instant_expand_btn", "Instant expand "}}) {
        SCOPED_TRACE(button);
        Json found;
        ASSERT_TRUE(node(
            [&, picture = button](const Json& n) {
                return n["kind"] == "ImageMenuItem" && pictureOf(n).starts_with(picture);
            },
            found));
        const Box face = boxOf(found["rect"]);
        const float high = face.bottom - face.top;
        const Box seat{face.right - high, face.top, face.right, face.bottom};
        Box words{};
        std::string shown;
        for (const auto& m : load("contrast.json")) {
            if (m["text"].get<std::string>().starts_with(caption)) shown = m["text"];
        }
        ASSERT_TRUE(textBox(shown, words)) << caption;
        EXPECT_LE(words.right, seat.left) << shown << " runs into the icon's seat";
        EXPECT_GE(words.left, face.left);
        // The seat's pixels that are not the button's face: the icon's outline and shine.
        const Color4B plain = shot->pixelAt(int((face.left + 0.25f * high) * scale),
                                            int((face.top + 0.5f * high) * scale));
        int drawn = 0;
        for (int y = int((seat.top + 0.2f * high) * scale);
             y < int((seat.bottom - 0.2f * high) * scale); ++y) {
            for (int x = int((seat.left + 0.15f * high) * scale);
                 x < int((seat.right - 0.15f * high) * scale); ++x) {
                const Color4B c = shot->pixelAt(x, y);
                if (std::abs(c.r - plain.r) + std::abs(c.g - plain.g) + std::abs(c.b - plain.b) >
                    60)
                    ++drawn;
            }
        }
        EXPECT_GE(drawn, int(high * scale)) << "no icon in the seat";
    }

    // The show's award box, the show held from a catwalk at level 8.
    restoreTheSave();
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(8);
        ASSERT_TRUE(placeCatwalkTowardsTheFront(*state));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }
    open("10 tap-node Show\n12 tap-node BEGIN\n14 tap-node Next\n31 wait-idle\n", 34);
    expectCentredOn("CONGRATULATIONS!", "screen-obavjest-o-nagradi");
}

INSTANTIATE_TEST_SUITE_P(Devices, PopUpLayoutScenario, ::testing::Values("phone", "pad"));

// Parts of screens drawn out of their place or size on some device, looked at on every device
// from a start past the tutorial.
class ScreenPartsScenario : public PopUpLayoutScenario {
protected:
    void SetUp() override {
        ASSERT_EQ(playTheTutorial(), 0);
        keepTheSave();
    }
    // Plays `lines` from the kept save, first changed by `change`, and looks at the screen at
    // `at` as open() does (with BOUTIQUE_SWEEP_SHOTS set, its picture is kept there).
    void look(const std::string& name, const std::string& lines, double at,
              const std::function<void(GameState&)>& change = nullptr) {
        restoreTheSave();
        if (change) {
            auto state = openTheSave();
            ASSERT_TRUE(state);
            change(*state);
            ASSERT_TRUE(GameStateBase::saveState(*state));
            world.reset();
        }
        open(lines, at);
        if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS"))
            std::filesystem::copy_file(
                file("shot.png"),
                std::filesystem::path(shots) / (std::string(GetParam()) + "-" + name + ".png"),
                std::filesystem::copy_options::overwrite_existing);
    }
    // Where `part` lies in `whole`: its left and bottom edges from the whole's, and its width,
    // in the whole's widths and heights.
    static std::vector<float> placeIn(const Box& part, const Box& whole) {
        return {(part.left - whole.left) / whole.width(),
                (part.bottom - whole.bottom) / (whole.bottom - whole.top),
                part.width() / whole.width()};
    }
};

TEST_P(ScreenPartsScenario, TheCatwalksCardHangsItsLightsAsTheFloorHangsThem) {
    double tapped = 0;
    const std::string tab = openShopTab(12, 7, tapped);
    look("catwalk-card", "10 tap-node Design\n" + tab, tapped + 2, [](GameState& state) {
        state.setPlayerLevel(8);
        ASSERT_TRUE(placeCatwalkTowardsTheFront(state));
    });
    const auto isRig = [](const Json& n) { return pictureOf(n) == "piste_gornja_svjetla.png"; };
    // The floor's catwalk: its picture (the widest of its own pictures) and its light rig.
    Json catwalk;
    ASSERT_TRUE(node([](const Json& n) { return n["kind"] == "Catwalk"; }, catwalk));
    std::vector<float> onTheFloor;
    Box picture{}, rig{};
    bool rigged = false;
    for (const Json& child : catwalk["children"]) {
        if (!child.value("visible", true) || pictureOf(child) == "light.png") continue;
        if (isRig(child)) {
            rig = boxOf(child["rect"]);
            rigged = true;
        } else if (boxOf(child["rect"]).width() > picture.width()) {
            picture = boxOf(child["rect"]);
        }
    }
    ASSERT_TRUE(rigged && picture.width() > 0) << "the floor's catwalk shows its picture and rig";
    onTheFloor = placeIn(rig, picture);
    // The cards: each thumbnail carries its rig.
    std::vector<Json> thumbnails;
    collect(
        load("dump.json")["scene"],
        [&](const Json& n) {
            return n["kind"] == "Sprite" && std::any_of(n["children"].begin(), n["children"].end(),
                                                        [&](const Json& c) { return isRig(c); });
        },
        thumbnails);
    ASSERT_FALSE(thumbnails.empty()) << "no catwalk card shows";
    for (const Json& thumbnail : thumbnails) {
        for (const Json& child : thumbnail["children"]) {
            if (!isRig(child)) continue;
            const auto onTheCard = placeIn(boxOf(child["rect"]), boxOf(thumbnail["rect"]));
            for (std::size_t i = 0; i < onTheCard.size(); ++i) {
                EXPECT_NEAR(onTheCard[i], onTheFloor[i], 0.03f)
                    << "the card's rig " << child["rect"].dump() << " on its catwalk "
                    << thumbnail["rect"].dump() << " (left, foot, width " << i << ")";
            }
        }
    }
}

TEST_P(ScreenPartsScenario, TheMapsCoinsAndGemsReadAsTallAsOverTheStore) {
    look("city",
         std::string("10 dump ") + file("store.json").string() + "\n10 contrast " +
             file("store-measures.json").string() + "\n11 tap-node town_button.png\n",
         14);
    // The numbers' letters as drawn: their height on the map against the store view's.
    const auto heightOn = [&](const std::string& dump, const std::string& measures, int bar,
                              float& height) {
        std::vector<Json> bars, numbers;
        collect(
            load(dump)["scene"], [&](const Json& n) { return n["tag"] == bar; }, bars);
        if (!bars.empty())
            collect(
                bars.front(), [](const Json& n) { return n.contains("text") && n["text"] != ""; },
                numbers);
        if (numbers.empty()) return ::testing::AssertionFailure() << "the bar shows no number";
        const Json read = load(measures);
        const Json* m = layout::measureOf(read, numbers.front());
        if (!m || (*m)["inkPixels"].get<int>() < LabelContrast::kFewestPixels)
            return ::testing::AssertionFailure() << numbers.front()["text"] << " shows no text";
        EXPECT_GE((*m)["contrast"].get<double>(), LabelContrast::kReadable) << (*m)["text"];
        height = (*m)["textBox"]["height"];
        return ::testing::AssertionSuccess();
    };
    for (const auto& [bar, name] : {std::pair<int, const char*>{601, "coins"}, {602, "gems"}}) {
        SCOPED_TRACE(name);
        float store = 0, city = 0;
        ASSERT_TRUE(heightOn("store.json", "store-measures.json", bar, store));
        ASSERT_TRUE(heightOn("dump.json", "contrast.json", bar, city));
        // The map draws its bars a little smaller: no row of the numbers is lost with them.
        EXPECT_GE(city, 0.85f * store)
            << "letters " << city << " high on the map, " << store << " over the store";
    }
}

TEST_P(ScreenPartsScenario, TheCoinListsNoteAndSaleDiscountsStandOnTheirPlatesMiddles) {
    // A sale runs from level 12 for a player who never paid; the note shows on the first list.
    look("coin-sale", "10 tap-node coins_bar.png\n", 13,
         [](GameState& state) { state.setPlayerLevel(12); });
    const Json measures = load("contrast.json");
    expectCentredOn("Buying any package of coins disables ads.", "inapp_note_bg");
    // Each discount inside the white middle of its seal: a circle of 12 of the seal's 34
    // points about (17, 17), its outline included; and drawn at nine tenths of its font's size
    // or more: shrunk into a smaller middle its letters stood four pixels tall on the phone.
    std::vector<Json> seals;
    collect(
        load("dump.json")["scene"],
        [](const Json& n) {
            return pictureOf(n).starts_with("30_icon") || pictureOf(n).starts_with("40_icon");
        },
        seals);
    ASSERT_EQ(seals.size(), 5u) << "the five larger packs wear a discount";
    for (const Json& seal : seals) {
        const Box round = boxOf(seal["rect"]);
        const float radius = round.width() * 12 / 34;
        const float middleX = round.left + round.width() / 2;
        const float middleY = round.top + (round.bottom - round.top) / 2;
        std::vector<Json> labels;
        collect(
            seal, [](const Json& n) { return n.contains("text"); }, labels);
        ASSERT_EQ(labels.size(), 1u);
        const Json* m = layout::measureOf(measures, labels[0]);
        ASSERT_TRUE(m && (*m)["inkPixels"].get<int>() >= LabelContrast::kFewestPixels)
            << labels[0]["text"] << " shows no text";
        EXPECT_GE((*m)["contrast"].get<double>(), LabelContrast::kReadable);
        EXPECT_GE((*m)["points"].get<float>(), 0.9f * (*m)["asked"].get<float>())
            << (*m)["text"] << " is drawn at " << (*m)["points"] << " pt of its font's "
            << (*m)["asked"];
        const Box words = boxOf((*m)["textBox"]);
        for (const float x : {words.left, words.right}) {
            for (const float y : {words.top, words.bottom}) {
                EXPECT_LE(std::hypot(x - middleX, y - middleY), radius)
                    << (*m)["text"] << " " << (*m)["textBox"].dump() << " runs onto the rim of "
                    << seal["rect"].dump();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenPartsScenario,
                         ::testing::Values("phone", "retina", "tall", "pad", "pad-retina"),
                         deviceTestName);

}  // namespace
}  // namespace boutique::test
