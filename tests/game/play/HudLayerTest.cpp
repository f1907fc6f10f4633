#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/ProfileObject.h"
#include "game/data/QuestObject.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/TutorialManager.h"
#include "game/store/FloorNotices.h"
#include "game/store/NeighborEngine.h"
#include "platform/Platform.h"
#include "platform/fake/FakeReachability.h"
#include "support/HudCommerceButtonsTestPeer.h"
#include "support/HudFixture.h"
#include "support/HudLayerTestPeer.h"
#include "support/HudPopUpQueueTestPeer.h"

namespace boutique::test {
namespace {

class HudLayerTest : public HudFixture {
protected:
    std::shared_ptr<NotificationMenu> shownBox() {
        return std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    }
    static std::string caption(const std::shared_ptr<TextButton>& button) {
        return button && button->getCaption() ? button->getCaption()->getString() : "";
    }
    void press(const std::shared_ptr<TextButton>& button) {
        tap(button->convertToWorldSpace(Point(button->width() / 2, button->height() / 2)));
    }
    // Two quests in the catalogue, in groups 1 and 3, each running.
    void runQuestsInGroupsOneAndThree() {
        auto quest = [](int id, int group) {
            Dictionary objective{{"action", Value(3)}, {"quantity", Value(1)}};
            return std::make_shared<QuestObject>(Value(Dictionary{
                {"questId", Value(id)},
                {"questGroup", Value(group)},
                {"unlockLevel", Value(0)},
                {"objectives", Value(Array{Value(objective), Value(objective)})},
            }));
        };
        GameProfile::get().setQuests({quest(501, 1), quest(503, 3)});
        state->questBook.activeQuests = {{0, -1}, {1, 501}, {2, -1}, {3, 503}};
    }
};

TEST_F(HudLayerTest, OneHudForTheWholeRunAndNoneWhileTheBackupIsRepaired) {
    EXPECT_EQ(HudLayer::get(), hud);
    EXPECT_DEATH(HudLayer(), "There can only be one Hud");
    hud.reset();
    HudLayer::purge();
    AppStatus::current().backupResolving = true;
    EXPECT_EQ(HudLayer::get(), nullptr);
    AppStatus::current().backupResolving = false;
    EXPECT_NE(HudLayer::get(), nullptr);
}

TEST_F(HudLayerTest, TwoMessageBoxesOfTheSameFrameAppearOneAfterTheOther) {
    hud->displayNotificationWithTitleAndMessage("First", "one");
    hud->displayNotificationWithTitleAndMessageAndOptions("Second", "two",
                                                          NotificationMenu::kOkCancel);
    advance(0.52f);
    auto first = shownBox();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTitle(), "First");
    EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    advance(2.0f);
    EXPECT_EQ(shownBox(), first);
    press(first->getFirstButton());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
    advance(0.52f);
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(shownBox()->getTitle(), "Second");
    EXPECT_EQ(caption(shownBox()->getSecondButton()), "cancel");
}

TEST_F(HudLayerTest, YesAndNoBoxesCallTheirOperationsAfterClosing) {
    std::vector<std::string> calls;
    auto owner = std::make_shared<int>(0);
    bool activeWhenCalled = true;
    auto yes = HudLayer::Callback::guardedBy(owner, [&] {
        calls.push_back("yes");
        activeWhenCalled = HudPopUpQueueTestPeer::getPopUpActive(hud->popUps());
    });
    auto no = HudLayer::Callback::guardedBy(owner, [&] { calls.push_back("no"); });
    hud->displayNotificationWithTitleAndMessageTargetYesSelectorYesTargetNoSelectorNo("Q", "?", yes,
                                                                                      no);
    hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions("Q", "only yes", yes,
                                                                        NotificationMenu::kYesNo);
    advance(0.52f);
    press(shownBox()->getFirstButton());
    EXPECT_FALSE(activeWhenCalled);
    advance(0.52f);
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(caption(shownBox()->getSecondButton()), "No");
    // A "No" with no operation only closes the box.
    press(shownBox()->getSecondButton());
    EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
    EXPECT_EQ(calls, std::vector<std::string>{"yes"});
}

TEST_F(HudLayerTest, TheWelcomeBackBoxShowsTheEarnings) {
    hud->displayUpdateEarnings(1234);
    advance(0.52f);
    auto box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Good to have you back!");
    EXPECT_EQ(box->getMessage(), "Congratulations!\nYou earned 1234 coins while you were away!");
    EXPECT_TRUE(box->getCoins());
    EXPECT_NE(box->getCoinPicture(), nullptr);
    EXPECT_EQ(box->getFirstButton()->getCaption()->getString(), "ok");
}

// The messages of the parts below the HUD (the player state's announcement, a floor's notice)
// reach the HUD's queue and the screen once the play part is installed.
TEST_F(HudLayerTest, MessagesAskedForByThePlayerStateAndTheFloorsReachTheHud) {
    state->setPlayerXp(GameState::getNextThresholdForLevel(8));
    // What the new level brings (the wheel) waits in front of the message.
    while (!hud->popUps().getPopUpQueue().empty() &&
           !std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getPopUpQueue().front())) {
        hud->popUps().removeFirstFromPopUpQueue();
    }
    advance(0.52f);
    auto box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Customers");
    // The numbers followed the level-up.
    EXPECT_EQ(HudLayerTestPeer::getLevelLabel(*hud)->getString(),
              std::to_string(state->playerLevel()));

