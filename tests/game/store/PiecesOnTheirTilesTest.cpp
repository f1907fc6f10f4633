// Every piece the shop sells stands on its own tiles. Each one with a footprint is laid on a
// floor as the floor lays it, in each of its four directions (two of them the engine's mirror
// images), and drawn by the game's renderer with nothing else on the screen: what it draws (its
// picture and whatever hangs on it, the catwalk's lit lights and rig among them) lies between
// its footprint's left and right corners and above its two front edges. It may rise as high as
// it likes over its tiles, but what reaches onto the floor around it would stand on the next
// table or hang over the floor's edge into the street.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/shows/Catwalk.h"
#include "game/store/Item.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "support/ShowsFixture.h"

namespace boutique::test {
namespace {

// Where a piece's drawing may lie on its floor, in the floor's space (y up): over its footprint's
// diamond and anywhere above it.
struct TileColumn {
    Point left, bottom, right;

    static TileColumn of(const Level& level, Point tile, Size footprint) {
        const FloorGeometry geometry = level.geometry();
        const std::array<Point, 4> corners = {
            geometry.transformTilePointToTileSpace(tile),
            geometry.transformTilePointToTileSpace(tile + Point(footprint.width, 0)),
            geometry.transformTilePointToTileSpace(tile + Point(0, footprint.height)),
            geometry.transformTilePointToTileSpace(tile +
                                                   Point(footprint.width, footprint.height))};
        TileColumn column{corners[0], corners[0], corners[0]};
        for (const Point& c : corners) {
            if (c.x < column.left.x) column.left = c;
            if (c.x > column.right.x) column.right = c;
            if (c.y < column.bottom.y) column.bottom = c;
        }
        return column;
    }

    // How far a point lies outside the column (0 inside): beside it, or below its front edges.
    float overreach(Point p) const {
        const float beside = std::max({left.x - p.x, p.x - right.x, 0.0f});
        const float x = std::clamp(p.x, left.x, right.x);
        const Point& from = x <= bottom.x ? left : bottom;
        const Point& to = x <= bottom.x ? bottom : right;
        const float edge =
            to.x == from.x ? bottom.y : from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
        return std::max(beside, edge - p.y);
    }
};

struct PiecesScreen {
    const char* name;
    float pixelWidth, pixelHeight, contentScale;
    // Named as itself, so that ctest's name for each case stays the same from one build to the
    // next (GoogleTest would print the record's bytes, a pointer among them).
    friend void PrintTo(const PiecesScreen& s, std::ostream* os) { *os << s.name; }
};

// The shows' world, as the catwalk is one of the pieces and the shows install its kind.
class PiecesOnTheirTilesTest : public ShowsFixture,
                               public ::testing::WithParamInterface<PiecesScreen> {
protected:
    void SetUp() override {
        ShowsFixture::SetUp();
        hud->setVisible(false);
        // The screen's tiles and pictures, loaded anew for it.
        ScreenProfile::initGameParameters(GetParam().pixelWidth, GetParam().pixelHeight);
        Director::get().setContentScaleFactor(GetParam().contentScale);
        CharacterProfile::purge();
        SpriteFrameCache::get().removeSpriteFrames();
        TextureCache::get().removeAllTextures();
        // Room for the tallest piece over its tiles: eight tiles across, six and a bit high.
        Director::get().setRenderer(
            SoftwareRenderer::create(kScreenPixels.first, kScreenPixels.second));
        floor = Level::createWithFloor(1);
        scene->addChild(floor, 0);
        stepFrames(1);
        // Only the piece is drawn: the floor's own tiles, walls and street are hidden.
        for (const auto& child : floor->getChildren()) child->setVisible(false);
    }
    void TearDown() override {
        Director::get().setContentScaleFactor(1);
        ShowsFixture::TearDown();
    }

    // Every catalogue id of a piece whose sprite profile gives it a footprint.
    static std::vector<int> piecesWithFootprints() {
        std::set<int> ids;
        for (const auto& record : GameProfile::get().items()) ids.insert(record->objectId());
        for (const auto& record : GameProfile::get().gifts()) ids.insert(record->objectId());
        std::vector<int> placeable;
        for (int id : ids) {
            auto record = GameProfile::get().getItemWithId(id);
            if (!record) continue;
            auto probe = ItemClasses::createWithClassNameAndId(record->className(), id);
            if (probe && probe->footprintForDirection(1)) placeable.push_back(id);
        }
        return placeable;
    }

    // What the piece draws where it stands, each drawn pixel as a point of the floor's space:
    // the frame with it against the frame without it.
    std::vector<Point> drawnPoints(Item& piece) {
        Director& director = Director::get();
        const auto with = director.screenshotUIImage();
        piece.setVisible(false);
        const auto without = director.screenshotUIImage();
        piece.setVisible(true);
        std::vector<Point> points;
        if (!with || !without) return points;
        const float scale = director.getContentScaleFactor();
        const int width = with->getPixelsWide(), height = with->getPixelsHigh();
        const auto rowsWith = with->pixels(), rowsWithout = without->pixels();
        const std::size_t row = std::size_t(width) * 4;
        for (int y = 0; y < height; ++y) {
            // Most rows are the same bare screen in both frames.
            if (std::memcmp(rowsWith.data() + row * y, rowsWithout.data() + row * y, row) == 0) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const Color4B a = with->pixelAt(x, y), b = without->pixelAt(x, y);
                if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
                // A piece cut by the screen's edge would hide what it draws beyond it.
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1) offScreen = true;
                const Point world((float(x) + 0.5f) / scale, (float(height - y) - 0.5f) / scale);
                points.push_back(floor->convertToNodeSpace(world));
            }
        }
        return points;
    }

