// The main of every test suite. The whole run keeps to a test world of its own, so that no
// test, with a fixture or without one, reaches the user's real data or configuration
// folders; and every test starts from a fresh process state, whatever the one before it
// left behind. Fixtures still hold a world of their own, for their folder and their reset
// at the end.

#include <gtest/gtest.h>

#include "foundation/Heap.h"
#include "support/TestShards.h"
#include "support/TestWorld.h"

namespace {

class FreshProcessState : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        boutique::test::TestWorld::resetProcessState();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The heap set up as the game's main sets it up: the screen checks draw the whole screen
    // hundreds of times, and each frame handed back to the system at its free and faulted in
    // afresh for the next cost them half their time.
    boutique::Heap::preferLargePages();
    ::testing::InitGoogleTest(&argc, argv);
    // A shard of the suite (ctest's BOUTIQUE_TEST_SHARDS) runs its share of the tests.
    if (!boutique::test::narrowToShard()) return 2;
    boutique::test::TestWorld run;
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
