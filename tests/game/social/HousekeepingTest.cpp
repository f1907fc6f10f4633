// Housekeeping of the social state on the game clock: each expiry period as a table of ages
// kept and dropped (every period exclusive), the daily refills of likes and invitations, the
// cancelling of a sent request, the requests of players who are no longer neighbours, and the
// history marked answered.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/InvitationObject.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

using SC = ServerCommunicator;

class HousekeepingTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        now = Clock::now();
    }
    // True only when the HUD exists, it has a social button, and that button carries a child with
    // the social mark tag. Any missing link counts as no mark.
    bool socialMark() const {
        auto hud = HudLayer::existing();
        return hud && hud->getSocialBtn() &&
               hud->getSocialBtn()->getChildByTag(HudMarks::kSocialMarkTag) != nullptr;
    }
    // Set once in SetUp. Every stored age below is measured from this value, so the expectations
    // hold only while the clock stays where it was when SetUp read it.
    double now = 0;
};

// One table per operation: an entry of each age is stored, the operation runs, and the entry is
// there or gone.
TEST_F(HousekeepingTest, EachPeriodKeepsWhatIsYoungerThanIt) {
    // store writes one entry for "nora" stamped at the given time, clean runs the expiry under
    // test, and kept reports whether that entry survived.
    struct Operation {
        const char* name;
        std::int64_t period;
        std::function<void(double stamp)> store;
        std::function<void()> clean;
        std::function<bool()> kept;
    };
    // Periods are in seconds: 7200 is two hours, 21600 six hours, 86400 a day, 432000 five days
    // and 604800 a week.
    const Operation operations[] = {
        {"friends I asked for help", 21600,
         [](double stamp) {
             social::state().setFriendsIAskedForHelpTime(Dictionary{{"nora", stamp}});
         },
         [] { social::state().cleanFriendsIAskedForHelpTime(); },
         [] { return Value(*social::state().friendsIAskedForHelpTime()).contains("nora"); }},
        {"requests for help", 86400,
         [](double stamp) {
             // The request itself carries no time; its time lives in a second table. The kept
             // check below expects both tables to keep or lose "nora" together.
             social::state().setRequestsForHelp(Dictionary{{"nora", 30001}});
             social::state().setFriendsAskedForHelpTime(Dictionary{{"nora", stamp}});
         },
         [] { social::state().cleanFriendsAskedForHelpTime(); },
         [] {
             const bool request = Value(*social::state().requestsForHelp()).contains("nora");
             EXPECT_EQ(Value(*social::state().friendsAskedForHelpTime()).contains("nora"), request);
             return request;
         }},
        {"invitations asked of neighbours", 432000,
         [](double stamp) {
             // Entries here are nested by neighbour and then by kind id, and this table takes the
             // stamp as a double while the next ones truncate it to whole seconds.
             social::state().setSentRequestsForInvitation(
                 Dictionary{{"nora", Dictionary{{"3", stamp}}}});
         },
         [] { social::state().cleanSentRequestsForInvitations(); },
         [] { return Value(*social::state().sentRequestsForInvitation()).contains("nora"); }},
        {"invitations neighbours asked for", 86400,
         [](double stamp) {
             social::state().setReceivedRequestsForInvitation(
                 Dictionary{{"nora", Dictionary{{"3", static_cast<std::int64_t>(stamp)}}}});
         },
         [] { social::state().cleanReceivedRequestsForInvitations(); },
         [] { return Value(*social::state().receivedRequestsForInvitation()).contains("nora"); }},
        {"invitations sent", 86400,
         [](double stamp) {
             social::state().setInvitationsSent(
                 Dictionary{{"nora", Dictionary{{"3", static_cast<std::int64_t>(stamp)}}}});
         },
         [] { social::state().cleanSentInvitations(); },
         [] { return Value(*social::state().invitationsSent()).contains("nora"); }},
        {"help sent", 7200,
         [](double stamp) {
             social::state().setHelpSent(
                 Dictionary{{"nora", Dictionary{{"31007", static_cast<std::int64_t>(stamp)}}}});
         },
         [] { social::state().cleanSentHelp(); },
         [] { return Value(*social::state().helpSent()).contains("nora"); }},
        {"friend requests sent (kept while pending)", 604800,
         [](double stamp) {
             // An expired friend request is not removed. kept looks only at the status, and
             // SentFriendRequestsExpireOrGo shows an expired entry's status turning from 31 to 32.
             social::state().setFriendRequestsSent(
                 Dictionary{{"nora", Dictionary{{"lastRequest", static_cast<std::int64_t>(stamp)},
                                                {"status", 31},
                                                {"requestCount", 1}}}});
         },
         [] { social::state().cleanSentFriendRequests(); },
         [] {
             return Value(*social::state().friendRequestsSent())["nora"]["status"] != Value(32);
         }},
    };
    for (const Operation& op : operations) {
        // The four ages make every boundary exclusive. For help sent, ages 0 and 7199 are kept
        // while 7200 and 7201 are dropped.
        const struct {
            std::int64_t age;
            bool kept;
        } ages[] = {{0, true}, {op.period - 1, true}, {op.period, false}, {op.period + 1, false}};
        for (const auto& a : ages) {
            SCOPED_TRACE(std::string(op.name) + " at age " + std::to_string(a.age));
            // Each round stores its entry afresh before cleaning, so the outcome at one age does
            // not carry into the next.
            op.store(now - static_cast<double>(a.age));
            op.clean();
            EXPECT_EQ(op.kept(), a.kept);
        }
    }
}

