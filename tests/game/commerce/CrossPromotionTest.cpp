// The cross-promotions through the running game: the remote settings that switch them, the
// chain of promotions, the sibling games' levels as the social server reports them, "Get it",
// "Skip" and the reward paid once, and the pop-ups' texts and picture names.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Json.h"
#include "foundation/NotificationCenter.h"
#include "game/commerce/CrossPromotionManager.h"
#include "game/commerce/CrossPromotionMenu.h"
#include "game/data/QuorSettings.h"
#include "game/runner/LabelContrast.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "support/CommerceFixture.h"
#include "support/ServerCommunicatorTestPeer.h"

namespace boutique::test {
namespace {

// Builds one promotion record from a dictionary with every key the record reads. The icon name
// carries the id, so id 2 gives "cp_icon_2.png", the icon the last test expects. Reward kind and
// game go in as raw strings, so the tests can pass mixed case such as "GEMS", "Coins" or "hats".
std::shared_ptr<CrossPromotionObject> promotion(int id, int previous, const char* reward,
                                                int amount, int minLevel, int required,
                                                const char* game, const char* text = "Play it!") {
    Dictionary d{{"id", Value(std::int64_t(id))},
                 {"description", Value(std::string(text))},
                 {"characterSprite", Value(std::string("cook_mina.png"))},
                 {"artSprite", Value(std::string("cp_bistro_art.png"))},
                 {"iconSprite", Value(std::string("cp_icon_" + std::to_string(id) + ".png"))},
                 {"rewardType", Value(std::string(reward))},
                 {"rewardAmount", Value(std::int64_t(amount))},
                 {"minMDALevel", Value(std::int64_t(minLevel))},
                 {"requiredCrossLevel", Value(std::int64_t(required))},
                 {"previousCrossPromotion", Value(std::int64_t(previous))},
                 {"quorGame", Value(std::string(game))}};
    return std::make_shared<CrossPromotionObject>(Value(std::move(d)));
}

class CrossPromotionTest : public CommerceFixture {
protected:
    void SetUp() override {
        CommerceFixture::SetUp();
        social::state().setUsername("anna");
        // A chain through previousCrossPromotion: 2 follows 1, 3 follows 2, and 4 follows 3. Each
        // needs its sibling game at level 5, 6 or 8 respectively. The mixed-case reward and game
        // strings are there to exercise the record's parsing.
        manager().setEvents({{2, promotion(2, 1, "GEMS", 10, 1, 5, "glamourlane")},
                             {3, promotion(3, 2, "Coins", 500, 1, 6, "BistroBay")},
                             {4, promotion(4, 3, "hats", 7, 1, 8, "cinemadreams")}});
        // The feature is on, with every member switch on. The second case below shows that member
        // 0 switches promotion 2.
        settings(true, {true, true, true});
    }
    static CrossPromotionManager& manager() { return CrossPromotionManager::sharedInstance(); }
    // The remote settings as the server sends them.
    static void settings(bool enabled, const std::vector<bool>& switches) {
        // Members are keyed "0", "1", "2" by their position in switches.
        Dictionary members;
        for (std::size_t i = 0; i < switches.size(); ++i)
            members[std::to_string(i)] = Value(bool(switches[i]));
        // Each setting's value is itself a JSON string, so both dictionaries are serialized before
        // they go into the entries.
        Array entries{
            Value(Dictionary{
                {"key", Value(std::string("isCrossPromotionEnabled"))},
                {"value", Value(Json::serialize(Value(Dictionary{{"value", Value(enabled)}})))}}),
            Value(Dictionary{{"key", Value(std::string("activeCrossPromotions"))},
                             {"value", Value(Json::serialize(Value(members)))}})};
        // The reply carries flags.returnSettings and data.settings, and it is fed straight to
        // handleReply, so no request is made.
        QuorSettings::sharedQuorSettings().handleReply(
            Value(Dictionary{{"flags", Value(Dictionary{{"returnSettings", Value(true)}})},
                             {"data", Value(Dictionary{{"settings", Value(entries)}})}}));
    }
    // The social server's statistics of the sibling games arrive (and are announced).
    static void siblingLevels(const Dictionary& byCode) {
        Dictionary stats;
        // Each game code becomes {"level": n}. The third test reads "KS" as Glamour Lane's level
        // and "KP" as Bistro Bay's.
        for (const auto& [code, level] : byCode) stats[code] = Value(Dictionary{{"level", level}});
        // The peer reaches the communicator's handler for game statistics, and the handler
        // announces them. The tests below show the manager completing and paying promotions in
        // answer.
        ServerCommunicatorTestPeer::processGameStatsData(
            *ServerCommunicator::get(), Value(Dictionary{{"gameStatsData", Value(stats)}}));
    }
    // Returns a copy, so the comparisons below see the state at the moment of the call.
    std::vector<int> completed() const { return state->crossPromotion.completedCrossPromotions; }
    // Returns 0 for nothing offered. The fixture's ids start at 2, so 0 never stands for a real
    // promotion.
    int offeredId() {
        auto offered = manager().checkForActiveCrossPromotion();
        return offered ? offered->objectId : 0;
    }
};

TEST_F(CrossPromotionTest, RecordsReadTheirKindsAndNamesInLowerCase) {
    // Reward kinds are matched without regard to case: "GEMS" gives gems, "Coins" gives coins, and
    // the unknown "hats" gives none. Game names are matched the same way.
    const auto& events = manager().events();
    EXPECT_EQ(events.at(2)->rewardType, kRewardGems);
    EXPECT_EQ(events.at(3)->rewardType, kRewardCoins);
    EXPECT_EQ(events.at(4)->rewardType, kRewardNone);
    EXPECT_EQ(events.at(3)->game, kBistroBay);
    EXPECT_EQ(events.at(4)->game, kCinemaDreams);
    // A record made from an empty dictionary falls back to Glamour Lane.
    EXPECT_EQ(CrossPromotionObject(Value(Dictionary{})).game, kGlamourLane) << "unknown: 0";

    // The bundled file is read when the manager is made.
    CrossPromotionManager::purge();
    // After purge, the next manager() call builds a fresh instance. Its three events therefore
    // come from the bundle, not from the fixture's setEvents.
    EXPECT_EQ(manager().events().size(), 3u);
    EXPECT_EQ(manager().events().at(3)->characterSpriteName, "cook_mina.png");

    struct Hd {
        const char* name;
        const char* hd;
    };
    // Each pair pins a picture name to its HD name. "plain", having no dot, gets "-hd" on the end,
    // and "a.b.png" becomes "a-hd.b".
    for (const Hd& c :
         {Hd{"button1.png", "button1-hd.png"}, Hd{"text_input_box.png", "text_input_box-hd.png"},
          Hd{"a.b.png", "a-hd.b"}, Hd{"plain", "plain-hd"}}) {
        EXPECT_EQ(CrossPromotionMenu::hdify(c.name), c.hd) << c.name;
    }
}

// Each case changes one condition of the SetUp baseline, checks which id is offered, and then
// restores the baseline.
TEST_F(CrossPromotionTest, SettingsLevelsAndTheChainDecideWhatIsOffered) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int offered;
    };
    for (const Case& c : {
             Case{"switched on, nothing done", [] {}, 2},
             Case{"feature off",
                  [] {
                      settings(false, {true, true, true});
                  },
                  0},
             Case{"no account", [] { social::state().setUsername(""); }, 0},
             Case{"id 2 is switched by member 0",
                  [] {
                      settings(true, {false, true, true});
                  },
                  0},
             Case{"below the level",
                  [] {
                      // The only promotion needs minMDALevel 9, which the fixture's player does
                      // not reach.
                      manager().setEvents({{2, promotion(2, 1, "gems", 1, 9, 5, "x")}});
                  },
                  0},
             Case{"waits for its previous",
                  [] {
                      // Promotion 3 names 4 as its previous, and 4 is not completed.
                      manager().setEvents({{3, promotion(3, 4, "gems", 1, 1, 5, "x")}});
                  },
                  0},
             Case{"previous done",
                  [this] {
                      // The lambda captures this so it can reach the fixture's state.
                      manager().setEvents({{3, promotion(3, 4, "gems", 1, 1, 5, "x")}});
                      state->crossPromotion.completedCrossPromotions = {4};
                  },
                  3},
         }) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(offeredId(), c.offered);
        // Reset for the next case.
        social::state().setUsername("anna");
        settings(true, {true, true, true});
        state->crossPromotion.completedCrossPromotions.clear();
        manager().setEvents({{2, promotion(2, 1, "GEMS", 10, 1, 5, "glamourlane")},
                             {3, promotion(3, 2, "Coins", 500, 1, 6, "BistroBay")},
                             {4, promotion(4, 3, "hats", 7, 1, 8, "cinemadreams")}});
    }
}

