// The other games the server knows on this device count for the quest that asks the player to
// install one: through the real quest engine, with the server's list carrying codes too short
// to name a game.

#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcCodec.h"
#include "game/social/ServerCommunicator.h"
#include "support/QuestFixture.h"

namespace boutique::test {
namespace {

class OtherInstallsQuest : public QuestFixture {};

TEST_F(OtherInstallsQuest, EachTwoLetterCodeCountsAndShortOnesAreSkipped) {
    // "AB" is 256 × 'A' + 'B' as the quest's object.
    useQuests({{1, 0, {{Quests::kOtherGameInstalled, 256 * 'A' + 'B', 2}}}});
    advance(1.1f);
    ASSERT_EQ(activeId(0), 1);
    auto transport = std::make_shared<FakeTransport>();
    auto client = std::make_shared<ServerCommunicator>(
        SocialDeviceIds{"device-2", std::string(40, 'e')}, transport);
    client->checkOtherInstalls();
    ASSERT_EQ(transport->sent().size(), 1u);
    const Value reply(
        Dictionary{{"flags", Dictionary{{"checkOtherInstalls", 1}}},
                   {"data", Dictionary{{"otherInstalls", Array{"", "A", "AB", "KS", "AB"}}}}});
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
    RunLoop::main().poll();
    EXPECT_EQ(count(0, 0), 2);
    EXPECT_TRUE(done(0, 0));
}

}  // namespace
}  // namespace boutique::test
