// The terminal's word on the end's wait for the save's upload, in the words of how the end began:
// a window closed (or a run over) says so and that Ctrl-C stops at once; only after a Ctrl-C is
// a second one "again"; after SIGTERM, another one or Ctrl-C. Whichever way it began, a stop
// signal that comes during the wait ends it, and none from before does.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "game/runner/StopSignals.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

TEST(StopSignals, TheWaitForTheUploadIsToldInWordsForHowTheEndBegan) {
    TestWorld world;
    struct Case {
        const char* name;
        int signal;  // the stop signal that began the end, 0 for none
        const char* told;
        const char* never;
    } cases[] = {
        {"a closed window", 0,
         "Runner: the window was closed; the game is sending the save to the social server (5 s "
         "at most) before it ends; press Ctrl-C to stop at once, the save then goes at the next "
         "start\n",
         "again"},
        {"Ctrl-C", SIGINT,
         "Runner: sending the save to the social server (5 s at most); press Ctrl-C again to stop "
         "at once, the save then goes at the next start\n",
         "window"},
        {"SIGTERM", SIGTERM,
         "Runner: sending the save to the social server (5 s at most); send SIGTERM again or press "
         "Ctrl-C to stop at once, the save then goes at the next start\n",
         "Ctrl-C again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopSignals hold;
        if (c.signal != 0) raise(c.signal);
        ASSERT_EQ(StopSignals::noted(), c.signal);
        const EndWaitWatch watch = StopSignals::endWaitWatch("the window was closed");
        LogCapture log;
        watch.begins(5);
        const std::string said = log.stop();
        EXPECT_EQ(said, c.told);
        EXPECT_EQ(said.find(c.never), std::string::npos) << said;
        EXPECT_FALSE(watch.stopNow()) << "the stop that began the end ended its wait too";
        raise(SIGINT);
        EXPECT_TRUE(watch.stopNow()) << "a Ctrl-C during the wait did not end it";
    }
}

}  // namespace
}  // namespace boutique::test
