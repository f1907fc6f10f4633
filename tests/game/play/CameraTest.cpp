// The store view's camera arithmetic, as tables: the zoom limits and default scale of each
// device screen, the bounds with and without the drag's overshoot, the pinch's 1 % threshold
// and 5 % steps, and the glide's quarter steps with its 4-point and 0.01 snaps.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ScreenProfile.h"
#include "game/play/Camera.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// Each row pairs a device profile and a floor's drawn size with the three scales expected for it.
// For example, a 400 x 200 floor on a phone expects a minimum of 320 / 380, about 0.842, which is
// the 320-point screen height over the floor's 200 plus the phone's 180 margin.
struct LimitCase {
    const char* device;
    Size floor;  // drawn size with the walls
    float minScale, maxScale, defaultScale;
    friend void PrintTo(const LimitCase& c, std::ostream* os) {
        *os << c.device << " " << c.floor.width << "x" << c.floor.height;
    }
};

class CameraLimits : public ::testing::TestWithParam<LimitCase> {
protected:
    // Each test constructs its own TestWorld before SetUp and destroys it after the test, so no
    // device profile set by one row carries into the next.
    TestWorld world;
};

TEST_P(CameraLimits, FollowTheScreenAndTheFloor) {
    const LimitCase& c = GetParam();
    // The profile is set before Camera::screen() is read, so the screen taken on the next line
    // belongs to this row's device.
    ScreenProfile::initGameParameters(*ScreenProfile::deviceNamed(c.device));
    const Camera::Screen screen = Camera::screen();
    Camera::Floor floor;
    floor.realSize = c.floor;
    // The minimum uses a tolerance because expected ratios such as 768 / 1080 (about 0.711) and
    // 320 / 380 are not exact in float. The maximum and default are whole or half values, so they
    // are compared exactly.
    EXPECT_NEAR(Camera::minScale(screen, floor), c.minScale, 1e-3);
    EXPECT_FLOAT_EQ(Camera::maxScale(screen), c.maxScale);
    EXPECT_FLOAT_EQ(Camera::defaultScale(screen), c.defaultScale);
}

// For the pad, 768 / 1080 (the floor's 900 plus the 180 margin) gives about 0.711. That is above
// 0.6, so the screen height decides the minimum instead of the zoom floor.
INSTANTIATE_TEST_SUITE_P(Devices, CameraLimits,
                         ::testing::Values(
                             // A large floor: the 0.6 t f floor of the zoom, or the screen height
                             // where it is larger (the pad's 2.4 vertical factor).
                             LimitCase{"phone", Size(1600, 900), 0.3f, 1.0f, 0.5f},
                             LimitCase{"retina", Size(1600, 900), 0.6f, 2.0f, 1.0f},
                             LimitCase{"tall", Size(1600, 900), 0.6f, 2.0f, 1.0f},
                             LimitCase{"pad", Size(1600, 900), 768.0f / 1080, 2.0f, 1.0f},
                             LimitCase{"pad-retina", Size(1600, 900), 768.0f / 1080, 2.0f, 1.0f},
                             // A small floor plus its margin must still fill the screen.
                             LimitCase{"phone", Size(400, 200), 320.0f / 380, 1.0f, 0.5f},
                             LimitCase{"retina", Size(400, 200), 320.0f / 290, 2.0f, 1.0f},
                             LimitCase{"pad", Size(400, 200), 768.0f / 380, 2.0f, 1.0f}));

// Each row holds a floor with its vertical offset, a requested camera position and the slack
// allowed past each bound, with the point bounded() should return. The rows fit a range from 480 -
// width - 180 up to 180 in x, and from 320 - height - 180 - offset up to 180 - offset in y. For
// example, the 1000 x 600 floor at offset 50 gives x in [-700, 180] and y in [-510, 130], each
// widened by the slack.
struct BoundCase {
    Size floor;
    float floorOffset;
    Point position;
    float slack;
    Point expected;
    friend void PrintTo(const BoundCase& c, std::ostream* os) {
        *os << c.floor.width << "x" << c.floor.height << " at " << c.position.x << ","
            << c.position.y << " slack " << c.slack;
    }
};