TEST_F(CrossPromotionTest, AReachedGoalPaysOnlyTheAcceptedPromotionAndOnlyOnce) {
    // Already at Glamour Lane's level 5 without ever taking promotion 2: it is done without
    // reward, and the same check goes on to promotion 3.
    siblingLevels({{"KS", Value(std::int64_t(5))}});
    // Balances are taken now, so any reward paid can be measured against them.
    const int gems = state->playerGems(), coins = state->playerMoney();
    // One check both completes 2, which was never accepted, and offers 3.
    EXPECT_EQ(offeredId(), 3);
    EXPECT_EQ(completed(), std::vector<int>{2});
    EXPECT_EQ(state->playerGems(), gems);

    // The player takes promotion 3 through the HUD's button and the pop-up's "Get it": the
    // link goes to the desktop's opener, the pop-up stays until the game leaves.
    hud->commerce().openCrossPromotionMenu();
    settle();
    auto menu = queued<CrossPromotionMenu>().at(0);
    ASSERT_NE(menu->crossPromotion(), nullptr);
    EXPECT_EQ(menu->crossPromotion()->objectId, 3);
    // The fake opener reports failure, yet the next lines show the promotion is still accepted.
    openerAnswers = false;  // accepted even when the link does not open
    press(menu->getButton());
    // The link is Bistro Bay's, the game of promotion 3.
    EXPECT_EQ(opened, std::vector<std::string>{CrossPromotionMenu::getLinkForGame(kBistroBay)});
    // Accepting records 3 as the active promotion, the one that can later be paid.
    EXPECT_EQ(state->crossPromotion.activeCrossPromotionID, 3);
    settle();
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
    // Going to the background is what closes the pop-up; settling alone did not.
    NotificationCenter::defaultCenter().postNotificationName("ApplicationDidEnterBackground");
    settle();
    EXPECT_EQ(menu->getParent(), nullptr);

    // Bistro Bay's level 6 comes in: paid once, with the reward pop-up, and the button goes.
    siblingLevels({{"KS", Value(std::int64_t(5))}, {"KP", Value(std::int64_t(6))}});
    EXPECT_EQ(state->playerMoney(), coins + 500);
    EXPECT_EQ(completed(), (std::vector<int>{2, 3}));
    auto rewards = queued<CrossPromotionRewardPopup>();
    ASSERT_EQ(rewards.size(), 1u);
    // The message holds the amount, 500, and the kind's word, "coins".
    EXPECT_EQ(rewards[0]->message(),
              "Thanks for completing the quest! You've been \n rewarded with 500 coins");
    // The same statistics again pay nothing and queue no second pop-up, since 3 is already among
    // the completed.
    siblingLevels({{"KS", Value(std::int64_t(5))}, {"KP", Value(std::int64_t(6))}});
    EXPECT_EQ(state->playerMoney(), coins + 500) << "not twice";
    EXPECT_EQ(queued<CrossPromotionRewardPopup>().size(), 1u);
    // Next in the chain: promotion 4, whose reward kind is none.
    EXPECT_EQ(offeredId(), 4);
    // The wait lets the reward pop-up come up before its collect button is pressed.
    settle(2);
    press(rewards[0]->collectButton());
    settle(1);
    EXPECT_EQ(rewards[0]->getParent(), nullptr);
}

