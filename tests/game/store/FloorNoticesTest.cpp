// The floors' notices: every listener subscribed when a notice is posted hears it, in the
// order they subscribed, unless it is taken off before its turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/store/FloorNotices.h"
#include "support/FloorNoticesTestPeer.h"

namespace boutique::test {
namespace {

TEST(FloorNoticesTest, ListenersHearInOrderAndThoseTakenOffBeforeTheirTurnDoNot) {
    FloorNoticesTestPeer::silence();
    std::vector<std::string> heard;
    FloorNotices::Subscription second = 0, late = 0;
    const auto first = FloorNotices::subscribe([&](const FloorNotice& notice) {
        heard.push_back("first " + notice.title);
        // Taken off during the notice: the second does not hear it; one subscribed now hears
        // only the next.
        FloorNotices::unsubscribe(second);
        if (!late) {
            late = FloorNotices::subscribe(
                [&](const FloorNotice& n) { heard.push_back("late " + n.title); });
        }
    });
    second = FloorNotices::subscribe(
        [&](const FloorNotice& notice) { heard.push_back("second " + notice.title); });
    EXPECT_EQ(FloorNotices::subscribe({}), 0);

    FloorNotices::message("one", "");
    FloorNotices::message("two", "");
    FloorNotices::unsubscribe(first);
    FloorNotices::unsubscribe(late);
    FloorNotices::message("three", "");
    EXPECT_EQ(heard, (std::vector<std::string>{"first one", "first two", "late two"}));
}

}  // namespace
}  // namespace boutique::test