// No fixture state is needed, since bounded() receives the screen, floor, scale and slack as
// arguments.
class CameraBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(CameraBounds, KeepTheFloorOnScreen) {
    const BoundCase& c = GetParam();
    Camera::Floor floor;
    floor.realSize = c.floor;
    floor.floorOffset = c.floorOffset;
    // A default-built Screen and scale 1 are what the phone table's numbers assume.
    const Point p = Camera::bounded(c.position, c.slack, 1.0f, Camera::Screen{}, floor);
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
}

// A plain phone screen (480 x 320, margin 180) at scale 1.
INSTANTIATE_TEST_SUITE_P(
    Phone, CameraBounds,
    ::testing::Values(BoundCase{Size(1000, 600), 50, Point(0, 0), 0, Point(0, 0)},
                      BoundCase{Size(1000, 600), 50, Point(500, 500), 0, Point(180, 130)},
                      BoundCase{Size(1000, 600), 50, Point(-1000, -1000), 0, Point(-700, -510)},
                      // The drag's 20 r of overshoot on either side.
                      BoundCase{Size(1000, 600), 50, Point(500, 500), 20, Point(200, 150)},
                      BoundCase{Size(1000, 600), 50, Point(-1000, -1000), 20, Point(-720, -530)},
                      // Narrower than the screen with its margin: the lower bound wins in x.
                      BoundCase{Size(100, 50), 0, Point(0, 0), 0, Point(200, 90)},
                      BoundCase{Size(100, 50), 0, Point(500, 500), 0, Point(200, 180)}));

// Each row holds a starting zoom, the previous and current distance between the fingers, and the
// position and zoom expected after one pinch step.
struct PinchCase {
    const char* what;
    float zoom;
    float lastDistance, distance;
    Point expectedPosition;
    float expectedZoom;
    friend void PrintTo(const PinchCase& c, std::ostream* os) { *os << c.what; }
};

class CameraPinch : public ::testing::TestWithParam<PinchCase> {};

TEST_P(CameraPinch, ZoomsFivePercentOrPans) {
    const PinchCase& c = GetParam();
    const Camera::Target start{Point(0, 0), c.zoom};
    const Point centre(100, 100), lastCentre(90, 90);
    // The limits are 0.5 and 2.0, and the identity conversion keeps the pinch centres in the same
    // space as the camera position.
    auto step = Camera::pinchStep(start, c.lastDistance, c.distance, centre, lastCentre, 0.5f, 2.0f,
                                  [](Point p) { return p; });
    EXPECT_NEAR(step.zoom, c.expectedZoom, 1e-5) << c.what;
    EXPECT_NEAR(step.position.x, c.expectedPosition.x, 1e-3) << c.what;
    EXPECT_NEAR(step.position.y, c.expectedPosition.y, 1e-3) << c.what;
}

// A zoom step moves the position so that the centre stays put: position = 100 - 100 * newZoom /
// oldZoom. From zoom 1 to 0.95 this gives 5, and from 0.52 clamped to 0.5 it gives about 3.85. A
// pan instead moves the view by the centre's own change, from 90 to 100, which is 10.
INSTANTIATE_TEST_SUITE_P(
    Steps, CameraPinch,
    ::testing::Values(
        // Zooming keeps the pinch centre (100, 100) still on screen.
        PinchCase{"together by 2 %", 1.0f, 100, 98, Point(5, 5), 0.95f},
        PinchCase{"apart by 2 %", 1.0f, 100, 102, Point(-5, -5), 1.05f},
        // Within 1 % the view pans by the centre's move and keeps its zoom.
        PinchCase{"together by 0.5 %", 1.0f, 100, 99.5f, Point(10, 10), 1.0f},
        PinchCase{"together by exactly 1 %", 1.0f, 101, 100, Point(10, 10), 1.0f},
        // At a limit nothing moves, not even the pan.
        PinchCase{"together at the minimum", 0.5f, 100, 90, Point(0, 0), 0.5f},
        PinchCase{"apart at the maximum", 2.0f, 90, 100, Point(0, 0), 2.0f},
        // The last step stops at the limit.
        PinchCase{"together near the minimum", 0.52f, 100, 90,
                  Point(100 - 100 * 0.5f / 0.52f, 100 - 100 * 0.5f / 0.52f), 0.5f}));

// Each row is one glide step from a position and scale toward a target. The position moves a
// quarter of the remaining distance but at least 4 points, and snaps to the target once within 4
// points. The zoom moves a quarter of the gap and snaps once within 0.01. The three flags report
// arrival and each snap.
struct GlideCase {
    const char* what;
    Point position;
    float scale;
    Camera::Target target;
    Point expectedPosition;
    float expectedScale;
    bool arrived, positionSnapped, zoomSnapped;
    friend void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.what; }
};

