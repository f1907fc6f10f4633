// Quest walkthroughs on the real HUD: the shop guide opens the shop on the objective's tab and
// page, the install link opens the other game's store page, the sewing guide's tooltips, the
// profile walkthrough's steps under the borrowed lock and where its arrows stand, the account
// walkthrough's step at the social button, and starts that find nothing to do.

#include <gtest/gtest.h>

#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/GameState.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "support/HudGuidesTestPeer.h"
#include "support/QuestFixture.h"

namespace boutique::test {
namespace {

// The shop as the HUD's opener sees it: where its tab bar was put and whether it was raised.
class ShopStandIn : public Layer, public ShopScreen {
public:
    std::shared_ptr<Node> tabs() override { return tabBar; }
    void restore() override { ++restored; }
    std::shared_ptr<Node> tabBar = std::make_shared<Node>();
    int restored = 0;
};

class WalkthroughTest : public QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        HudScreens::add(ScreenKind::FunctionalItemsMenu, [this](const ScreenArgs&) {
            shop = std::make_shared<ShopStandIn>();
            return shop;
        });
        WalkthroughManager::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    WalkthroughManager& guide() { return WalkthroughManager::sharedWalkthroughManager(); }

    std::shared_ptr<ShopStandIn> shop;
    std::vector<std::string> opened;
};

TEST_F(WalkthroughTest, TheShopGuideOpensTheTabAndPageOfTheObjectivesKind) {
    struct Case {
        int kind;
        int tab;
        float tabBarX;  // before the horizontal factor
    };
    const Case cases[] = {{1, 2, 0}, {24, 5, 249 - 415}, {14, 6, 249 - 498}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        useQuests({{10, 0, {{1, c.kind}}}});
        shop.reset();
        guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
        ASSERT_NE(shop, nullptr) << "the shop opened";
        EXPECT_EQ(state->menuMemory.functionalItemsMenuTab, c.tab);
        EXPECT_FALSE(state->menuMemory.shopMenuFirstOpen);
        EXPECT_FLOAT_EQ(shop->tabBar->getPosition().x,
                        c.tabBarX * ScreenProfile::getHorizontalScaleFactor());
        EXPECT_EQ(shop->restored, 1);
        EXPECT_TRUE(guide().isWalkthroughActive());
        EXPECT_EQ(guide().state(), WalkthroughManager::kOneShotShown);
        hud->getFunctionalItemsMenu()->removeFromParent(true);
    }
}

TEST_F(WalkthroughTest, ThePerfumeMachineGuideOpensOnThePageOfItsReferenceMachine) {
    useQuests({{10, 0, {{1, 24}}}});
    auto machines =
        GameProfile::removeHiddenObjects(*GameProfile::get().getAllItemsOfCategory("machines"));
    int index = -1;
    for (std::size_t i = 0; i < machines.size(); ++i) {
        if (machines[i]->objectId() == 31018) index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0) << "the catalogue sells machine 31018";
    guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
    EXPECT_EQ(state->menuMemory.functionalItemsMenuPage, index / GameProfile::numOfItemPerPage(5));
    EXPECT_EQ(state->menuMemory.functionalItemsMenuTab, 5);
}

TEST_F(WalkthroughTest, AnInstallObjectiveOpensTheOtherGamesStorePageOnly) {
    useQuests({{10, 0, {{14, 0x4142, 1, 1234}}}});
    guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=1234");
    EXPECT_FALSE(guide().isWalkthroughActive());
}

TEST_F(WalkthroughTest, TheSewingGuideSaysWhatIsMissing) {
    struct Case {
        int object;
        const char* tip;
    };
    // The new game's floor has no machine.
    const Case cases[] = {
        {-1, "Display any fashion using machine!"},
        {18, "You need an empty Shoe Machine to complete this quest."},
        {10051, "You need an empty Clothing Machine to complete this quest."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        useQuests({{10, 0, {{3, c.object}}}});
        guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
        ASSERT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides()), nullptr);
        EXPECT_EQ(HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString(), c.tip);
        hud->guides().removeToolTip();
    }
}

