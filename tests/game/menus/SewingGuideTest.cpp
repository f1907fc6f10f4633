// The quest's sewing guide on a real floor: it opens the machine menu of an idle machine on the
// page of the piece to sew with an arrow over its card, and closing the menu takes the arrow
// away and ends the guide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"
#include "game/menus/Install.h"
#include "game/menus/MachineMenu.h"
#include "game/menus/ScrollableMachineMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/Install.h"
#include "game/play/PlayProgression.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "support/QuestPlan.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

constexpr int kClothesMachine = 31001;
constexpr int kRedPants = 10051;

class SewingGuideTest : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        play::install();
        menus::install();
        GameServices::get().setProgression(std::make_shared<PlayProgression>());
        clearFloor();
        GameProfile::get().setQuests({questOf({10, 0, {{Quests::kMerchPlaced, kRedPants}}})});
        state->questBook = QuestBook();
    }

    WalkthroughManager& guide() { return WalkthroughManager::sharedWalkthroughManager(); }
};

TEST_F(SewingGuideTest, ClosingTheMachineMenuEndsTheGuideAndHidesItsArrow) {
    auto machine = std::dynamic_pointer_cast<Machine>(placed(kClothesMachine, Point(4, 4)));
    ASSERT_NE(machine, nullptr);
    machine->editingModeExit();
    auto hud = HudLayer::get();

    guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
    auto host =
        std::dynamic_pointer_cast<MachineMenu>(hud->getChildByTag(HudLayer::kMachineMenuTag));
    ASSERT_NE(host, nullptr) << "the guide opened the machine's menu";
    ASSERT_NE(hud->getArrow(), nullptr);
    run(0.5);
    EXPECT_TRUE(hud->getArrow()->isVisible());
    EXPECT_TRUE(guide().isWalkthroughActive());

    host->menu()->exitMenu();
    EXPECT_FALSE(hud->getArrow()->isVisible());
    EXPECT_FALSE(guide().isWalkthroughActive());
    run(0.5);
    EXPECT_EQ(host->getParent(), nullptr);
}

// The first-run tutorial asks for Red Pants when the clothing machine's menu opens: its arrow
// stands on the Red Pants card, clear of the occasion tabs above the cards.
TEST_F(SewingGuideTest, TheTutorialsArrowStandsOnTheRedPantsCard) {
    useScreen();
    auto machine = std::dynamic_pointer_cast<Machine>(placed(kClothesMachine, Point(4, 4)));
    ASSERT_NE(machine, nullptr);
    machine->editingModeExit();
    auto& tutorial = TutorialManager::sharedTutorialManager();
    tutorial.startTutorial();
    for (int guard = 0; tutorial.state() != TutorialManager::kSelectClothesMachine && guard < 30;
         ++guard) {
        tutorial.nextStep();
    }
    ASSERT_EQ(tutorial.state(), TutorialManager::kSelectClothesMachine);
    tapTile(Point(4, 4));
    ASSERT_EQ(tutorial.state(), TutorialManager::kPickClothes);
    auto hud = HudLayer::get();
    auto host =
        std::dynamic_pointer_cast<MachineMenu>(hud->getChildByTag(HudLayer::kMachineMenuTag));
    ASSERT_NE(host, nullptr);
    run(0.5);
    const auto& menu = *host->menu();
    const auto& offered = menu.merchandiseObjects();
    auto redPants = std::find_if(offered.begin(), offered.end(),
                                 [](const auto& merch) { return merch->objectId() == kRedPants; });
    ASSERT_NE(redPants, offered.end());
    auto card = menu.menuGrid()->getChildByTag(static_cast<int>(redPants - offered.begin()));
    ASSERT_NE(card, nullptr);
    auto rectOf = [](const Node& node) {
        const Point a = node.convertToWorldSpace(Point(0, 0));
        const Point b = node.convertToWorldSpace(Point(node.width(), node.height()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                    std::abs(b.y - a.y));
    };
    ASSERT_NE(hud->getArrow(), nullptr);
    ASSERT_TRUE(hud->getArrow()->isVisible());
    const Point arrow = hud->convertToWorldSpace(hud->getArrow()->getPosition());
    EXPECT_TRUE(rectOf(*card).containsPoint(arrow)) << arrow.x << ", " << arrow.y;
    for (const auto& tab : menu.tabs()) {
        EXPECT_FALSE(rectOf(*tab).containsPoint(arrow)) << "tab " << tab->getTag();
    }
}

}  // namespace
}  // namespace boutique::test
