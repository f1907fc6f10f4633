/*
 * Checks Random's generators. random() must match the C library's sequence for the same seed, and
 * rand() must step as the minimal standard generator. No stream may disturb another or the C
 * library's own, and reset() together with seedArc4random must replay draws exactly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/Random.h"
#include "support/TestWorld.h"

using namespace boutique;

class RandomTest : public ::testing::Test {
protected:
    test::TestWorld world;
};

// The C library is the reference for random(): the theme shuffle must give the order
// the POSIX sequence gives for a seed.
TEST_F(RandomTest, RandomMatchesTheCLibrarySequenceForASeed) {
    // The seeds include 0, one with the top bit set and all ones, each checked over 1000 draws;
    // the cast is there because ::random returns long.
    for (unsigned seed : {1u, 0u, 42u, 1'400'000'000u, 0x80000001u, 0xffffffffu}) {
        Random::srandom(seed);
        ::srandom(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(Random::random(), static_cast<std::int32_t>(::random()))
                << "seed " << seed << " draw " << i;
        }
    }
}

TEST_F(RandomTest, RandIsTheMinimalStandardGenerator) {
    Random::srand(1);
    // Each draw multiplies by 16807 modulo 2^31 - 1: 16807^2 = 282475249, and 16807^3 mod (2^31 -
    // 1) = 1622650073.
    EXPECT_EQ(Random::rand(), 16807);
    EXPECT_EQ(Random::rand(), 282475249);
    EXPECT_EQ(Random::rand(), 1622650073);
    Random::srand(0);  // zero would stick; the generator steps around it
    EXPECT_NE(Random::rand(), 0);
    // After an all-ones seed, 1000 draws must all stay within [0, kRandMax].
    Random::srand(0xffffffffu);
    for (int i = 0; i < 1000; ++i) {
        std::int32_t r = Random::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, Random::kRandMax);
    }
}

TEST_F(RandomTest, StreamsAreIndependentOfEachOtherAndOfTheCLibrary) {
    Random::srandom(7);
    std::vector<std::int32_t> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(Random::random());

    Random::srandom(7);
    std::vector<std::int32_t> got;
    for (int i = 0; i < 5; ++i) {
        // Between the draws the other streams and the C library's random are stepped; any state
        // shared with Random::random would change got.
        Random::rand();
        Random::arc4random();
        ::srandom(99);
        ::random();
        got.push_back(Random::random());
    }
    EXPECT_EQ(got, expected);
}

TEST_F(RandomTest, ResetReplaysTheSameRun) {
    auto draw = [] {
        std::vector<std::uint64_t> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(static_cast<std::uint64_t>(Random::rand()));
            v.push_back(static_cast<std::uint64_t>(Random::random()));
            v.push_back(Random::arc4random());
        }
        return v;
    };
    auto first = draw();
    // reset() puts every stream back at its start, so the same 60 values, 20 from each stream,
    // come out again.
    Random::reset();
    EXPECT_EQ(draw(), first);
    Random::seedArc4random(12345);
    std::uint32_t a = Random::arc4random();
    Random::seedArc4random(12345);
    EXPECT_EQ(Random::arc4random(), a);
}

TEST_F(RandomTest, Arc4randomCoversBothHalvesOfItsRange) {
    // The game maps draws onto [0, 1] by dividing by 2^32 - 1 and takes the low bit as a coin.
    bool high = false, low = false, odd = false, even = false;
    for (int i = 0; i < 200; ++i) {
        std::uint32_t r = Random::arc4random();
        (r > 0x80000000u ? high : low) = true;
        (r & 1 ? odd : even) = true;
    }
    EXPECT_TRUE(high && low && odd && even);
}