    // A floor's message waits behind it: a box whose one button closes it.
    FloorNotices::message("Sale", "The racks are full.");
    press(box->getFirstButton());
    advance(0.52f);
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(shownBox()->getTitle(), "Sale");
    press(shownBox()->getFirstButton());
    advance(0.52f);
    EXPECT_TRUE(!shownBox() || shownBox()->getTitle() != "Sale");
}

// A level reached by experience reaches the HUD through the player state's announcement: the
// customers' message once on the way past level 8, the new quests' marks at once, and a store
// that opens at the level 1.5 s later.
TEST_F(HudLayerTest, WhatANewLevelBringsReachesTheHud) {
    AppStatus::current().blockPopups = true;  // the queue keeps what it is given
    // The titles of the message boxes queued since the last look.
    auto boxes = [&] {
        std::vector<std::string> titles;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp))
                titles.push_back(box->getTitle().value_or(""));
        }
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        return titles;
    };
    auto reachLevel = [&](int from, int to) {
        state->setPlayerLevel(from);
        state->setPlayerXp(GameState::getNextThresholdForLevel(from));
        boxes();
        state->setPlayerXp(GameState::getNextThresholdForLevel(to));
        EXPECT_EQ(state->playerLevel(), to);
    };
    using Titles = std::vector<std::string>;
    const std::tuple<int, int, Titles> cases[] = {
        {1, 2, {}}, {1, 8, {"Customers"}},  {7, 8, {"Customers"}},
        {8, 9, {}}, {3, 14, {"Customers"}}, {9, 14, {}},
    };
    for (const auto& [from, to, expected] : cases) {
        reachLevel(from, to);
        EXPECT_EQ(boxes(), expected) << from << " to " << to;
    }
    // Set outright, a level brings nothing.
    state->setPlayerLevel(8);
    state->setPlayerLevel(1);
    state->setPlayerLevel(8);
    EXPECT_EQ(boxes(), Titles{});

    runQuestsInGroupsOneAndThree();
    auto newMark = [&](int group) {
        return hud->getQuestButtons()->getChildByTag(group)->getChildByTag(
                   HudMarks::kNewQuestMarkTag) != nullptr;
    };
    for (int group : {1, 3}) hud->marks().hideExclamationMarkForQuestGroup(group);
    ASSERT_FALSE(newMark(1));
    reachLevel(10, 11);
    EXPECT_TRUE(newMark(1));
    EXPECT_TRUE(newMark(3));

    // Level 20 opens the second store.
    reachLevel(19, 20);
    EXPECT_EQ(boxes(), Titles{});
    advance(1.4f);
    EXPECT_EQ(boxes(), Titles{});
    advance(0.2f);
    EXPECT_EQ(boxes(), Titles{"New store"});
}