class CameraGlide : public ::testing::TestWithParam<GlideCase> {};

TEST_P(CameraGlide, StepsAQuarterAndSnaps) {
    const GlideCase& c = GetParam();
    // Only a single step is taken here, so "arrived" is true only in the row that starts on its
    // target. In that row neither snap flag is set, while a step that snaps still reports that it
    // has not arrived.
    const Camera::Glide g = Camera::glideStep(c.position, c.scale, c.target);
    EXPECT_NEAR(g.position.x, c.expectedPosition.x, 1e-4) << c.what;
    EXPECT_NEAR(g.position.y, c.expectedPosition.y, 1e-4) << c.what;
    // The scale is checked more tightly than the position, because 0.01 is the snap threshold
    // being tested.
    EXPECT_NEAR(g.scale, c.expectedScale, 1e-6) << c.what;
    EXPECT_EQ(g.arrived, c.arrived) << c.what;
    EXPECT_EQ(g.positionSnapped, c.positionSnapped) << c.what;
    EXPECT_EQ(g.zoomSnapped, c.zoomSnapped) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Steps, CameraGlide,
                         ::testing::Values(GlideCase{"a quarter of a long move",
                                                     Point(0, 0),
                                                     1,
                                                     {Point(100, 0), 1},
                                                     Point(25, 0),
                                                     1,
                                                     false,
                                                     false,
                                                     true},
                                           GlideCase{"a short quarter grows to 4 points",
                                                     Point(0, 0),
                                                     1,
                                                     {Point(0, -10), 1},
                                                     Point(0, -4),
                                                     1,
                                                     false,
                                                     false,
                                                     true},
                                           GlideCase{"within 4 points it snaps",
                                                     Point(0, 0),
                                                     1,
                                                     {Point(3, 2), 1},
                                                     Point(3, 2),
                                                     1,
                                                     false,
                                                     true,
                                                     true},
                                           GlideCase{"a quarter of the zoom",
                                                     Point(0, 0),
                                                     1,
                                                     {Point(0, 0), 2},
                                                     Point(0, 0),
                                                     1.25f,
                                                     false,
                                                     true,
                                                     false},
                                           GlideCase{"within 0.01 the zoom snaps",
                                                     Point(0, 0),
                                                     1,
                                                     {Point(0, 0), 1.005f},
                                                     Point(0, 0),
                                                     1.005f,
                                                     false,
                                                     true,
                                                     true},
                                           GlideCase{"both at once: neither snaps",
                                                     Point(0, 0),
                                                     1,
                                                     {Point(100, 0), 2},
                                                     Point(25, 0),
                                                     1.25f,
                                                     false,
                                                     false,
                                                     false},
                                           GlideCase{"already there",
                                                     Point(7, 7),
                                                     1.5f,
                                                     {Point(7, 7), 1.5f},
                                                     Point(7, 7),
                                                     1.5f,
                                                     true,
                                                     false,
                                                     false}));

// The expected point is x = 280 - 0.5 * 12 * 64 * scale and y = 350 - 600 * scale. The x term uses
// the map's second dimension, 12, not its 10. At scale 0.5 this traces to (88, 50).
TEST(CameraDefaultView, CentresTheFloorForTheScale) {
    TestWorld world;
    Camera::Floor floor;
    floor.realSize = Size(900, 600);
    floor.mapSize = Size(10, 12);
    floor.tileSize = Size(64, 32);
    const Point p = Camera::initialPosition(Camera::Screen{}, floor, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 280 - 0.5f * 12 * 64 * 0.5f);
    EXPECT_FLOAT_EQ(p.y, 350 - 600 * 0.5f);
    // The first two values multiply the base 280 and 350 in the expected point. With 2.4 as the
    // vertical factor, y = 840 - 600 = 240.
    Camera::Screen pad{2.1333334f, 2.4f, 1, 0.5f, 2};
    const Point q = Camera::initialPosition(pad, floor, 1);
    EXPECT_FLOAT_EQ(q.x, 280 * 2.1333334f - 0.5f * 12 * 64);
    EXPECT_FLOAT_EQ(q.y, 350 * 2.4f - 600);
}

}  // namespace
}  // namespace boutique::test