    static constexpr std::pair<int, int> kScreenPixels{1024, 800};
    std::shared_ptr<Level> floor;
    bool offScreen = false;
};

TEST_P(PiecesOnTheirTilesTest, EveryPieceDrawsOverItsOwnFootprintInEveryDirection) {
    const std::vector<int> pieces = piecesWithFootprints();
    // The catalogue's tables, racks, machines, stairs, decorations, gifts, the catwalk...
    ASSERT_GE(pieces.size(), 80u);
    const Point tile(4, 4);
    // An outline or a soft shadow may cross an edge by two pixels of a tile 64 wide.
    const float slack = floor->tileSize().width / 32;
    std::ostringstream strays;
    int drawn = 0;
    for (int id : pieces) {
        auto record = GameProfile::get().getItemWithId(id);
        for (int direction = 0; direction < 4; ++direction) {
            auto piece = ItemClasses::createWithClassNameAndId(record->className(), id);
            ASSERT_NE(piece, nullptr) << id;
            floor->addItemToTileWithDirection(piece, tile, direction);
            piece->setVisible(true);
            // The catwalk's show lights are drawn lit, where a waiting show puts them.
            if (auto catwalk = std::dynamic_pointer_cast<Catwalk>(piece)) catwalk->turnLightsOn();
            // The piece's tile in the middle of the screen, low enough for its height.
            const Size screen = Director::get().getWinSize();
            floor->setPosition(Point(screen.width / 2, screen.height / 4) - piece->getPosition());
            const std::string name = std::to_string(id) + " " + record->objectName() + " facing " +
                                     std::to_string(direction);
            offScreen = false;
            const std::vector<Point> points = drawnPoints(*piece);
            const Size footprint(float(piece->tile_width_X()), float(piece->tile_height_Y()));
            floor->removeChild(piece.get());
            if (points.empty()) {
                strays << "  " << name << " draws nothing\n";
                continue;
            }
            ++drawn;
            if (offScreen) strays << "  " << name << " runs off the screen\n";
            const TileColumn column = TileColumn::of(*floor, tile, footprint);
            int outside = 0;
            float farthest = 0;
            for (const Point& p : points) {
                const float over = column.overreach(p);
                if (over <= slack) continue;
                ++outside;
                farthest = std::max(farthest, over);
            }
            if (outside > 0) {
                strays << "  " << name << " on " << footprint.width << " x " << footprint.height
                       << " tiles: " << outside << " of " << points.size()
                       << " pixels off them, up to " << farthest / (slack / 2)
                       << " px (1x) beyond\n";
            }
        }
    }
    EXPECT_EQ(drawn, int(pieces.size()) * 4);
    EXPECT_TRUE(strays.str().empty())
        << "pieces drawn beyond their own tiles on the " << GetParam().name << ":\n"
        << strays.str();
}

// The plain phone's floor of 128 x 64 tiles; the retina phone's of 64 x 32 points, drawn from
// the double-size pictures; the pad's.
INSTANTIATE_TEST_SUITE_P(Screens, PiecesOnTheirTilesTest,
                         ::testing::Values(PiecesScreen{"phone", 480, 320, 1},
                                           PiecesScreen{"retina", 960, 640, 2},
                                           PiecesScreen{"pad", 1024, 768, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace boutique::test
