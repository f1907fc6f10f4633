// A gem pack bought as a player buys it, headless against the stand-in store: past the
// tutorial, the gem bar opens the gem list, a pack is pressed, the gems show once; the game
// started again shows the same gems, credited once.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/commerce/PackTables.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

class PurchaseScenarioTest : public HeadlessScenario {
protected:
    // The number on the HUD's gem bar (tag 602), -1 when none shows.
    static int gemsOnTheHud(const Json& dump) {
        std::vector<Json> bars;
        collect(
            dump["scene"], [](const Json& n) { return n["tag"] == 602; }, bars);
        if (bars.empty()) return -1;
        std::vector<Json> labels;
        collect(
            bars[0], [](const Json& n) { return n.contains("text"); }, labels);
        for (const auto& label : labels) {
            std::string text = label["text"];
            std::erase(text, ',');
            if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                return std::stoi(text);
        }
        return -1;
    }
    static bool shows(const Json& dump, const std::string& kind) {
        return !find(dump, kind).empty();
    }
};

TEST_F(PurchaseScenarioTest, APackBoughtShowsItsGemsOnceAndStillOnceAfterARestart) {
    standInStore = true;
    ASSERT_EQ(playTheTutorial("58 dump before.json\n"
                              "59 tap-node gems_bar.png\n"
                              "62 dump list.json\n"
                              "62.5 tap-node Get Gems\n"
                              "66 dump after.json\n",
                              70),
              0);
    const int before = gemsOnTheHud(load("before.json"));
    ASSERT_GE(before, 0);
    EXPECT_TRUE(shows(load("list.json"), "PurchaseList")) << "the gem bar opened the gem list";
    const int after = gemsOnTheHud(load("after.json"));
    std::vector<int> amounts;
    for (const auto& row : packs::rowsAsBuilt(PackKind::Gems)) amounts.push_back(row.amount);
    EXPECT_NE(std::find(amounts.begin(), amounts.end(), after - before), amounts.end())
        << "before " << before << ", after " << after;
    EXPECT_FALSE(shows(load("after.json"), "PurchaseList")) << "a completed purchase closes it";

    // Started again: Play, and the same gems.
    ASSERT_EQ(run(12, "3 tap 405 190\n10 dump restart.json\n"), 0);
    EXPECT_EQ(gemsOnTheHud(load("restart.json")), after);
}

}  // namespace
}  // namespace boutique::test
