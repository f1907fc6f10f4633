// The captions of a bar of tabs as the headless runner draws them on each device: the machine
// menu's occasion tabs (one of them chosen) and the community's tabs. A bar's captions share
// one size, and each stands inside its tab, clear of the tab's edges.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

class TabCaptionsScenarioTest : public HeadlessScenario,
                                public ::testing::WithParamInterface<const char*> {
protected:
    // The `count` tabs of the dump that `isTab` picks, each with its one caption.
    void expectOneSizeInsideTheTabs(const Json& dump, const std::function<bool(const Json&)>& isTab,
                                    std::size_t count) {
        const auto tabs = visible(dump, isTab);
        ASSERT_EQ(tabs.size(), count);
        std::vector<float> heights;
        std::ostringstream seen;
        for (const Json& tab : tabs) {
            std::vector<Json> captions;
            collect(
                tab, [](const Json& n) { return n.contains("text") && n["text"] != ""; }, captions);
            ASSERT_EQ(captions.size(), 1u) << tab["rect"].dump();
            const Json& caption = captions[0];
            const Json& t = tab["rect"];
            const Json& c = caption["rect"];
            seen << caption["text"] << " " << c.dump() << " in " << t.dump() << "\n";
            // Clear of the edges: a tenth of the tab's width free on each side.
            const float margin = 0.1f * t["width"].get<float>();
            EXPECT_GE(c["x"].get<float>(), t["x"].get<float>() + margin)
                << caption["text"] << " touches its tab's left edge";
            EXPECT_LE(c["x"].get<float>() + c["width"].get<float>(),
                      t["x"].get<float>() + t["width"].get<float>() - margin)
                << caption["text"] << " touches its tab's right edge";
            EXPECT_GE(c["y"].get<float>(), t["y"].get<float>()) << caption["text"];
            EXPECT_LE(c["y"].get<float>() + c["height"].get<float>(),
                      t["y"].get<float>() + t["height"].get<float>())
                << caption["text"];
            heights.push_back(c["height"].get<float>());
        }
        for (float h : heights) EXPECT_NEAR(h, heights.front(), 0.5f) << seen.str();
    }
};

TEST_P(TabCaptionsScenarioTest, ACaptionSizeToABarAndEveryCaptionInsideItsTab) {
    const std::string device = GetParam();
    ASSERT_EQ(playTheTutorial(), 0);
    const std::string start =
        "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node-if Collect\n";
    // The clothing machine's menu on its first tab, then on Glamour.
    ASSERT_EQ(run(20,
                  start + "12 tap-node Machine\n15 dump " + file("machine.json").string() +
                      "\n16 tap-node Glamour\n18 dump " + file("glamour.json").string() + "\n",
                  device),
              0);
    // The community pop-up.
    ASSERT_EQ(run(16,
                  start + "12 tap-node social_button.png\n15 dump " +
                      file("community.json").string() + "\n",
                  device),
              0);

    for (const char* menu : {"machine", "glamour"}) {
        SCOPED_TRACE(menu);
        const Json dump = load(std::string(menu) + ".json");
        expectOneSizeInsideTheTabs(
            dump,
            [](const Json& n) {
                return n["kind"] == "ImageMenuItem" &&
                       n.value("picture", std::string()).starts_with("catalog_tab");
            },
            6);
    }
    SCOPED_TRACE("community");
    expectOneSizeInsideTheTabs(
        load("community.json"), [](const Json& n) { return n["kind"] == "SelectionButton"; }, 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, TabCaptionsScenarioTest,
                         ::testing::Values("phone", "tall", "pad"));

}  // namespace
}  // namespace boutique::test