TEST_F(CrossPromotionTest, SkipCompletesWithoutRewardAndTheCloseButtonChangesNothing) {
    hud->commerce().openCrossPromotionMenu();
    settle();
    auto menu = queued<CrossPromotionMenu>().at(0);
    // Close leaves nothing completed and nothing active.
    press(menu->closeButton());
    settle();
    EXPECT_TRUE(completed().empty());
    EXPECT_EQ(state->crossPromotion.activeCrossPromotionID, 0);

    hud->commerce().openCrossPromotionMenu();
    settle();
    menu = queued<CrossPromotionMenu>().at(0);
    const int gems = state->playerGems();
    // Skip completes 2 and pays no gems, and the chain moves on to 3.
    press(menu->skipButton());
    settle();
    EXPECT_EQ(completed(), std::vector<int>{2});
    EXPECT_EQ(state->playerGems(), gems);
    EXPECT_EQ(offeredId(), 3);

    // A promotion without reward kind completes with its pop-up and pays nothing.
    manager().setEvents({{2, promotion(2, 1, "none", 7, 1, 5, "glamourlane")}});
    state->crossPromotion.completedCrossPromotions.clear();
    // Promotion 2 is marked as accepted, since in the test above only the accepted promotion was
    // paid.
    state->crossPromotion.activeCrossPromotionID = 2;
    // Level 9 exceeds the required 5, so promotion 2 completes.
    siblingLevels({{"KS", Value(std::int64_t(9))}});
    EXPECT_EQ(state->playerGems(), gems);
    auto reward = queued<CrossPromotionRewardPopup>().at(0);
    // With no kind word, the message ends in the amount and a trailing space: "7 ".
    EXPECT_EQ(reward->message(),
              "Thanks for completing the quest! You've been \n rewarded with 7 ");
    // The none kind has no reward object.
    EXPECT_EQ(CrossPromotionMenu::getRewardOfType(kRewardNone), nullptr);
}

