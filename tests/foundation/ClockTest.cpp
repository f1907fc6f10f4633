/*
 * Tests Clock's two modes. In virtual mode, now() moves only through advance or set, and advance
 * ignores negative steps. In real mode, set and advance have no effect. monotonic() never falls
 * back across set or across switches between the modes.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/Clock.h"
#include "support/TestWorld.h"

using namespace boutique;

namespace {
// The system's seconds since the epoch, used to bracket a real-mode reading of Clock::now.
double wallClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

class ClockTest : public ::testing::Test {
protected:
    test::TestWorld world;
};

TEST_F(ClockTest, VirtualTimeMovesOnlyWhenTold) {
    Clock::useVirtualTime(1'400'000'000.0);
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_DOUBLE_EQ(Clock::now(), 1'400'000'000.0);
    EXPECT_DOUBLE_EQ(Clock::now(), 1'400'000'000.0);
    Clock::advance(2.5);
    EXPECT_DOUBLE_EQ(Clock::now(), 1'400'000'002.5);
    Clock::advance(-10);  // time never runs backwards by advancing
    EXPECT_DOUBLE_EQ(Clock::now(), 1'400'000'002.5);
}

TEST_F(ClockTest, TurningTheClockBackLeavesMonotonicTimeAlone) {
    Clock::useVirtualTime(1'400'000'000.0);
    double m0 = Clock::monotonic();
    Clock::advance(1.0);
    EXPECT_DOUBLE_EQ(Clock::monotonic(), m0 + 1.0);
    // set moves now() backwards, but monotonic keeps the value it reached through advance.
    Clock::set(1'300'000'000.0);
    EXPECT_DOUBLE_EQ(Clock::now(), 1'300'000'000.0);
    EXPECT_DOUBLE_EQ(Clock::monotonic(), m0 + 1.0);
}

TEST_F(ClockTest, RealTimeIgnoresVirtualControls) {
    Clock::useVirtualTime(100.0);
    double virtualMonotonic = Clock::monotonic();
    Clock::useRealTime();
    EXPECT_FALSE(Clock::isVirtual());
    Clock::set(100.0);
    // In real mode both calls are ignored, so the 1e9-second jump must not show up in now().
    Clock::advance(1e9);
    // The system's own reading around it, whatever year this runs in: not the virtual time.
    const double before = wallClock();
    const double now = Clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, wallClock());
    // Switching from virtual to real time does not give a monotonic reading below the last virtual
    // one.
    EXPECT_GE(Clock::monotonic(), virtualMonotonic);
}

TEST_F(ClockTest, SwitchingBetweenRealAndVirtualTimeNeverMakesMonotonicJumpBack) {
    double before = Clock::monotonic();
    Clock::useVirtualTime(5.0);
    EXPECT_GE(Clock::monotonic(), before);
    Clock::advance(3600);
    double advanced = Clock::monotonic();
    Clock::useRealTime();
    // After an hour of virtual advance, real time continues from at least that monotonic value.
    EXPECT_GE(Clock::monotonic(), advanced);
}