TEST_F(HousekeepingTest, SentFriendRequestsExpireOrGo) {
    // Converts an age in seconds into a whole-second stamp that far before now.
    const auto t = [this](std::int64_t age) { return static_cast<std::int64_t>(now) - age; };
    // Three cases: an approved request (status 31) exactly a week old, a pending one (30) one
    // second younger, and one with no lastRequest at all.
    social::state().setFriendRequestsSent(Dictionary{
        {"approved", Dictionary{{"lastRequest", t(604800)}, {"status", 31}, {"requestCount", 1}}},
        {"pending", Dictionary{{"lastRequest", t(604799)}, {"status", 30}, {"requestCount", 2}}},
        {"undated", Dictionary{{"status", 30}, {"requestCount", 1}}},
    });
    social::state().cleanSentFriendRequests();
    // The approved entry stays with only its status changed to 32, the pending entry is untouched,
    // and the undated entry is removed entirely.
    EXPECT_EQ(Value(*social::state().friendRequestsSent()),
              Value(Dictionary{
                  {"approved",
                   Dictionary{{"lastRequest", t(604800)}, {"status", 32}, {"requestCount", 1}}},
                  {"pending",
                   Dictionary{{"lastRequest", t(604799)}, {"status", 30}, {"requestCount", 2}}}}));
    // A missing table stays missing; the requests for help take their times with them.
    UserDefaults::standard().removeObjectForKey(SocialState::kHelpSentKey);
    // Cleaning a table that is absent must leave it absent rather than create an empty one.
    social::state().cleanSentHelp();
    EXPECT_FALSE(social::state().helpSent().has_value());
    // No request for help is stored in this test, so even a time stamped now is dropped, and the
    // whole table goes with it.
    social::state().setFriendsAskedForHelpTime(Dictionary{{"nora", now}});
    social::state().cleanFriendsAskedForHelpTime();
    EXPECT_FALSE(social::state().friendsAskedForHelpTime().has_value());
}

// Cancelling is case-sensitive: "Nora" changes nothing. "nora" marks the entry 32 and keeps both
// the entry and its lastRequest.
TEST_F(HousekeepingTest, CancellingMatchesTheNameExactly) {
    const Dictionary sent{
        {"nora", Dictionary{{"lastRequest", 5}, {"status", 30}, {"requestCount", 1}}}};
    social::state().setFriendRequestsSent(sent);
    social::state().cancelFriendRequest("Nora");
    EXPECT_EQ(Value(*social::state().friendRequestsSent()), Value(sent));
    social::state().cancelFriendRequest("nora");
    EXPECT_EQ(Value(*social::state().friendRequestsSent())["nora"]["status"], Value(32));
    EXPECT_EQ(Value(*social::state().friendRequestsSent())["nora"]["lastRequest"], Value(5));
}

TEST_F(HousekeepingTest, LikesRefillAfterADayByLevel) {
    startScene();
    // The likes label is among the buttons of a visit.
    HudLayer::existing()->displayNeighboruttons();
    ASSERT_NE(HudLayer::existing()->getLikesLbl(), nullptr);
    auto& defaults = UserDefaults::standard();
    const struct {
        int level;
        std::int64_t likes;
    } bands[] = {{0, 10}, {4, 10}, {5, 15}, {9, 15}, {10, 20}, {14, 20}, {15, 25}, {40, 25}};
    for (const auto& band : bands) {
        SCOPED_TRACE(band.level);
        GameState::get()->setPlayerLevel(band.level);
        // Starting from 2, below every band, makes a refill visible.
        social::state().setLikesRemaining(2);
        // Refilling needs strictly more than a day. At 86400 seconds nothing happens; at 86401 the
        // count is set to the band's value and the refresh time is restamped to now.
        defaults.setIntegerForKey(static_cast<std::int64_t>(now) - 86400,
                                  SocialState::kLastLikeRefreshTimeKey);
        social::state().refreshLikesRemaining();
        EXPECT_EQ(social::state().likesRemaining(), 2);  // exactly a day: not yet
        defaults.setIntegerForKey(static_cast<std::int64_t>(now) - 86401,
                                  SocialState::kLastLikeRefreshTimeKey);
        social::state().refreshLikesRemaining();
        EXPECT_EQ(social::state().likesRemaining(), band.likes);
        EXPECT_EQ(defaults.integerForKey(SocialState::kLastLikeRefreshTimeKey),
                  static_cast<std::int64_t>(now));
        EXPECT_EQ(HudLayer::existing()->getLikesLbl()->getString(), std::to_string(band.likes));
    }
}

