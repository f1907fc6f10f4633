// The show's model as a player dresses her, on the phone, the tall phone and the pad: every
// top, bottom and pair of shoes of the dressing stage put on in turn, page by page of its
// rows, then the model sent down the catwalk. Each piece is measured where it is drawn (the
// box of its visible pixels) against the body it dresses: a top covers her from the
// shoulders to the waist, a dress on down her legs, a bottom from the hips down, shoes at her
// feet, each about as wide as the part it dresses. A piece drawn at another size than her
// body (a small sheet's frame on a pad) sits around her middle instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "support/CatwalkPlacement.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

// The tops that are dresses, which reach down her legs: the Sequin Dress, the Evening Gown
// and the Kimono.
const std::set<int> kDresses = {10016, 10017, 10020};

struct Box {
    float x = 0, y = 0, width = 0, height = 0;  // script points, origin top left
    static Box of(const nlohmann::json& r) {
        return {r["x"].get<float>(), r["y"].get<float>(), r["width"].get<float>(),
                r["height"].get<float>()};
    }
    float middleX() const { return x + width / 2; }
};

// Where a piece lies on the body, as shares of the body's height from her soles (0) to the top
// of her head (1), and its width as a share of hers.
struct OnTheBody {
    float top, bottom, width, middle;  // middle: from her middle, as a share of her width
};

OnTheBody placeOn(const Box& body, const Box& piece) {
    const float soles = body.y + body.height;
    return {(soles - piece.y) / body.height, (soles - piece.y - piece.height) / body.height,
            piece.width / body.width, (piece.middleX() - body.middleX()) / body.width};
}

// What is wrong with where the piece lies on the body; empty when it dresses its part.
std::string misfitOf(const std::string& slot, int id, const OnTheBody& on) {
    std::ostringstream why;
    const auto want = [&](bool ok, const char* what) {
        if (!ok) why << " " << what << ";";
    };
    if (slot == "top") {
        want(on.top >= 0.55f && on.top <= 0.8f, "its top edge is not at her shoulders");
        if (kDresses.count(id)) {
            want(on.bottom <= 0.3f, "the dress does not reach down her legs");
        } else {
            want(on.bottom <= 0.45f, "it does not reach her waist");
        }
        want(on.width >= 0.75f, "it is narrower than her shoulders");
    } else if (slot == "bottom") {
        want(on.top >= 0.3f && on.top <= 0.5f, "its top edge is not at her hips");
        want(on.bottom <= 0.25f, "it does not reach down her legs");
        want(on.width >= 0.5f, "it is narrower than her hips");
    } else {
        want(on.bottom <= 0.05f, "they are not at her soles");
        want(on.top <= 0.15f, "they reach above her ankles");
        want(on.width >= 0.4f, "they are narrower than her feet");
    }
    want(on.middle >= -0.15f && on.middle <= 0.15f, "it is not across her middle");
    if (why.str().empty()) return "";
    std::ostringstream out;
    out << slot << " " << id << " (top " << on.top << ", bottom " << on.bottom << ", width "
        << on.width << ", off the middle " << on.middle << "):" << why.str();
    return out.str();
}

class DressedModelScenarioTest : public HeadlessScenario,
                                 public ::testing::WithParamInterface<const char*> {
protected:
    std::string device() const { return GetParam(); }

    // The store as the tutorial left it, the player at level 8 with a catwalk on the floor.
    void saveAStoreWithACatwalk() {
        ASSERT_EQ(playTheTutorial(), 0);
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(8);
        ASSERT_TRUE(placeCatwalkTowardsTheFront(*state)) << "no room for a catwalk";
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
        std::filesystem::copy(file("data"), file("kept"), std::filesystem::copy_options::recursive);
    }
    void restoreTheSave() {
        std::filesystem::remove_all(file("data"));
        std::filesystem::copy(file("kept"), file("data"), std::filesystem::copy_options::recursive);
    }

    // The start, the Show button and BEGIN: the dressing stage is open from 15 s on.
    static std::string openTheStage() {
        return "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n"
               "10 tap-node Show\n12 tap-node BEGIN\n";
    }

    static std::string shot(double at, const std::string& name, const std::string& device) {
        const char* folder = std::getenv("BOUTIQUE_MODEL_SHOTS");
        if (!folder) return "";
        std::ostringstream line;
        line << at << " screenshot " << folder << "/" << device << "-" << name << ".png\n";
        return line.str();
    }

    static std::string tapAt(double at, const Box& box) {
        std::ostringstream line;
        line << at << " tap " << box.middleX() << " " << box.y + box.height / 2 << "\n";
        return line.str();
    }
};