TEST_F(HudLayerTest, TheNumbersAndTheExperienceBarFollowThePlayerState) {
    state->setPlayerMoney(4321);
    state->setPlayerGems(17);
    const int level = state->playerLevel();
    const int from = GameState::getNextThresholdForLevel(level);
    const int to = GameState::getNextThresholdForLevel(level + 1);
    state->setPlayerXp(from + (to - from) / 4);
    EXPECT_EQ(HudLayerTestPeer::getMoney(*hud)->getString(), "4,321");
    EXPECT_EQ(HudLayerTestPeer::getCharms(*hud)->getString(), "17");
    EXPECT_EQ(HudLayerTestPeer::getExperience(*hud)->getString(),
              std::to_string(from + (to - from) / 4));
    EXPECT_NEAR(HudLayerTestPeer::getXpBar(*hud)->getPercentage(), 25.0f,
                100.0f / float(to - from));
}

// Every kind of change of the player's money reaches the numbers through the player state's
// notice alone: nobody asks the HUD to read them again.
TEST_F(HudLayerTest, TheNumbersFollowEachKindOfMoneyChangeByThemselves) {
    // 3000 coins and 2 gems: the purchase also earns 2 + 3000 / 1000 experience.
    const ProfileObject record{
        Value(Dictionary{{"id", 20000}, {"priceCoins", 3000}, {"priceGems", 2}})};
    struct Case {
        const char* name;
        std::function<void(GameState&)> change;
        const char* coins;
        const char* gems;
        const char* xp;
        const char* level;
    };
    // Each row starts from level 1, no experience, 5,000 coins and 5 gems.
    const std::vector<Case> cases = {
        {"coins set", [](GameState& s) { s.setPlayerMoney(12345); }, "12,345", "5", "0", "1"},
        {"coins earned", [](GameState& s) { s.rewardCoins(1500); }, "6,500", "5", "0", "1"},
        {"gems set", [](GameState& s) { s.setPlayerGems(40); }, "5,000", "40", "0", "1"},
        {"gems given", [](GameState& s) { s.rewardGems(3); }, "5,000", "8", "0", "1"},
        {"experience within the level", [](GameState& s) { s.setPlayerXp(20); }, "5,000", "5", "20",
         "1"},
        {"experience past the next level", [](GameState& s) { s.setPlayerXp(30); }, "5,000", "5",
         "30", "2"},
        {"a level set", [](GameState& s) { s.setPlayerLevel(7); }, "5,000", "5", "0", "7"},
        {"a purchase", [&](GameState& s) { s.purchase(record, false); }, "2,000", "3", "5", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->setPlayerLevel(1);
        state->setPlayerXp(0);
        state->setPlayerMoney(5000);
        state->setPlayerGems(5);
        c.change(*state);
        EXPECT_EQ(HudLayerTestPeer::getMoney(*hud)->getString(), c.coins);
        EXPECT_EQ(HudLayerTestPeer::getCharms(*hud)->getString(), c.gems);
        EXPECT_EQ(HudLayerTestPeer::getExperience(*hud)->getString(), c.xp);
        EXPECT_EQ(HudLayerTestPeer::getLevelLabel(*hud)->getString(), c.level);
    }
}

TEST_F(HudLayerTest, QuestButtonsStackFromTheTopInGroupOrderWithoutGaps) {
    runQuestsInGroupsOneAndThree();
    advance(1.05f);
    const auto& buttons = hud->getQuestButtons()->getChildren();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_FALSE(buttons[0]->isVisible());
    EXPECT_FALSE(buttons[2]->isVisible());
    ASSERT_TRUE(buttons[1]->isVisible());
    ASSERT_TRUE(buttons[3]->isVisible());
    EXPECT_FLOAT_EQ(buttons[1]->getPosition().y, 245);
    EXPECT_FLOAT_EQ(buttons[3]->getPosition().y, 195);
    EXPECT_FLOAT_EQ(buttons[1]->getPosition().x, 480 - 31);

    // During the tutorial they keep their state.
    setInTutorial(true);
    state->questBook.activeQuests[1] = -1;
    GameProfile::get().setQuests({});
    advance(1.05f);
    EXPECT_TRUE(buttons[1]->isVisible());
    EXPECT_FLOAT_EQ(buttons[3]->getPosition().y, 195);
}

TEST_F(HudLayerTest, QuestMarksAtStart) {
    runQuestsInGroupsOneAndThree();
    state->questBook.areQuestsViewed = Value(Dictionary{{"3", Value(true)}});
    Dictionary done{{"objective0", Value(true)}, {"objective1", Value(true)}};
    state->questBook.questsActivity[3] = Value(done);
    hud->marks().selectorForQuests(0);
    auto mark = [&](int group, int tag) {
        return hud->getQuestButtons()->getChildByTag(group)->getChildByTag(tag) != nullptr;
    };
    // Group 1 is new and unseen; group 3 was seen and is finished, so it wears its tick.
    EXPECT_TRUE(mark(1, HudMarks::kNewQuestMarkTag));
    EXPECT_FALSE(mark(1, HudMarks::kQuestCompletedMarkTag));
    EXPECT_FALSE(mark(3, HudMarks::kNewQuestMarkTag));
    EXPECT_TRUE(mark(3, HudMarks::kQuestCompletedMarkTag));
    EXPECT_FALSE(mark(0, HudMarks::kNewQuestMarkTag));

    // A quest finished before it was ever opened: the tick, and no question mark, even when
    // the new-quest rule runs again (a level-up).
    hud->marks().hideExclamationMarkForQuestGroup(1);
    state->questBook.areQuestsViewed = Value(Dictionary{});
    state->questBook.questsActivity[1] = Value(done);
    hud->marks().selectorForQuests(0);
    hud->marks().checkForNotificationForNewQuest();
    EXPECT_TRUE(mark(1, HudMarks::kQuestCompletedMarkTag));
    EXPECT_FALSE(mark(1, HudMarks::kNewQuestMarkTag));
    // Showing a mark again replaces it; hiding takes it away.
    hud->marks().showExclamationMarkForQuestGroup(1);
    hud->marks().showExclamationMarkForQuestGroup(1);
    int marks = 0;
    for (const auto& child : hud->getQuestButtons()->getChildByTag(1)->getChildren()) {
        if (child->getTag() == HudMarks::kNewQuestMarkTag) ++marks;
    }
    EXPECT_EQ(marks, 1);
    hud->marks().hideExclamationMarkForQuestGroup(1);
    EXPECT_FALSE(mark(1, HudMarks::kNewQuestMarkTag));
}

// New featured items in the catalogue (a content update) mark the Design button at once, not
// only when the HUD's buttons are next rebuilt.
TEST_F(HudLayerTest, NewFeaturedItemsMarkTheDesignButtonAtOnce) {
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(false, "newItemsInShopMenu");
    hud->displayHuduttons();
    ASSERT_NE(hud->getFunctionalBtn(), nullptr);
    ASSERT_EQ(hud->getFunctionalBtn()->getChildByTag(HudCommerceButtons::kShopMarkTag), nullptr);
    defaults.setObjectForKey(std::string("an older catalogue"), "feautedItemsHash");
    GameProfile::get().saveFeaturedItemsHash();
    EXPECT_TRUE(defaults.boolForKey("newItemsInShopMenu"));
    EXPECT_NE(hud->getFunctionalBtn()->getChildByTag(HudCommerceButtons::kShopMarkTag), nullptr);
}

TEST_F(HudLayerTest, MainButtonsAreBuiltOnceAndComeBackAfterRemoval) {
    auto buttons = hud->getButtons();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->getChildrenCount(), 12u);
    UserDefaults::standard().setBoolForKey(false, "specialOfferBounce");
    hud->removeHuduttons();
    EXPECT_EQ(buttons->getParent(), nullptr);
    EXPECT_EQ(hud->getQuestButtons()->getParent(), nullptr);
    hud->displayHuduttons();
    EXPECT_EQ(hud->getButtons(), buttons);
    EXPECT_EQ(buttons->getParent(), hud.get());
    EXPECT_FALSE(UserDefaults::standard().boolForKey("specialOfferBounce"));
    EXPECT_FALSE(HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud)->isVisible());
    UserDefaults::standard().setObjectForKey(Value(Dictionary{{"7", Value(1)}}),
                                             "currentOffersDict");
    hud->removeHuduttons();
    hud->displayHuduttons();
    EXPECT_TRUE(HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud)->isVisible());
}

