// The community controller over the game's own backend: the shared social client on a fake
// transport and the social state in the user defaults. What the rules decide reaches the
// server as the client's requests and the stored tables as the client reads them back.

#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcCodec.h"
#include "game/kit/ui/Alerts.h"
#include "game/social/CommunityMemory.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "game/social/community/CommunityController.h"
#include "game/social/community/ServerCommunityBackend.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"
#include "platform/fake/FakeReachability.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class CommunityBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime(1.7e9);
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        Transport::setShared(transport);
        Alerts::set(alerts);
        Platform::get().setReachability(std::make_shared<FakeReachability>());
        social::state().setUsername(std::string("anna"));
        UserDefaults::standard().setIntegerForKey(static_cast<std::int64_t>(Clock::now()),
                                                  CommunityController::kLastImportKey);
    }
    void TearDown() override {
        controller.reset();
        world.reset();
    }
    CommunityController& open() {
        controller =
            std::make_unique<CommunityController>(std::make_shared<ServerCommunityBackend>(), host,
                                                  CommunityController::kUsageNormal, false);
        controller->open();
        // The neighbour lists asked for at the opening have arrived.
        controller->reloadMenu();
        return *controller;
    }
    // The data of the last request sent (the game request's parameter holding the messages).
    Value lastData() const {
        auto call = XmlRpcCodec::decodeCall(transport->sent().back().request.body);
        if (!call) return Value();
        for (const auto& p : call->params) {
            if (p["sendGift"].isArray()) return p;
        }
        return Value();
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::shared_ptr<MemoryHost> host = std::make_shared<MemoryHost>();
    std::unique_ptr<CommunityController> controller;

    // Answers the newest pending request with `reply` as the server's result.
    void answerLast(const Value& reply) {
        ASSERT_FALSE(transport->pending().empty());
        ASSERT_TRUE(transport->answer(transport->pending().back(),
                                      FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        RunLoop::main().poll();
    }
    void failLast() {
        ASSERT_FALSE(transport->pending().empty());
        ASSERT_TRUE(transport->fail(transport->pending().back(), "no route"));
        RunLoop::main().poll();
    }
};

TEST_F(CommunityBackendTest, AFriendRequestGoesOutLowerCasedAsATypeFiveMessage) {
    auto& c = open();
    const std::size_t before = transport->sent().size();
    c.inviteFriend("ZeD");
    ASSERT_EQ(transport->sent().size(), before + 1);
    const Value gift = lastData()["sendGift"][0];
    EXPECT_EQ(gift["userId"], Value("zed"));
    EXPECT_EQ(gift["giftType"], Value(5));
}

TEST_F(CommunityBackendTest, InvitationBookkeepingIsWhatTheSocialStateReadsBack) {
    social::state().setInvitationsRemaining(Dictionary{{"7", 1}});
    social::state().setReceivedRequestsForInvitation(
        Dictionary{{"bob-udid", Dictionary{{"7", 1}}}});
    auto& c = open();
    c.setInvitationUdid("bob-udid");
    c.invitationSend(7);
    EXPECT_EQ(lastData()["sendGift"][0]["giftType"], Value(8));
    EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(0));
    EXPECT_FALSE(social::state()
                     .receivedRequestsForInvitation()
                     .value_or(Dictionary{})
                     .contains("bob-udid"));
    EXPECT_TRUE(social::state().invitationsSent().value_or(Dictionary{}).contains("bob-udid"));

    c.invitationSentWithStatus("bob-udid", 7, 1);
    EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(1));
    EXPECT_TRUE(social::state()
                    .receivedRequestsForInvitation()
                    .value_or(Dictionary{})
                    .contains("bob-udid"));
}

// An invitation or an ask that no request can carry (the account signed out under the open
// menu) leaves the books as they were and says so at once, and the menu waits for nothing.
TEST_F(CommunityBackendTest, AnInvitationNoRequestCanCarryKeepsNothingAndSaysSo) {
    social::state().setInvitationsRemaining(Dictionary{{"7", 1}});
    auto& c = open();
    c.setInvitationUdid("bob-udid");
    social::state().setUsername(std::string());
    const std::size_t before = transport->sent().size();
    struct Case {
        const char* what;
        void (CommunityController::*act)(int);
    };
    for (const Case& k : {Case{"send", &CommunityController::invitationSend},
                          Case{"ask", &CommunityController::invitationAsk}}) {
        SCOPED_TRACE(k.what);
        (c.*k.act)(7);
        EXPECT_EQ(transport->sent().size(), before);
        EXPECT_FALSE(c.communication());
        ASSERT_TRUE(alerts->hasWaiting());
        EXPECT_EQ(alerts->shown().back().request.title, "Error");
        alerts->answer(0);
        EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(1));
        EXPECT_FALSE(social::state().invitationsSent().value_or(Dictionary{}).contains("bob-udid"));
        EXPECT_FALSE(social::state().sentRequestsForInvitation().has_value());
    }
}