TEST_F(HousekeepingTest, InvitationsRefillFromTheCatalogueAfterADay) {
    // The expected refill maps each catalogue kind's id, as a string, to its daily count.
    Dictionary expected;
    for (const auto& kind : GameProfile::get().getAllInvitations()) {
        expected[std::to_string(kind->objectId())] = kind->dailyCount();
    }
    ASSERT_FALSE(expected.empty());
    social::state().refreshInvitationsRemaining();  // never refilled: due
    EXPECT_EQ(Value(*social::state().invitationsRemaining()), Value(expected));
    // A table that differs from the catalogue makes a refill visible. The last check shows a
    // refill replaces the table wholesale instead of merging into it.
    social::state().setInvitationsRemaining(Dictionary{{"1", 0}});
    // Exactly a day after the first refill is not yet due, and one more second makes it due: the
    // same strict rule as for likes.
    Clock::advance(86400);
    social::state().refreshInvitationsRemaining();
    EXPECT_EQ(Value(*social::state().invitationsRemaining()), Value(Dictionary{{"1", 0}}));
    Clock::advance(1);
    social::state().refreshInvitationsRemaining();
    EXPECT_EQ(Value(*social::state().invitationsRemaining()), Value(expected));
}

TEST_F(HousekeepingTest, RequestsOfFormerNeighboursGoAndTheMarkFollows) {
    startScene();
    // Only Nora is a neighbour now, so bob's request for help and its time must go.
    social::state().setFriendsArray(Array{Dictionary{{"udid", "nora"}, {"username", "Nora"}}});
    // Help asked by someone who is no longer a neighbour; an invitation asked by Nora.
    social::state().setRequestsForHelp(Dictionary{{"bob", 30001}});
    social::state().setFriendsAskedForHelpTime(Dictionary{{"bob", now}});
    social::state().setReceivedRequestsForInvitation(Dictionary{{"nora", Dictionary{{"3", 1}}}});
    social::state().checkForNeededHelpOrInvitations();
    // Both help tables are left absent, not empty, while Nora's invitation request survives and
    // keeps the social mark on.
    EXPECT_FALSE(social::state().requestsForHelp().has_value());
    EXPECT_FALSE(social::state().friendsAskedForHelpTime().has_value());
    EXPECT_TRUE(social::state().receivedRequestsForInvitation().has_value());
    EXPECT_TRUE(socialMark());
    // Nora leaves too: nothing is asked any more and the mark goes.
    social::state().setFriendsArray(Array{});
    social::state().checkForNeededHelpOrInvitations();
    EXPECT_FALSE(social::state().receivedRequestsForInvitation().has_value());
    EXPECT_FALSE(socialMark());
}

TEST_F(HousekeepingTest, AnsweredHistoryEntriesAreStamped) {
    social::state().setReceivedGiftsHistory(Array{
        Dictionary{{"giftType", 3}, {"giftValue", 31007}, {"serverID", 1}},
        Dictionary{{"giftType", 7}, {"giftValue", 31007}, {"serverID", 2}},
        Dictionary{{"giftType", 3}, {"giftValue", 31008}, {"serverID", 3}},
        Dictionary{{"giftType", 3}, {"giftValue", 31007}, {"serverID", 4}},
    });
    // Only entries matching both the gift value 31007 and the type 3 are stamped, here entries 0
    // and 3. Entry 1 differs in type and entry 2 in value.
    social::state().markHistoryItemAnsweredWithType(31007, 3);
    const Array history = *social::state().receivedGiftsHistory();
    const Value stamp(static_cast<std::int64_t>(now));
    EXPECT_EQ(history[0]["giftAnswered"], stamp);
    EXPECT_TRUE(history[1]["giftAnswered"].isNull());
    EXPECT_TRUE(history[2]["giftAnswered"].isNull());
    EXPECT_EQ(history[3]["giftAnswered"], stamp);
    // Checks that a later match is stamped too, not just the first, and that its other fields are
    // untouched.
    EXPECT_EQ(history[3]["serverID"], Value(4));
}

}  // namespace
}  // namespace boutique::test