TEST_F(WalkthroughTest, TheProfileWalkthroughStepsToItsEndAndGivesTheLockBack) {
    const auto locked = [] { return TutorialManager::sharedTutorialManager().isInTutorial(); };
    useQuests({{2, 0, {{9, -1}, {12, -1}}}});
    guide().showWalkthroughForObjectiveAtIndexGroup(1, 0);
    EXPECT_TRUE(locked());
    EXPECT_EQ(guide().profileFlag(), 2);
    // By the HUD's main-menu button the arrow hangs flipped under the HUD's own pop-ups; over
    // the profile menu it stands upright above it. Over the title menu it waits for the title
    // to hand over its Profile button (the title's own tests follow it there).
    const auto arrowIs = [&](bool flipped, int z) {
        ASSERT_NE(HudGuidesTestPeer::getArrow(hud->guides()), nullptr);
        EXPECT_EQ(HudGuidesTestPeer::getArrow(hud->guides())->isFlipY(), flipped);
        EXPECT_EQ(HudGuidesTestPeer::getArrow(hud->guides())->getZOrder(), z);
    };
    EXPECT_EQ(guide().state(), WalkthroughManager::kProfileWaitingForMainMenu);
    arrowIs(true, HudLayer::kFlippedArrowZ);
    guide().nextStep();
    EXPECT_EQ(guide().state(), WalkthroughManager::kProfileWaitingForProfile);
    EXPECT_FALSE(HudGuidesTestPeer::getArrow(hud->guides())->isVisible())
        << "the main-menu button's arrow stays under the title";
    guide().nextStep();
    EXPECT_EQ(guide().state(), WalkthroughManager::kProfileWaitingForChange);
    arrowIs(false, HudLayer::kArrowZ);
    guide().nextStep();
    EXPECT_FALSE(locked());
    EXPECT_FALSE(guide().isWalkthroughActive());
    // Once ended, further steps do nothing.
    guide().nextStep();
    EXPECT_EQ(guide().state(), WalkthroughManager::kProfileWaitingForChange);
}

// In the account walkthrough the social button takes the walkthrough's one step, which gives
// the lock back, and opens the community pop-up as it does outside the tutorial.
TEST_F(WalkthroughTest, TheSocialButtonStepsTheAccountWalkthroughAndOpensTheCommunityPopUp) {
    std::vector<std::string> variants;
    HudScreens::add(ScreenKind::CommunityMenu, [&variants](const ScreenArgs& args) {
        variants.push_back(args.variant);
        return RecordingPopUp::make("CommunityMenu");
    });
    useQuests({{133, 0, {{9, -1}}}});
    guide().showWalkthroughForObjectiveAtIndexGroup(0, 0);
    ASSERT_TRUE(guide().isWalkthroughActive());
    ASSERT_EQ(guide().state(), WalkthroughManager::kAccountWaitingForSocial);
    ASSERT_TRUE(TutorialManager::sharedTutorialManager().isInTutorial());
    HudLayer::removeSocialBlock();
    hud->openSocial();
    EXPECT_EQ(variants, std::vector<std::string>{""});
    EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    EXPECT_FALSE(guide().isWalkthroughActive());
    EXPECT_FALSE(TutorialManager::sharedTutorialManager().isInTutorial());
}

TEST_F(WalkthroughTest, ProfileArrowsStandFurtherRightOnTheTallPhoneByTheirShifts) {
    // The walkthrough's arrows stand at design points as the tutorial's do, each moved right
    // by its own shift on the tall phone.
    useQuests({{2, 0, {{9, -1}, {12, -1}}}});
    auto arrowsOn = [&](const char* device) {
        ScreenProfile::initGameParameters(*ScreenProfile::deviceNamed(device));
        guide().showWalkthroughForObjectiveAtIndexGroup(1, 0);
        std::vector<Point> arrows;
        for (int i = 0; i < 3; ++i) {
            if (HudGuidesTestPeer::getArrow(hud->guides()))
                arrows.push_back(HudGuidesTestPeer::getArrow(hud->guides())->getPosition());
            guide().nextStep();
        }
        return arrows;
    };
    const auto plain = arrowsOn("retina");
    const auto tall = arrowsOn("tall");
    // The second one, over the title, follows the title's Profile button in the screen's
    // right corner instead (the title menu's own test holds it there).
    const std::vector<std::pair<Point, float>> expected{{Point(375, 260), 90},
                                                        {Point(220, 100), 44}};
    ASSERT_EQ(plain.size(), expected.size() + 1);
    ASSERT_EQ(tall.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t step = i == 0 ? 0 : 2;
        const auto& [design, shift] = expected[i];
        EXPECT_EQ(plain[step], design);
        EXPECT_EQ(tall[step], Point(design.x + shift, design.y));
    }
}

TEST_F(WalkthroughTest, AnObjectiveBeyondTheQuestStartsNothing) {
    useQuests({{10, 0, {{1, 1}}}});
    guide().showWalkthroughForObjectiveAtIndexGroup(1, 0);
    guide().showWalkthroughForObjectiveAtIndexGroup(0, 3);
    EXPECT_EQ(shop, nullptr);
    EXPECT_FALSE(guide().isWalkthroughActive());
}

}  // namespace
}  // namespace boutique::test