// The player closes the community while an invitation or an ask is on its way: the server's
// answer still keeps the books, with the menu closed or gone.
TEST_F(CommunityBackendTest, AnAnswerAfterTheMenuClosedStillKeepsTheBooks) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "menu gone" : "menu closed");
        social::state().setInvitationsRemaining(Dictionary{{"7", 2}});
        social::state().setInvitationsSent(Dictionary{});
        social::state().setSentRequestsForInvitation(Dictionary{});
        auto close = [&] {
            if (destroyed) {
                controller.reset();
            } else {
                controller->exitMenu();
            }
        };
        open().setInvitationUdid("bob-udid");
        controller->invitationAsk(7);
        close();
        answerLast(Value(Dictionary{{"flags", Dictionary{}}}));
        EXPECT_TRUE(
            social::state().sentRequestsForInvitation().value_or(Dictionary{})["bob-udid"].contains(
                "7"))
            << "the ask the server took is kept";

        open().setInvitationUdid("bob-udid");
        controller->invitationSend(7);
        EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(1));
        close();
        failLast();
        EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(2))
            << "the invitation lost on its way may be sent again";
        EXPECT_FALSE(social::state().invitationsSent().value_or(Dictionary{}).contains("bob-udid"));
        while (alerts->hasWaiting()) alerts->answer(0);
    }
}

TEST_F(CommunityBackendTest, CancellingAPendingRequestMarksItInTheStoredTable) {
    social::state().setFriendRequestsSent(
        Dictionary{{"zed", Dictionary{{"status", 30}, {"requestCount", 1}}}});
    auto& c = open();
    EXPECT_EQ(c.pendingRows(), std::vector<std::string>{"zed"});
    c.cancelRequestClicked("zed");
    EXPECT_TRUE(c.pendingRows().empty());
    EXPECT_EQ(social::state().friendRequestsSent().value_or(Dictionary{})["zed"]["status"],
              Value(32));
}

TEST_F(CommunityBackendTest, TheServersAnswersReachTheOpenMenuThroughTheClient) {
    social::state().setUsername(std::nullopt);
    auto& c = open();
    ASSERT_FALSE(c.loggedIn());
    c.textFieldDidChange("Anna");
    c.registerInviteClicked();
    answerLast(Value(
        Dictionary{{"flags", Dictionary{{"registerResponse", true}}},
                   {"data", Dictionary{{"registerStatus", 0}, {"registeredUsername", "Anna"}}}}));
    EXPECT_TRUE(c.loggedIn());
    EXPECT_EQ(c.headerText(), "Your Quorin ID:  Anna");
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Success"});
    alerts->answer(0);

    // An approval lost on its way keeps the request; one the server took removes it.
    social::state().setFriendRequestsReceived(
        Dictionary{{"rita", Dictionary{{"serverId", 9}, {"status", 30}}}});
    c.approveFriendRequestClicked(9);
    failLast();
    EXPECT_TRUE(social::state().friendRequestsReceived().value_or(Dictionary{}).contains("rita"));
    alerts->answer(0);
    c.approveFriendRequestClicked(9);
    answerLast(Value(Dictionary{
        {"flags", Dictionary{{"confirmGift", true}}},
        {"data", Dictionary{{"giftStatus", 0}, {"gift", Dictionary{{"giftType", 6}}}}}}));
    EXPECT_FALSE(social::state().friendRequestsReceived().value_or(Dictionary{}).contains("rita"));

    // An invitation counts once the server took the request, and not when it was lost.
    social::state().setInvitationsRemaining(Dictionary{{"7", 2}});
    c.reloadMenu();
    c.setInvitationUdid("bob-udid");
    c.invitationSend(7);
    failLast();
    EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(2));
    while (alerts->hasWaiting()) alerts->answer(0);
    c.invitationSend(7);
    answerLast(Value(Dictionary{{"flags", Dictionary{}}}));
    EXPECT_EQ(social::state().invitationsRemaining().value_or(Dictionary{})["7"], Value(1));
    EXPECT_EQ(alerts->shown().back().request.title, "Invitation sent");
    while (alerts->hasWaiting()) alerts->answer(0);

    // An ask for an invitation is kept once the server took it, and not when it was lost.
    c.invitationAsk(7);
    failLast();
    EXPECT_FALSE(social::state().sentRequestsForInvitation().has_value());
    EXPECT_EQ(alerts->shown().back().request.title, "Error");
    while (alerts->hasWaiting()) alerts->answer(0);
    c.invitationAsk(7);
    answerLast(Value(Dictionary{{"flags", Dictionary{}}}));
    EXPECT_TRUE(
        social::state().sentRequestsForInvitation().value_or(Dictionary{})["bob-udid"].contains(
            "7"));
    EXPECT_EQ(alerts->shown().back().request.title, "Invitation request sent");
}

}  // namespace
}  // namespace boutique::test
