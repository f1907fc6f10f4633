/*
 * Unit checks for the Extended and Utils helpers and for the NSSize and NSPoint archive records.
 * Most tests call static helpers with literal inputs and compare the outputs. The frame tests use
 * EngineFixture so sprite frames can be registered in the shared SpriteFrameCache and looked up by
 * formatted names. The archive test encodes a record with KeyedArchiver and decodes it through a
 * KeyedUnarchiver given a list of classes it may build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "engine/Animation.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/NSPoint.h"
#include "foundation/NSSize.h"
#include "foundation/Random.h"
#include "game/shell/Extended.h"
#include "game/shell/Utils.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

TEST(Extended, NumberAndClockTexts) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
          Case{-1234, "-1,234"}, Case{100000, "100,000"}}) {
        // Thousands are grouped with commas and the sign stays in front, so -1234 becomes
        // "-1,234".
        EXPECT_EQ(Extended::stringWithArmyBoots(c.value), c.text);
    }
    struct Clock {
        double seconds;
        const char* text;
    };
    for (const Clock& c :
         {Clock{3661, "01:01:01"}, Clock{59.9, "00:00:59"}, Clock{360000, "100:00:00"},
          Clock{0, "00:00:00"}, Clock{std::numeric_limits<double>::quiet_NaN(), "00:00:00"}}) {
        // 3661 s is 1 h 1 min 1 s; fractions are cut (59.9 gives 59), hours are not capped at two
        // digits, and NaN reads as zero.
        EXPECT_EQ(Extended::clockyTimeFromSeconds(c.seconds), c.text);
    }
    EXPECT_EQ(Extended::stringWithInt(-7), "-7");
    EXPECT_TRUE(Extended::hasDigit("level 3"));
    EXPECT_FALSE(Extended::hasDigit("level"));
    EXPECT_TRUE(Extended::containsString("Uptown Store", "town"));
    // The substring test is case-sensitive.
    EXPECT_FALSE(Extended::containsString("Uptown Store", "Town"));
}

TEST(Extended, QueuesAndReversal) {
    std::vector<std::string> queue;
    // An empty queue pops as a false value; push appends and pop takes from the front.
    EXPECT_FALSE(Extended::pop(queue));
    Extended::push(queue, "a");
    Extended::push(queue, "b");
    Extended::push(queue, "c");
    EXPECT_EQ(Extended::pop(queue), "a");
    EXPECT_EQ(Extended::pop(queue), "b");
    std::deque<int> path{1, 2, 3, 4};
    // Reversal is checked on a deque and a vector, at even, odd and zero length.
    Extended::reverse(path);
    EXPECT_EQ(path, (std::deque<int>{4, 3, 2, 1}));
    std::vector<int> odd{1, 2, 3};
    Extended::reverse(odd);
    EXPECT_EQ(odd, (std::vector<int>{3, 2, 1}));
    std::vector<int> none;
    Extended::reverse(none);
    EXPECT_TRUE(none.empty());
}

TEST(Extended, RandomObjectFollowsRandAndAnswersNothingWhenEmpty) {
    std::vector<int> empty;
    EXPECT_EQ(Extended::randomObject(empty), nullptr);
    std::vector<int> values{10, 20, 30};
    // Seeding 9 before each call makes randomObject draw the same rand() value as the expected
    // index, values[rand() % 3].
    Random::srand(9);
    int expected = values[std::size_t(Random::rand()) % 3];
    Random::srand(9);
    ASSERT_NE(Extended::randomObject(values), nullptr);
    Random::srand(9);
    EXPECT_EQ(*Extended::randomObject(values), expected);
    // Restores the shared generator so later tests are not left seeded.
    Random::reset();
}

TEST(Extended, ClassTestsByName) {
    // registerClass ties a name to a type and its base; isKindOf and isMemberOf then test objects
    // against those names.
    Extended::registerClass<Layer, Node>("Layer");
    Extended::registerClass<Menu, Node>("Menu");
    auto menu = std::make_shared<Menu>();
    auto node = std::make_shared<Node>();
    // A Menu passes the Layer kind test, while isMemberOf accepts only its own registered name;
    // unknown names and null objects answer false.
    EXPECT_TRUE(Extended::isKindOf<Node>(menu.get(), "Layer"));
    EXPECT_TRUE(Extended::isKindOf<Node>(menu.get(), "Menu"));
    EXPECT_FALSE(Extended::isKindOf<Node>(node.get(), "Layer"));
    EXPECT_FALSE(Extended::isKindOf<Node>(menu.get(), "NoSuchClass"));
    EXPECT_TRUE(Extended::isMemberOf<Node>(menu.get(), "Menu"));
    EXPECT_FALSE(Extended::isMemberOf<Node>(menu.get(), "Layer"));
    EXPECT_FALSE(Extended::isKindOf<Node>(nullptr, "Menu"));
}

using ExtendedFrames = EngineFixture;

TEST_F(ExtendedFrames, FrameListsLeaveOutMissingFrames) {
    auto texture = std::make_shared<Texture>(4, 4, std::vector<std::uint8_t>(64, 255));
    // Frames 0, 1 and 3 exist, so index 2 is missing in both sets.
    for (int i : {0, 1, 3}) {
        SpriteFrameCache::get().addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 1, 1)),
                                               "walk_left_" + std::to_string(i) + ".png");
        SpriteFrameCache::get().addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 2, 2)),
                                               "hop" + std::to_string(i) + ".png");
    }
    // Asking for four frames skips the missing 2, which leaves three frames with walk_left_3 last.
    auto frames = Extended::initWithSpriteFramesDirectionFrameCount("walk_%@_%d.png", "left", 4);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2], SpriteFrameCache::get().spriteFrameByName("walk_left_3.png"));
    auto ordered =
        Extended::initWithSpriteFramesDirectionFrameOrder("hop%d.png", std::nullopt, {3, 0, 3});
    EXPECT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], ordered[2]);
    // A format that does not fit the call is refused rather than handed to printf.
    EXPECT_TRUE(Extended::initWithSpriteFramesDirectionFrameCount("hop%s%n.png", "x", 2).empty());
    auto animation =
        Extended::animationWithFormatDirectionFrameCountDelay("hop%d.png", std::nullopt, 4, 0.1f);
    // The animation takes the same three frames and keeps the given delay.
    EXPECT_EQ(animation->frames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->delay(), 0.1f);
}

TEST(Utils, PlaneGeometry) {
    EXPECT_FLOAT_EQ(Utils::distanceBetweenPointAndPoint(Point(0, 0), Point(3, 4)), 5.0f);
    // Two points with equal x give -4 here, not an infinite slope.
    EXPECT_FLOAT_EQ(Utils::linCoefBetweenPointAndPoint(Point(2, 5), Point(2, 9)), -4.0f);
    EXPECT_FLOAT_EQ(Utils::linCoefBetweenPointAndPoint(Point(0, 0), Point(2, 1)), 0.5f);
    EXPECT_FLOAT_EQ(Utils::angleForCoefAndCoef2(0, 1), 45.0f);
    // Only the size of this angle is checked, not its sign.
    EXPECT_FLOAT_EQ(std::fabs(Utils::angleForCoefAndCoef2(1, -1)), 90.0f);
}

// An older client's point that lacks its "y".
struct HalfPoint : Archivable {
    // Claiming the NSPoint class name makes the unarchiver build a real NSPoint from this record,
    // which holds x only.
    std::string className() const override { return "NSPoint"; }
    void encodeWithCoder(KeyedArchiver& c) const override { c.encodeFloat(3.5f, "x"); }
    void initWithCoder(KeyedUnarchiver&) override {}
};

TEST(SizeAndPointRecords, RoundTripThroughTheKeyedArchive) {
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<NSSize>("NSSize").add<NSPoint>("NSPoint");
    auto size = NSSize::sizeWithCGSize(Size(10.5f, 20));
    Data bytes = KeyedArchiver::archivedDataWithRootObject(*size);
    auto back =
        std::dynamic_pointer_cast<NSSize>(KeyedUnarchiver::unarchiveObjectWithData(bytes, classes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), Size(10.5f, 20));
    // A null record reads as a zero size; the point check below does the same for points.
    EXPECT_EQ(NSSize::CGSizeValue(nullptr), Size());

    auto point = std::dynamic_pointer_cast<NSPoint>(KeyedUnarchiver::unarchiveObjectWithData(
        KeyedArchiver::archivedDataWithRootObject(HalfPoint()), classes));
    ASSERT_TRUE(point);
    // The missing y decodes as 0.
    EXPECT_EQ(point->point(), Point(3.5f, 0));
    EXPECT_EQ(NSPoint::CGPointValue(nullptr), Point());
}

}  // namespace
}  // namespace boutique::test
