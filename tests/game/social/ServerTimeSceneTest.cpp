// The waiting scene that fetches the server time: it covers the scene below while the request
// runs, offers one "Try again" alert on failure, and hands control back once the time is known,
// after which it hears nothing of the client.

#include <gtest/gtest.h>

#include "engine/ProgressOverlay.h"
#include "engine/TouchDispatcher.h"
#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcCodec.h"
#include "game/social/ServerTimeControllerScene.h"
#include "support/EngineFixture.h"
#include "support/ServerCommunicatorTestPeer.h"

namespace boutique::test {
namespace {

class WaitingGame : public Scene, public ServerTimeProtocol {
public:
    void continueExecution() override { ++continued; }
    int continued = 0;
};

class ServerTimeSceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Transport::setShared(transport);
    }
    std::size_t alertsOn(const Node& scene) {
        std::size_t count = 0;
        for (const auto& child : scene.getChildren()) {
            if (child->getTag() == ServerTimeControllerScene::kAlertTag) ++count;
        }
        return count;
    }
    void answerTime(double time) {
        const Value reply(Dictionary{{"flags", Dictionary{{"returnServerTime", 1}}},
                                     {"data", Dictionary{{"serverTime", time}}}});
        ASSERT_TRUE(
            transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        RunLoop::main().poll();
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
};

TEST_F(ServerTimeSceneTest, WaitsOffersOneRetryAndLetsGoOnceTheTimeArrives) {
    auto game = stage(std::make_shared<WaitingGame>());
    auto waiting = ServerTimeControllerScene::sharedServerTimeControllerScene();
    waiting->beginTimeFetch();
    stepFrames(1);
    EXPECT_EQ(Director::get().getRunningScene(), waiting);
    ASSERT_EQ(transport->sent().size(), 1u);
    ASSERT_TRUE(waiting->hud());
    EXPECT_EQ(waiting->hud()->getLabelText(), "Please Wait");

    ASSERT_TRUE(transport->fail(transport->pending().at(0), "Connection refused"));
    RunLoop::main().poll();
    EXPECT_EQ(alertsOn(*waiting), 1u);
    waiting->errorWithServerTimeRequest();  // a second failure while the alert shows
    EXPECT_EQ(alertsOn(*waiting), 1u);
    EXPECT_EQ(game->continued, 0);

    // "Try again", tapped below the middle of the 480 x 320 screen: the overlay lets it by.
    stepFrames(1);
    TouchDispatcher::get().touchBegan(1, Point(240, 320 - 130));
    TouchDispatcher::get().touchEnded(1, Point(240, 320 - 130));
    EXPECT_EQ(alertsOn(*waiting), 0u);
    ASSERT_EQ(transport->sent().size(), 2u);
    EXPECT_NE(transport->sent()[1].request.body.find("getServerTime"), std::string::npos);

    answerTime(Clock::now() + 30);
    stepFrames(1);
    EXPECT_EQ(Director::get().getRunningScene(), game);
    EXPECT_EQ(game->continued, 1);
    auto client = ServerCommunicator::get();
    EXPECT_NEAR(ServerCommunicatorTestPeer::timeOffset(*client), 30, 1e-3);
    EXPECT_FALSE(ServerCommunicatorTestPeer::timeSceneDelegate(*client));

    // Afterwards the scene hears nothing: no alert on a failure, no second hand-back.
    client->getServerTime();
    ASSERT_TRUE(transport->fail(transport->pending().at(0), "Connection refused"));
    client->getServerTime();
    answerTime(Clock::now() + 5);
    stepFrames(1);
    EXPECT_EQ(alertsOn(*waiting), 0u);
    EXPECT_EQ(game->continued, 1);
    EXPECT_EQ(Director::get().getRunningScene(), game);
    EXPECT_NEAR(ServerCommunicatorTestPeer::timeOffset(*client), 5, 1e-3);
}

}  // namespace
}  // namespace boutique::test