// The clouds' places are found against every piece that can show over the floor. The first
// tutorial keeps the side buttons and the quests away from its first step to its last, so they
// count only once it ends (and the floor finds its places again then); a walkthrough that
// borrows the tutorial's lock, or a screen over the floor that takes the buttons away for a
// while, changes nothing.
TEST_F(HudLayerTest, ThePiecesThatCanShowLeaveOutWhatTheTutorialKeepsAway) {
    hud->displayHuduttons();
    auto box = [](const Node& node) {
        return node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
    };
    const Rect offer = box(*HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud));
    const Rect quest = box(*hud->getQuestButtons()->getChildren()[0]);
    const Rect design = box(*hud->getButtons()->getChildByTag(1));
    auto covers = [](const std::vector<Rect>& pieces, const Rect& r) {
        return std::any_of(pieces.begin(), pieces.end(), [&](const Rect& p) {
            return p.containsPoint(r.origin + Point(r.size.width / 2, r.size.height / 2));
        });
    };
    const std::vector<Rect> played = hud->cloudObstaclesAtMost();
    EXPECT_TRUE(covers(played, offer));
    EXPECT_TRUE(covers(played, quest));
    hud->removeHuduttons();
    EXPECT_EQ(hud->cloudObstaclesAtMost(), played);
    hud->displayHuduttons();
    setInTutorial(true);
    EXPECT_EQ(hud->cloudObstaclesAtMost(), played) << "a walkthrough";
    setInTutorial(false);

    TutorialManager::sharedTutorialManager().startTutorial();
    const std::vector<Rect> tutorial = hud->cloudObstaclesAtMost();
    EXPECT_FALSE(covers(tutorial, offer));
    EXPECT_FALSE(covers(tutorial, quest));
    // The button the tutorial leads the player to still counts.
    EXPECT_TRUE(covers(tutorial, design));
    TutorialManager::purge();
    EXPECT_EQ(hud->cloudObstaclesAtMost(), played);
}