// The pop-up as a player meets it on the phone and the pad (the screens drawn at one pixel a
// point): the promotion's words, the reward and the buttons' captions all read, nothing lies
// under another picture, and "Get it" keeps clear of the reward's amount.
TEST_F(CrossPromotionTest, EveryWordOfThePopUpReadsOnThePhoneAndThePad) {
    // A long description, so the pop-up has to wrap it across lines.
    manager().setEvents({{2, promotion(2, 1, "GEMS", 10, 1, 5, "glamourlane",
                                       "Play Glamour Lane, reach level 5 there and earn 10 "
                                       "gems here!")}});
    for (const char* name : {"phone", "pad"}) {
        SCOPED_TRACE(name);
        const auto device = ScreenProfile::deviceNamed(name);
        ASSERT_TRUE(device);
        // The profile is set before the renderer and the scene, so the scene is built for that
        // device's screen.
        ScreenProfile::initGameParameters(*device);
        Director::get().setRenderer(
            SoftwareRenderer::create(device->pixelWidth, device->pixelHeight));
        startScene();
        hud = HudLayer::get();
        ASSERT_NE(hud, nullptr);
        hud->commerce().openCrossPromotionMenu();
        // The day's calendar and whatever else a start queues go first.
        for (int n = 0; n < 5 && !std::dynamic_pointer_cast<CrossPromotionMenu>(
                                     hud->popUps().getActivePopUp());
             ++n) {
            if (auto other = hud->popUps().getActivePopUp()) other->exitMenu();
            settle(1.0);
        }
        settle(1.0);
        ASSERT_TRUE(std::dynamic_pointer_cast<CrossPromotionMenu>(hud->popUps().getActivePopUp()));

        std::vector<std::string> seen;
        std::optional<Rect> amount, getIt;
        // Only labels inside the menu count, and only those with at least kFewestPixels of ink.
        // Fainter ones are skipped as not visibly drawn.
        for (const auto& m : LabelContrast::measureScreen()) {
            if (m.within.find("CrossPromotionMenu") == std::string::npos) continue;
            if (m.inkPixels < LabelContrast::kFewestPixels) continue;
            seen.push_back(m.text);
            if (m.text == "10") amount = m.rect;
            if (m.text == "Get it") getIt = m.rect;
            // The contrast a label needs depends on its size in points.
            EXPECT_GE(m.contrast, LabelContrast::readableFor(m.points))
                << "\"" << m.text << "\" reads at " << m.contrast << ":1";
            EXPECT_EQ(m.coveredPixels, 0) << "\"" << m.text << "\" lies under another picture";
        }
        for (const char* words : {"Play Glamour Lane, reach level 5 there and earn 10 gems here!",
                                  "Reward:", "10", "Get it", "Skip"}) {
            // The text is taken by value so wrapped line breaks can become spaces. Wrapped text
            // then still matches the one-line words.
            const bool shows = std::any_of(seen.begin(), seen.end(), [&](std::string text) {
                std::replace(text.begin(), text.end(), '\n', ' ');
                return text == words;
            });
            EXPECT_TRUE(shows) << "\"" << words << "\" shows";
        }
        ASSERT_TRUE(amount && getIt);
        // Two rectangles are clear when one lies wholly left of, right of, above or below the
        // other. Edges that merely touch count as clear.
        EXPECT_TRUE(amount->maxX() <= getIt->minX() || getIt->maxX() <= amount->minX() ||
                    amount->maxY() <= getIt->minY() || getIt->maxY() <= amount->minY())
            << "\"Get it\" keeps off the reward's amount";
        // The menus are closed so the next device starts with none queued.
        for (const auto& menu : queued<CrossPromotionMenu>()) menu->exitMenu();
        settle(1.0);
    }
}

TEST_F(CrossPromotionTest, WithNothingOfferedThePopUpStaysEmpty) {
    // With the feature off, the menu gets no promotion and no background, and the active icon is
    // empty. Turning it back on yields promotion 2's icon.
    settings(false, {true, true, true});
    auto menu = CrossPromotionMenu::create();
    EXPECT_EQ(menu->crossPromotion(), nullptr);
    EXPECT_EQ(menu->background(), nullptr);
    EXPECT_EQ(GameServices::get().commerce().activeCrossPromotionIcon(), "");
    settings(true, {true, true, true});
    EXPECT_EQ(GameServices::get().commerce().activeCrossPromotionIcon(), "cp_icon_2.png");
}

}  // namespace
}  // namespace boutique::test
