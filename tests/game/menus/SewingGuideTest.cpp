// The quest's sewing guide on a real floor: it opens the machine menu of an idle machine on the
// page of the piece to sew with an arrow over its card, and closing the menu takes the arrow
// away and ends the guide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "game/menus/Install.h"
#include "game/menus/MachineMenu.h"
#include "game/menus/MerchStatusMenu.h"
#include "game/menus/ScrollableMachineMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "support/CatalogueIds.h"
#include "support/HudGuidesTestPeer.h"
#include "support/QuestPlan.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

constexpr int kRedPants = 10051;

class SewingGuideTest : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        menus::install();
        clearFloor();
        GameProfile::get().setQuests({questOf({10, 0, {{Quests::kMerchPlaced, kRedPants}}})});
        state->questBook = QuestBook();
    }

    WalkthroughManager& guide() { return WalkthroughManager::sharedWalkthroughManager(); }

    static Rect rectOf(const Node& node) {
        const Point a = node.convertToWorldSpace(Point(0, 0));
        const Point b = node.convertToWorldSpace(Point(node.width(), node.height()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                    std::abs(b.y - a.y));
    }

    // The tutorial run up to the step that asks for the clothing machine, with the machine
    // placed and idle at (4, 4).
    void tutorialAtTheClothingMachine() {
        useScreen();
        auto machine = std::dynamic_pointer_cast<Machine>(placed(kSewing, Point(4, 4)));
        ASSERT_NE(machine, nullptr);
        machine->editingModeExit();
        auto& tutorial = TutorialManager::sharedTutorialManager();
        tutorial.startTutorial();
        for (int guard = 0;
             tutorial.state() != TutorialManager::kSelectClothesMachine && guard < 30; ++guard) {
            tutorial.nextStep();
        }
        ASSERT_EQ(tutorial.state(), TutorialManager::kSelectClothesMachine);
    }

    // An idle clothing machine on the floor, then the quest's guide to Red Pants: the menu
    // it opens (none when it opened none).
    std::shared_ptr<MachineMenu> guideOpensTheMachinesMenu() {
        auto machine = std::dynamic_pointer_cast<Machine>(placed(kSewing, Point(4, 4)));
        if (!machine) return nullptr;
        machine->editingModeExit();
        guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
        return std::dynamic_pointer_cast<MachineMenu>(
            HudLayer::get()->getChildByTag(HudLayer::kMachineMenuTag));
    }

    static std::shared_ptr<MenuItem> redPantsCard(const ScrollableMachineMenu& menu) {
        const auto& offered = menu.merchandiseObjects();
        auto redPants = std::find_if(offered.begin(), offered.end(), [](const auto& merch) {
            return merch->objectId() == kRedPants;
        });
        if (redPants == offered.end()) return nullptr;
        return std::dynamic_pointer_cast<MenuItem>(
            menu.menuGrid()->getChildByTag(static_cast<int>(redPants - offered.begin())));
    }
};

TEST_F(SewingGuideTest, ClosingTheMachineMenuEndsTheGuideAndHidesItsArrow) {
    auto host = guideOpensTheMachinesMenu();
    ASSERT_NE(host, nullptr) << "the guide opened the machine's menu";
    auto hud = HudLayer::get();
    run(1);
    ASSERT_NE(HudGuidesTestPeer::getArrow(hud->guides()), nullptr);
    EXPECT_TRUE(HudGuidesTestPeer::getArrow(hud->guides())->isVisible());
    EXPECT_TRUE(guide().isWalkthroughActive());

    host->menu()->exitMenu();
    EXPECT_FALSE(HudGuidesTestPeer::getArrow(hud->guides())->isVisible());
    EXPECT_FALSE(guide().isWalkthroughActive());
    run(0.5);
    EXPECT_EQ(host->getParent(), nullptr);
}

