// The outfit's grade, the judges' ratings and the award, apart from the screens: every
// combination of matches against the points each is worth, the ratings the judges can give
// for a fixed stream of random bits, and the reward and sound of the grades that matter.

#include <gtest/gtest.h>

#include <deque>

#include "foundation/Value.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/shows/FashionShowGrade.h"
#include "game/shows/SelectedMerchandise.h"

namespace boutique::test {
namespace {

using Grade = FashionShowGrade;
using Ratings = FashionShowGrade::Ratings;

// A fixed stream of draws; counts how many were taken.
struct Stream {
    explicit Stream(std::initializer_list<std::uint32_t> values) : left(values) {}
    Grade::Draw draw() {
        return [this]() -> std::uint32_t {
            ++taken;
            if (left.empty()) return 0;
            const auto value = left.front();
            left.pop_front();
            return value;
        };
    }
    std::deque<std::uint32_t> left;
    int taken = 0;
};

Ratings rate(int grade, std::initializer_list<std::uint32_t> bits, int* taken = nullptr) {
    Stream stream(bits);
    const Ratings r = Grade::ratingsFor(grade, stream.draw());
    if (taken) *taken = stream.taken;
    return r;
}

TEST(FashionShowGradeTest, EveryCombinationOfMatchesEarnsItsPointsAndRatingsInRange) {
    // Occasions of top, bottom, shoes; colours top-bottom, top-shoes, bottom-shoes;
    // collections in the same order.
    constexpr int kPoints[9] = {5, 5, 3, 2, 1, 2, 3, 2, 1};
    for (int mask = 0; mask < 512; ++mask) {
        Grade::Matches m;
        bool* flags[9] = {&m.topOccasion,         &m.bottomOccasion,     &m.shoesOccasion,
                          &m.colorTopBottom,      &m.colorTopShoes,      &m.colorBottomShoes,
                          &m.collectionTopBottom, &m.collectionTopShoes, &m.collectionBottomShoes};
        int expected = 6;
        for (int i = 0; i < 9; ++i) {
            *flags[i] = (mask >> i) & 1;
            expected += *flags[i] ? kPoints[i] : 0;
        }
        const int grade = Grade::gradeOf(m);
        ASSERT_EQ(grade, expected) << "matches " << mask;
        for (auto bits : {std::initializer_list<std::uint32_t>{0, 0},
                          std::initializer_list<std::uint32_t>{0, 1},
                          std::initializer_list<std::uint32_t>{1, 0},
                          std::initializer_list<std::uint32_t>{0xfffffffe, 0xffffffff}}) {
            const Ratings r = rate(grade, bits);
            const int u = std::clamp(grade / 3, 2, 10);
            for (int judge = 0; judge < 3; ++judge) {
                EXPECT_GE(r[std::size_t(judge)], 2) << grade;
                EXPECT_LE(r[std::size_t(judge)], 10) << grade;
            }
            if (grade == 30) {
                EXPECT_EQ(r, (Ratings{10, 10, 10}));
                continue;
            }
            // Judges 1 and 2 give u or one more; judge 3 makes up the rest, within 2..10.
            EXPECT_TRUE(r[0] == u || r[0] == std::min(u + 1, 10)) << grade;
            EXPECT_TRUE(r[1] == u || r[1] == std::min(u + 1, 10)) << grade;
            EXPECT_EQ(r[2], std::clamp(grade - r[0] - r[1], 2, 10)) << grade;
        }
    }
}

TEST(FashionShowGradeTest, TheJudgesRatingsForTheGradesThatMatter) {
    struct Case {
        int grade;
        std::initializer_list<std::uint32_t> bits;
        Ratings ratings;
        int draws;
    };
    const Case cases[] = {
        {30, {1, 1}, {10, 10, 10}, 0},
        {6, {0, 0}, {2, 2, 2}, 2},
        {6, {0, 1}, {2, 3, 2}, 2},
        // Judge 1 above u: judge 2 gives u without a second draw.
        {6, {1, 1}, {3, 2, 2}, 1},
        {29, {0, 0}, {9, 9, 10}, 2},
        {29, {0, 1}, {9, 10, 10}, 2},
        {29, {1, 0}, {10, 9, 10}, 1},
        // Only the lowest bit of a draw counts.
        {29, {2, 3}, {9, 10, 10}, 2},
        {0, {1, 1}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        int draws = -1;
        EXPECT_EQ(rate(c.grade, c.bits, &draws), c.ratings) << "grade " << c.grade;
        EXPECT_EQ(draws, c.draws) << "grade " << c.grade;
    }
}

TEST(FashionShowGradeTest, TheRewardAndTheSoundOfEachGrade) {
    struct Case {
        int grade, level, coins, xp;
        Grade::Sound sound;
    };
    const Case cases[] = {
        {0, 0, 0, 0, Grade::Sound::Failure},       {6, 2, 200, 2, Grade::Sound::Failure},
        {7, 2, 200, 2, Grade::Sound::Failure},     {8, 3, 300, 3, Grade::Sound::Failure},
        {9, 3, 300, 3, Grade::Sound::Failure},     {10, 3, 300, 3, Grade::Sound::None},
        {23, 8, 800, 8, Grade::Sound::None},       {24, 8, 800, 8, Grade::Sound::Success},
        {29, 10, 1000, 10, Grade::Sound::Success}, {30, 10, 1000, 10, Grade::Sound::Success},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grade::rewardLevel(c.grade), c.level) << c.grade;
        EXPECT_EQ(Grade::coinsFor(c.grade), c.coins) << c.grade;
        EXPECT_EQ(Grade::xpFor(c.grade), c.xp) << c.grade;
        EXPECT_EQ(Grade::soundFor(c.grade), c.sound) << c.grade;
    }
}

// Catalogue records as the catalogue reader makes them.
std::shared_ptr<MerchandiseObject> piece(int id, const char* kind, const char* color,
                                         const char* occasion, int collection) {
    Dictionary d;
    d["id"] = Value(std::int64_t(id));
    d["merchClass"] = Value(std::string(kind));
    d["color"] = Value(std::string(color));
    d["occasionTypes"] = Value(Array{Value(std::string(occasion))});
    if (collection != 0) d["collectionId"] = Value(std::int64_t(collection));
    d["merchUsage"] = Value(Array{Value(std::string("fashionshow"))});
    return std::make_shared<MerchandiseObject>(Value(std::move(d)));
}

std::shared_ptr<FashionShowThemeObject> theme(std::initializer_list<const char*> occasions) {
    Array list;
    for (const char* o : occasions) list.push_back(Value(std::string(o)));
    Dictionary d;
    d["id"] = Value(std::int64_t(1));
    d["title"] = Value(std::string("Test"));
    d["occasionTypes"] = Value(std::move(list));
    return std::make_shared<FashionShowThemeObject>(Value(std::move(d)));
}

TEST(FashionShowGradeTest, CatalogueRecordsAreGradedByOccasionColourAndCollection) {
    // Colours: blue 0, black 1, red 5; only blue and black go together, either way round.
    const auto colors = [](int a, int b) {
        return (a == 0 && b == 1) || (a == 1 && b == 0) || (a == b && a != 5);
    };
    SelectedMerchandise full{piece(1, "tops", "blue", "casual", 4),
                             piece(2, "bottoms", "black", "casual", 4),
                             piece(3, "shoes", "blue", "sport", 4)};
    const auto casual = theme({"formal", "casual"});
    // Shoes for sport miss the theme (3 points); all colour pairs and collections match.
    EXPECT_EQ(Grade::gradeOf(full, *casual, colors), 27);
    EXPECT_EQ(Grade::gradeOf(full, *theme({"casual", "sport"}), colors), 30);

    SelectedMerchandise nothing{piece(1, "tops", "red", "glamour", 1),
                                piece(2, "bottoms", "black", "formal", 2),
                                piece(3, "shoes", "blue", "other", 3)};
    EXPECT_EQ(Grade::gradeOf(nothing, *theme({"casual"}), colors), 6 + 2 /* black-blue */);
    // Pieces without a collection count as one collection.
    SelectedMerchandise loose{piece(1, "tops", "red", "glamour", 0),
                              piece(2, "bottoms", "red", "formal", 0),
                              piece(3, "shoes", "red", "other", 0)};
    EXPECT_EQ(Grade::gradeOf(loose, *theme({"casual"}), colors), 6 + 3 + 2 + 1);

    SelectedMerchandise missing = full;
    missing.shoes.reset();
    EXPECT_EQ(Grade::gradeOf(missing, *casual, colors), 0);
    EXPECT_EQ(Grade::ratingsFor(0, {}), (Ratings{0, 0, 0}));
}

}  // namespace
}  // namespace boutique::test
