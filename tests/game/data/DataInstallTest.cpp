// The player data's install step: its content-update client answers in place of the
// stand-in while installed, and is dropped by the uninstall.

#include "game/data/Install.h"
#include "game/data/UpdateClient.h"
#include "game/data/UpdateCommunicator.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

// The game as it stands before the player data comes: the test installs it itself.
class DataInstallTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        data::uninstall();
    }
};

TEST_F(DataInstallTest, TheCommunicatorIsTheUpdateClientWhileInstalled) {
    EXPECT_EQ(dynamic_cast<UpdateCommunicator*>(&UpdateClient::installed()), nullptr);

    data::install();
    auto communicator = UpdateCommunicator::shared();
    EXPECT_EQ(&UpdateClient::installed(), communicator.get());

    data::uninstall();
    EXPECT_EQ(dynamic_cast<UpdateCommunicator*>(&UpdateClient::installed()), nullptr);
    EXPECT_NE(UpdateCommunicator::shared(), communicator);  // the next session makes its own
    UpdateCommunicator::purge();
}

}  // namespace
}  // namespace boutique::test
