/*
 * Checks the text that floats up for coin amounts, the experience bar's share of a level, and the
 * path of the star that flies to the level badge. The number helpers are pure functions, so each
 * case compares one call with its expected result. Star flights are stepped by hand through a
 * small helper that records each position until the flight reports its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/data/GameState.h"
#include "game/play/HudNumbers.h"
#include "game/play/XpStarFlight.h"

namespace boutique::test {
namespace {

// Fractions are cut toward zero (12.9 gives "+12", -12.9 gives "-12"), and zero still carries a
// plus sign; grouped keeps every digit even at the lowest 64-bit value.
TEST(HudNumbers, AmountsFloatUpSignedWithGroupedThousands) {
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {1500, "+1,500"}, {-200, "-200"},   {0, "+0"},
        {999, "+999"},    {1000, "+1,000"}, {-1234567, "-1,234,567"},
        {12.9, "+12"},    {-12.9, "-12"},   {2147483647.0, "+2,147,483,647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HudNumbers::signedAmount(c.amount), c.text) << c.amount;
    }
    EXPECT_EQ(HudNumbers::grouped(30000), "30,000");
    EXPECT_EQ(HudNumbers::grouped(-1000), "-1,000");
    EXPECT_EQ(HudNumbers::grouped(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(HudNumbers, TheBarShowsTheShareOfTheLevelReached) {
    const int t3 = GameState::getNextThresholdForLevel(3);
    const int t4 = GameState::getNextThresholdForLevel(4);
    ASSERT_EQ(t3, 38);
    ASSERT_EQ(t4, 61);
    struct Case {
        int xp, from, to;
        float percent;
    };
    const Case cases[] = {
        {50, t3, t4, 52.17f},  // 12 of 23 points
        {t3, t3, t4, 0.0f},    // the first point of the level
        {60, t3, t4, 95.65f},  // one short of the next
        {10, 10, 10, 0.0f},    // levels that do not climb show an empty bar
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(HudNumbers::levelBarPercent(c.xp, c.from, c.to), c.percent, 0.01f) << c.xp;
    }
    // Even one point short of the next threshold the bar stays below 100, so it never looks full
    // within a level.
    EXPECT_LT(HudNumbers::levelBarPercent(t4 - 1, t3, t4), 100.0f);
}

// Flies a curved star to its end, step by step, and answers the positions it passed.
std::vector<Point> fly(XpStarFlight& flight) {
    std::vector<Point> path;
    // The 1000-step cap ends a flight that never reports arrival; the final push records the
    // landing point after step() returns true.
    for (int step = 0; step < 1000 && !flight.step(); ++step) path.push_back(flight.position());
    path.push_back(flight.position());
    return path;
}

TEST(XpStarFlight, StraightNearTheBadgeCurvedElsewhereAndAlwaysLanding) {
    const Point badge(207, 297);
    const float ef = 1;
    struct Case {
        const char* name;
        Point start;
        bool straight;
    };
    // Starts up to 69 points right of the badge fly straight; 70 right curves.
    const Case cases[] = {
        {"just left, below", Point(150, 100), true},
        {"69 right", Point(276, 100), true},
        {"70 right", Point(277, 100), false},
        {"far left, below", Point(20, 40), false},
        {"far right, below", Point(460, 60), false},
        {"far right, above the badge", Point(460, 318), false},
        {"level with the badge", Point(20, 297), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XpStarFlight flight(c.start, badge, ef);
        EXPECT_EQ(flight.isStraight(), c.straight);
        EXPECT_EQ(flight.aim(), Point(247, 297));
        if (c.straight) {
            // A straight flight moves at 250 points a second, so its time is the distance divided
            // by 250.
            EXPECT_NEAR(flight.straightDuration(),
                        std::hypot(badge.x - c.start.x, badge.y - c.start.y) / 250, 1e-4);
            continue;
        }
        const auto path = fly(flight);
        ASSERT_TRUE(flight.arrived());
        EXPECT_EQ(path.back(), flight.aim());
        // 15 points a step towards the aim; the height never passes the badge on the way.
        const float run = std::fabs(flight.aim().x - c.start.x);
        // One position per 15-point step, counting the landing: from x 20 to the aim at 247 the
        // run is 227, giving ceil(15.13) = 16 positions.
        EXPECT_EQ(path.size(), static_cast<std::size_t>(std::ceil(run / 15)));
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            EXPECT_NEAR(std::fabs(path[i].x - c.start.x), 15.0f * float(i + 1), 1e-3);
            if (c.start.y <= badge.y) {
                EXPECT_LE(path[i].y, badge.y);
            } else {
                EXPECT_GE(path[i].y, badge.y);
            }
        }
    }
}

}  // namespace
}  // namespace boutique::test