TEST_P(DressedModelScenarioTest, EveryPieceDressesThePartOfHerBodyItIsFor) {
    ASSERT_NO_FATAL_FAILURE(saveAStoreWithACatwalk());

    // The stage as it opens: its three rows of tiles (tops, bottoms, shoes) and their
    // arrows to the next page.
    ASSERT_EQ(run(16, openTheStage() + "15 dump " + file("stage.json").string() + "\n", device()),
              0);
    const Json stage = load("stage.json");
    auto stages = find(stage, "FashionShowSelectMenu");
    ASSERT_EQ(stages.size(), 1u) << "the dressing stage is open";
    std::vector<std::vector<Box>> rows;
    std::vector<Json> grids;
    collect(
        stages[0], [](const Json& n) { return n["kind"] == "SlidingMenuGrid"; }, grids);
    ASSERT_EQ(grids.size(), 3u);
    for (const auto& grid : grids) {
        std::vector<Box> tiles;
        for (const auto& tile : grid["children"]) {
            tiles.push_back(Box::of(tile["rect"]));
            // Where the piece's picture stands in its tile, by what it draws, is held by the
            // stage's own test (FashionShowStagesTest): its frame may hold empty room.
            int pictures = 0;
            for (const auto& child : tile["children"]) {
                if (child.value("picture", "").starts_with("tile")) continue;  // tile, tick
                ++pictures;
            }
            EXPECT_EQ(pictures, 1) << "a tile shows its piece";
        }
        std::sort(tiles.begin(), tiles.end(), [](const Box& a, const Box& b) { return a.x < b.x; });
        ASSERT_GE(tiles.size(), 3u);
        rows.push_back(tiles);
    }
    std::map<int, Box> arrows;
    for (const auto& arrow : visible(
             stage, [](const Json& n) { return n.value("picture", "").starts_with("strelica"); }))
        arrows[arrow["tag"].get<int>()] = Box::of(arrow["rect"]);

    // Every piece put on, three of each row at a time (the page that shows), then the next
    // page of each row that has one; then Next, and the model on the catwalk.
    restoreTheSave();
    std::string script = openTheStage();
    double at = 16;
    std::size_t pages = 0;
    for (const auto& row : rows) pages = std::max(pages, (row.size() + 2) / 3);
    std::vector<std::string> rounds;
    for (std::size_t page = 0; page < pages; ++page) {
        for (std::size_t column = 0; column < 3; ++column) {
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (page * 3 + column >= rows[r].size()) continue;
                script += tapAt(at, rows[r][column]);
                at += 0.1;
            }
            at += 0.7;  // past the piece's fade
            const std::string name = "page" + std::to_string(page) + "-" + std::to_string(column);
            script += std::to_string(at) + " dressed " + file(name + ".json").string() + "\n" +
                      shot(at, name, device());
            rounds.push_back(name);
            at += 0.2;
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if ((page + 1) * 3 >= rows[r].size()) continue;
            ASSERT_TRUE(arrows.count(int(r) * 2 + 2)) << "row " << r << " has a next page";
            script += tapAt(at, arrows[int(r) * 2 + 2]);
            at += 0.1;
        }
        at += 1;  // the rows slide to their next page
    }
    ASSERT_LT(at, 70) << "the stage's clock runs out at 73 s";
    script += std::to_string(at) + " tap-node Next\n";
    std::vector<std::string> catwalk;
    for (double after : {6.0, 9.0, 12.0}) {
        const std::string name = "catwalk-" + std::to_string(int(after));
        script += std::to_string(at + after) + " dressed " + file(name + ".json").string() + "\n" +
                  shot(at + after, name, device());
        catwalk.push_back(name);
    }
    ASSERT_EQ(run(at + 13, script, device()), 0);

    std::map<std::string, std::set<int>> worn;
    std::string misfits;
    auto measure = [&](const std::string& name) {
        const Json models = load(name + ".json");
        for (const auto& model : models) {
            const Box body = Box::of(model["body"]);
            EXPECT_GT(body.height, 0) << name << ": her body is drawn";
            for (const auto& piece : model["pieces"]) {
                const std::string slot = piece["slot"];
                const int id = piece["id"];
                worn[slot].insert(id);
                const std::string misfit =
                    misfitOf(slot, id, placeOn(body, Box::of(piece["drawn"])));
                if (!misfit.empty()) misfits += "  " + name + ": " + misfit + "\n";
            }
        }
        return models.size();
    };
    for (const auto& name : rounds) EXPECT_EQ(measure(name), 1u) << name << ": one model";
    std::size_t onTheCatwalk = 0;
    for (const auto& name : catwalk) onTheCatwalk += measure(name);
    EXPECT_GE(onTheCatwalk, 1u) << "the model walks the catwalk";
    EXPECT_EQ(misfits, "") << "pieces that do not dress their part on the " << device();
    // Every piece of every row was worn and measured.
    EXPECT_EQ(worn["top"].size(), rows[0].size());
    EXPECT_EQ(worn["bottom"].size(), rows[1].size());
    EXPECT_EQ(worn["shoes"].size(), rows[2].size());
}

INSTANTIATE_TEST_SUITE_P(Devices, DressedModelScenarioTest,
                         ::testing::Values("phone", "tall", "pad"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace boutique::test