// The quest's guide opens the machine's menu at the piece the quest asks for: once the menu
// has slid in, its arrow stands on that card, over the piece and clear of its name.
TEST_F(SewingGuideTest, TheGuidesArrowStandsOnThePiecesCardUnderItsName) {
    useScreen();
    auto host = guideOpensTheMachinesMenu();
    ASSERT_NE(host, nullptr);
    auto hud = HudLayer::get();
    run(1);
    auto card = redPantsCard(*host->menu());
    ASSERT_NE(card, nullptr);
    auto arrow = HudGuidesTestPeer::getArrow(hud->guides());
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->isVisible());
    const Node* name = nullptr;
    for (const auto& child : card->getChildren()) {
        auto label = dynamic_cast<const MultilineBitmapFontLabel*>(child.get());
        if (label && label->getString() == "Red Pants") name = label;
    }
    ASSERT_NE(name, nullptr);
    // Through one whole bob, top and bottom.
    for (int sample = 0; sample < 4; ++sample) {
        SCOPED_TRACE(sample);
        const Rect drawn = rectOf(*arrow);
        EXPECT_TRUE(rectOf(*card).containsPoint(
            Point(drawn.minX() + drawn.size.width / 2, drawn.minY() + drawn.size.height / 2)));
        EXPECT_LE(drawn.maxY(), rectOf(*name).minY() + 0.5f) << "the arrow covers the name";
        run(0.2f);
    }
}

// The first-run tutorial asks for Red Pants when the clothing machine's menu opens: once the
// menu has slid in, its arrow stands on the Red Pants card, clear of the occasion tabs above
// the cards.
TEST_F(SewingGuideTest, TheTutorialsArrowStandsOnTheRedPantsCard) {
    tutorialAtTheClothingMachine();
    auto& tutorial = TutorialManager::sharedTutorialManager();
    tapTile(Point(4, 4));
    ASSERT_EQ(tutorial.state(), TutorialManager::kPickClothes);
    auto hud = HudLayer::get();
    auto host =
        std::dynamic_pointer_cast<MachineMenu>(hud->getChildByTag(HudLayer::kMachineMenuTag));
    ASSERT_NE(host, nullptr);
    run(1);
    const auto& menu = *host->menu();
    auto card = redPantsCard(menu);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(HudGuidesTestPeer::getArrow(hud->guides()), nullptr);
    ASSERT_TRUE(HudGuidesTestPeer::getArrow(hud->guides())->isVisible());
    const Point arrow =
        hud->convertToWorldSpace(HudGuidesTestPeer::getArrow(hud->guides())->getPosition());
    EXPECT_TRUE(rectOf(*card).containsPoint(arrow)) << arrow.x << ", " << arrow.y;
    for (const auto& tab : menu.tabs()) {
        EXPECT_FALSE(rectOf(*tab).containsPoint(arrow)) << "tab " << tab->getTag();
    }
}

// The step's text stays readable while the machine's menu and then its status pop-up are open:
// it stands above them, and covers neither the Red Pants card nor the Instant Sew button the
// arrow points at.
TEST_F(SewingGuideTest, TheTutorialsTextStaysAboveTheMachinesPopUpsAndClearOfTheirTargets) {
    tutorialAtTheClothingMachine();
    auto& tutorial = TutorialManager::sharedTutorialManager();
    auto hud = HudLayer::get();
    auto textOver = [&](const Node& popUp, const Node& target) {
        ASSERT_NE(HudGuidesTestPeer::getToolTipMenu(hud->guides()), nullptr);
        ASSERT_NE(HudGuidesTestPeer::getToolTipBubble(hud->guides()), nullptr);
        EXPECT_GT(HudGuidesTestPeer::getToolTipMenu(hud->guides())->getZOrder(), popUp.getZOrder());
        EXPECT_FALSE(rectOf(*HudGuidesTestPeer::getToolTipBubble(hud->guides()))
                         .intersectsRect(rectOf(target)));
    };

    tapTile(Point(4, 4));
    ASSERT_EQ(tutorial.state(), TutorialManager::kPickClothes);
    auto host =
        std::dynamic_pointer_cast<MachineMenu>(hud->getChildByTag(HudLayer::kMachineMenuTag));
    ASSERT_NE(host, nullptr);
    run(0.5);
    auto card = redPantsCard(*host->menu());
    ASSERT_NE(card, nullptr);
    textOver(*host, *card);

    host->menu()->selectMerch(card.get());
    run(0.5);
    ASSERT_EQ(tutorial.state(), TutorialManager::kSelectClothesMachine2);
    tapTile(Point(4, 4));
    ASSERT_EQ(tutorial.state(), TutorialManager::kInstantClothes);
    std::shared_ptr<MerchStatusMenu> popUp;
    for (const auto& child : hud->getChildren()) {
        if (auto found = std::dynamic_pointer_cast<MerchStatusMenu>(child)) popUp = found;
    }
    ASSERT_NE(popUp, nullptr);
    run(0.5);
    textOver(*popUp, *popUp->buyButton());
}

}  // namespace
}  // namespace boutique::test