TEST_F(HudLayerTest, ATapThatMissesEveryButtonReachesTheStoreViewBelow) {
    auto recorder = addRecorder(*scene);
    tap(Point(240, 160));
    EXPECT_EQ(recorder->began, 1);
    // A tap on a HUD button stays with the HUD.
    auto floors = HudLayerTestPeer::getFloorBtn(*hud);
    tap(floors->convertToWorldSpace(Point(floors->width() / 2, floors->height() / 2)));
    EXPECT_EQ(recorder->began, 1);
}

// A touch that begins on a drawn pixel of a piece of the HUD that is no button (the level bar,
// the visit's name strip) stays with the HUD, a drag as well as a tap; one on a see-through
// pixel of a piece, or on a piece hidden or taken away, goes on to the store view below.
TEST_F(HudLayerTest, ATouchOnADrawnPieceStaysWithTheHudAndOneOnAClearPixelGoesThrough) {
    auto recorder = addRecorder(*scene);
    auto bar = HudLayerTestPeer::getLevelBack(*hud);
    ASSERT_TRUE(bar && bar->getTexture());
    // A drawn pixel in the middle of the bar's picture and a clear one along its foot, as its
    // texture holds them, in scene points.
    const Texture& picture = *bar->getTexture();
    const int wide = picture.getPixelsWide(), high = picture.getPixelsHigh();
    const float scale = Director::get().getContentScaleFactor();
    auto onScreen = [&](int x, int y) {
        return bar->convertToWorldSpace(Point((x + 0.5f) / scale, (high - y - 0.5f) / scale));
    };
    int clearX = -1;
    for (int x = wide / 2; x < wide && clearX < 0; ++x) {
        if (picture.pixelAt(x, high - 1).a == 0) clearX = x;
    }
    ASSERT_GT(picture.pixelAt(wide / 2, high / 2).a, 0);
    ASSERT_GE(clearX, 0) << "the bar's foot has see-through pixels beside its rounded end";
    const Point drawn = onScreen(wide / 2, high / 2), clear = onScreen(clearX, high - 1);

    auto reaches = [&](const std::function<void()>& touch) {
        const int before = recorder->began;
        touch();
        return recorder->began > before;
    };
    EXPECT_FALSE(reaches([&] { tap(drawn); })) << "a tap on the drawn bar";
    EXPECT_FALSE(reaches([&] {
        down(drawn);
        move(drawn + Point(0, -60));
        up(drawn + Point(0, -60));
    })) << "a drag begun on the drawn bar";
    EXPECT_TRUE(reaches([&] { tap(clear); })) << "a tap on a clear pixel of the bar's picture";
    EXPECT_TRUE(reaches([&] { tap(Point(240, 160)); })) << "a tap clear of every piece";
    bar->setVisible(false);
    EXPECT_TRUE(reaches([&] { tap(drawn); })) << "a tap where the hidden bar stands";
    bar->setVisible(true);

    // The visit's strip at the foot of the screen, while it shows.
    hud->displayStoreInfo();
    auto strip = hud->getChildByTag(HudLayer::kStoreInfoTag);
    ASSERT_NE(strip, nullptr);
    const Point onStrip = strip->convertToWorldSpace(
        Point(strip->getContentSize().width / 2, strip->getContentSize().height / 2));
    EXPECT_FALSE(reaches([&] { tap(onStrip); })) << "a tap on the visit's strip";
    hud->removeStoreInfo();
    EXPECT_TRUE(reaches([&] { tap(onStrip); })) << "a tap where the strip stood";
}

