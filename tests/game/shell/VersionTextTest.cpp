/*
 * Tests how version text becomes a number and how two texts compare. The first three dot-separated
 * parts count as major times 10000, plus minor times 100, plus patch, with missing parts as 0.
 */
#include <gtest/gtest.h>

#include "game/kit/VersionText.h"

using boutique::VersionText;

TEST(VersionTextTest, NumberOfTheFirstThreeParts) {
    struct Case {
        const char* text;
        int number;
    };
    // For example, "4.1.2" gives 4*10000 + 1*100 + 2 = 40102. A fourth part is dropped, "x" counts
    // as 0, and text after a part's digits, as in "0-13-amd64", is ignored.
    for (const Case& c : {Case{"4.1.2", 40102}, Case{"8.4", 80400}, Case{"4.0", 40000},
                          Case{"10.3.1", 100301}, Case{"1.2.3.4", 10203}, Case{"2.x.3", 20003},
                          Case{"6.1.0-13-amd64", 60100}, Case{"", 0}, Case{"10", 100000}}) {
        EXPECT_EQ(VersionText::number(c.text), c.number) << c.text;
    }
}

TEST(VersionTextTest, ComparesPartByPartAsNumbers) {
    EXPECT_LT(VersionText::compare("5.1.1", "6.0"), 0);
    EXPECT_GT(VersionText::compare("10.2", "6.0"), 0);
    // Missing parts compare as 0, so "6" equals "6.0.0", and 10 beats 6 as a number rather than as
    // text.
    EXPECT_EQ(VersionText::compare("6", "6.0.0"), 0);
    EXPECT_GT(VersionText::compare("6.0.1", "6.0"), 0);
}
