// The quest's sewing guide on a real floor: it opens the machine menu of an idle machine on the
// page of the piece to sew with an arrow over its card, and closing the menu takes the arrow
// away and ends the guide.

#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "game/menus/Install.h"
#include "game/menus/MachineMenu.h"
#include "game/menus/ScrollableMachineMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/Install.h"
#include "game/play/PlayProgression.h"
#include "game/play/Quests.h"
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

}  // namespace
}  // namespace boutique::test