TEST_F(HudLayerTest, ButtonsWithoutTheirMenuYetSayOneLineAndShowNothing) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    auto design = hud->getFunctionalBtn();
    tap(design->convertToWorldSpace(Point(design->width() / 2, design->height() / 2)));
    setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FunctionalItemsMenu"), std::string::npos);
    advance(0.52f);
    EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
}

TEST_F(HudLayerTest, TheNeighbourStripShowsTheNameOrStore) {
    struct Case {
        std::optional<std::string> name;
        const char* shown;
    };
    const Case cases[] = {{std::nullopt, "Store"}, {"", "Store"}, {"Chez Mona", "Chez Mona"}};
    for (const Case& c : cases) {
        auto neighbour = std::make_shared<GameState>();
        neighbour->profile.boutiqueName = c.name;
        NeighborEngine::get()->setNeighborState(neighbour);
        hud->displayStoreInfo();
        auto strip = hud->getChildByTag(HudLayer::kStoreInfoTag);
        ASSERT_NE(strip, nullptr);
        auto label = std::dynamic_pointer_cast<TextLabel>(strip->getChildren().front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
    }
    hud->removeStoreInfo();
    EXPECT_EQ(hud->getChildByTag(HudLayer::kStoreInfoTag), nullptr);
}

TEST_F(HudLayerTest, NeighbourButtonsAreBuiltOnceAndShowTheSocialPoints) {
    hud->removeHuduttons();
    hud->displayNeighboruttons();
    auto menu = hud->getNeighborButtons();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), hud.get());
    EXPECT_NE(menu->getChildByTag(HudLayer::kHomeButtonTag), nullptr);
    EXPECT_EQ(hud->getSpLbl()->getString(), "0");
    hud->removeNeighboruttons();
    EXPECT_EQ(menu->getParent(), nullptr);
    hud->displayNeighboruttons();
    EXPECT_EQ(hud->getNeighborButtons(), menu);
}

TEST_F(HudLayerTest, TheConnectionIsReadAgainOnEveryChange) {
    auto network = std::make_shared<FakeReachability>();
    Platform::get().setReachability(network);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    struct Step {
        NetworkStatus status;
        bool active;
        const char* line;
    };
    const Step steps[] = {
        {NetworkStatus::ReachableViaWiFi, true, "The internet is working via WIFI."},
        {NetworkStatus::NotReachable, false, "The internet is down."},
        {NetworkStatus::ReachableViaWWAN, true, "The internet is working via WWAN."},
        {static_cast<NetworkStatus>(9), true, nullptr},
    };
    for (const Step& step : steps) {
        lines.clear();
        network->status = step.status;
        NotificationCenter::defaultCenter().postNotificationName(
            "kNetworkReachabilityChangedNotification");
        EXPECT_EQ(hud->getInternetActive(), step.active);
        if (step.line) {
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), step.line);
        }
    }
    setLogSink({});
}

TEST_F(HudLayerTest, TheSpinnerIsShownOnceAndHiddenOnce) {
    hud->hideActivityView();
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*hud));
    hud->showActivityView();
    hud->showActivityView();
    EXPECT_TRUE(HudLayerTestPeer::isActivityViewShown(*hud));
    hud->hideActivityView();
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*hud));
}

}  // namespace
}  // namespace boutique::test
