// A floor's geometry in numbers alone, without a floor: tiles go to tile space and back to
// themselves, and the middle of each wall's face is found on that wall, on the ground floor and
// on a raised one.

#include <gtest/gtest.h>

#include "game/store/FloorGeometry.h"

namespace boutique::test {
namespace {

TEST(FloorGeometryTest, TilesAndWallsComeBackToThemselves) {
    struct Case {
        const char* what;
        float offset;
    };
    for (const Case& c : {Case{"the ground floor", 0.0f}, Case{"a raised floor", 460.0f}}) {
        const FloorGeometry geometry(Size(7, 9), Size(64, 32), c.offset, 230.0f, 1.0f);
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 9; ++y) {
                const Point tile{float(x), float(y)};
                // A tile's top corner lies on the tile's edge: its middle is half a tile below.
                const Point middle =
                    geometry.transformTilePointToTileSpace(tile + Point(0.5f, 0.5f));
                EXPECT_EQ(geometry.transformTileSpaceToTile(middle), tile) << c.what;
                EXPECT_EQ(geometry.transformTileSpaceToTilePoint(middle), tile + Point(0.5f, 0.5f))
                    << c.what;
            }
        }
        for (int wall = 0; wall < 7 + 9; ++wall) {
            EXPECT_EQ(geometry.getWallIndexAtPoint(geometry.getPositionOfWall(wall)), wall)
                << c.what << " wall " << wall;
        }
        EXPECT_EQ(geometry.getPositionOfWall(16), Point()) << c.what;
        EXPECT_EQ(geometry.totalSize(), Size(64 * 8, 32 * 8)) << c.what;
        EXPECT_EQ(geometry.getRealSize(), Size(64 * 8 + 20, 32 * 8 + 235)) << c.what;
    }
}

}  // namespace
}  // namespace boutique::test
