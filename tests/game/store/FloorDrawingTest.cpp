// What the floor draws: its tile, wall and street meshes, the edit grid, the previews, and a
// new store on screen.

#include "engine/Layer.h"
#include "engine/Texture.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

class FloorDrawingTest : public FloorFixture {
protected:
    static std::vector<Point> quad(const std::vector<Point>& mesh, std::size_t q) {
        return {mesh.begin() + q * 6, mesh.begin() + q * 6 + 6};
    }
    static std::vector<std::string> spriteFrames(const Level& level) {
        std::vector<std::string> out;
        for (const auto& child : LevelTestPeer::backgroundSprites(level)->getChildren()) {
            out.push_back(std::to_string(child->getPosition().x) + "," +
                          std::to_string(child->getPosition().y));
        }
        return out;
    }
};

TEST_F(FloorDrawingTest, TheEditGridHasALinePerGridLine) {
    auto level = newFloor(0);
    auto grid = LevelTestPeer::gridSegments(*level);
    ASSERT_EQ(grid.size(), 18u);  // 10 along rows, 8 along columns
    // The first runs along the left corner's row, the last up the right edge.
    EXPECT_EQ(grid.front()[0], Point(0, 224));
    EXPECT_EQ(grid.front()[1], Point(448, 0));
    EXPECT_EQ(grid.back()[0], Point(448, 0));
    EXPECT_EQ(grid.back()[1], Point(1024, 288));
}

TEST_F(FloorDrawingTest, ChangingATileMovesOnlyItsPicture) {
    auto level = newFloor(1);
    Size atlas(float(LevelTestPeer::mapTexture(*level)->getPixelsWide()),
               float(LevelTestPeer::mapTexture(*level)->getPixelsHigh()));
    // Tile (2, 2) is quad 2 + 7 * (9 - 1 - 2) of the mesh.
    std::size_t q = 2 + 7 * 6;
    auto vertices = quad(LevelTestPeer::mapVertArray(*level), q);
    auto laid = quad(LevelTestPeer::mapTexCoordArray(*level), q);
    // Laid with the floor: 40001 at (0, 0, 64, 64), trimmed 1.5 to 2 texels.
    EXPECT_EQ(laid[0], Point(0.5f / atlas.width, 62 / atlas.height));
    EXPECT_EQ(laid[5], Point(62.5f / atlas.width, 1.5f / atlas.height));
    level->setTileIdForTile(40003, Point(2, 2));
    EXPECT_EQ(quad(LevelTestPeer::mapVertArray(*level), q), vertices);
    auto changed = quad(LevelTestPeer::mapTexCoordArray(*level), q);
    // 40003 at (128, 0, 64, 64), trimmed half a texel.
    EXPECT_EQ(changed[0], Point(128.5f / atlas.width, 63.5f / atlas.height));
    EXPECT_EQ(changed[5], Point(191.5f / atlas.width, 0.5f / atlas.height));
    EXPECT_EQ(level->getTileIdforTile(Point(2, 2)), 40003);
    level->setTileIdForTile(40003, Point(7, 0));  // off the map: nothing
    EXPECT_EQ(level->getTileIdforTile(Point(7, 0)), 0);
}

TEST_F(FloorDrawingTest, PreviewsOfTilesAndWallpapers) {
    auto level = newFloor(1);
    level->showTileAtTile(40002, Point(3, 3));
    EXPECT_TRUE(LevelTestPeer::showAddingTile(*level));
    EXPECT_FALSE(LevelTestPeer::showAddingWall(*level));
    std::size_t q = 3 + 7 * 5;
    auto shown = quad(LevelTestPeer::mapVertArray(*level), q);
    EXPECT_TRUE(
        std::equal(shown.begin(), shown.end(), LevelTestPeer::addVertArray(*level).begin()));
    EXPECT_EQ(level->getTileIdforTile(Point(3, 3)), 40001);  // only previewed

    level->showWallAtIndex(45061, 4);
    EXPECT_FALSE(LevelTestPeer::showAddingTile(*level));
    EXPECT_TRUE(LevelTestPeer::showAddingWall(*level));
    auto panel = quad(LevelTestPeer::wallVertArray(*level), 4);
    EXPECT_TRUE(
        std::equal(panel.begin(), panel.end(), LevelTestPeer::addVertArray(*level).begin()));
    auto before = LevelTestPeer::addVertArray(*level);
    for (int index : {-1, 16, 40}) {
        level->showWallAtIndex(45061, index);
        EXPECT_EQ(LevelTestPeer::addVertArray(*level), before) << index;
        EXPECT_TRUE(LevelTestPeer::showAddingWall(*level)) << index;
    }
    level->setWallIdForWall(45062, 16);
    EXPECT_EQ(level->getWallIdAtIndex(16), 0);
    level->setWallIdForWall(45062, 15);
    EXPECT_EQ(level->getWallIdAtIndex(15), 45062);
}

TEST_F(FloorDrawingTest, FacadesReachDownToTheStreet) {
    auto ground = newFloor(0);
    auto second = newFloor(2);
    std::size_t facade = 7 + 9;
    for (std::size_t q : {facade, facade + 1}) {
        auto flat = quad(LevelTestPeer::wallVertArray(*ground), q);
        EXPECT_EQ(flat[0], flat[1]) << q;  // Q1 and Q2 coincide on the ground floor
        auto tall = quad(LevelTestPeer::wallVertArray(*second), q);
        EXPECT_FLOAT_EQ(tall[0].y - tall[1].y, 460) << q;
        EXPECT_EQ(tall[2], Point(448, 0)) << q;  // the front corner
    }
    // The facade repeats once per floor up and f times per tile along.
    auto uv = quad(LevelTestPeer::wallTexCoordArray(*second), facade);
    EXPECT_EQ(uv[0], Point(2, 0));
    EXPECT_EQ(uv[5], Point(0, 7 * second->facadeFactor()));
}

TEST_F(FloorDrawingTest, TheFourStreets) {
    struct Case {
        int type;
        std::size_t quads, sprites;
        float facadeFactor;
    } cases[] = {{0, 8, 18, 0.5f}, {1, 11, 28, 1.0f}, {2, 10, 17, 1.0f}, {3, 8, 15, 0.5f}};
    for (const Case& c : cases) {
        auto level = newFloor(1);
        level->setBackgroundType(c.type);
        EXPECT_EQ(LevelTestPeer::backVertArray(*level).size(), c.quads * 6) << c.type;
        EXPECT_EQ(LevelTestPeer::backgroundSprites(*level)->getChildrenCount(), c.sprites)
            << c.type;
        EXPECT_FLOAT_EQ(level->facadeFactor(), c.facadeFactor) << c.type;
    }
    // The first quad runs from grid point (0, 9) to (7, 28), repeating 7 by 19 times.
    auto level = newFloor(0);
    auto place = [&](float x, float y) { return Point(64 * (x + 9 - y), 32 * (16 - x - y) + 10); };
    auto first = quad(LevelTestPeer::backVertArray(*level), 0);
    EXPECT_EQ(first[0], place(0, 9));
    EXPECT_EQ(first[5], place(7, 28));
    EXPECT_EQ(quad(LevelTestPeer::backTexCoordArray(*level), 0)[5], Point(7, 19));
}

TEST_F(FloorDrawingTest, StreetsChangeOnlyWhenTheTypeDoes) {
    auto level = newFloor(0);
    auto sprites = LevelTestPeer::backgroundSprites(*level);
    auto facade = LevelTestPeer::facadeTexture(*level);
    level->setBackgroundType(0);
    EXPECT_EQ(LevelTestPeer::backgroundSprites(*level), sprites);
    level->setBackgroundType(2);
    EXPECT_NE(LevelTestPeer::backgroundSprites(*level), sprites);
    EXPECT_EQ(sprites->getParent(), nullptr);  // no sprite of the old street remains
    EXPECT_NE(LevelTestPeer::facadeTexture(*level), facade);
    EXPECT_EQ(LevelTestPeer::backgroundSprites(*level)->getParent(), level.get());

    // Upper floors stand in the same street, at ground level.
    auto second = newFloor(2);
    second->setBackgroundType(2);
    EXPECT_EQ(LevelTestPeer::backVertArray(*second), LevelTestPeer::backVertArray(*level));
    EXPECT_EQ(spriteFrames(*second), spriteFrames(*level));
}

TEST_F(FloorDrawingTest, ANewStoreOnScreenShowsStreetFloorWallsAndFurniture) {
    // A store view's zoom that shows the whole building on a 480 x 320 screen.
    auto view = Layer::create();
    view->setAnchorPoint(Point(0, 0));
    view->setScale(0.4f);
    view->setPosition(20, 20);
    auto level = newFloor(0);
    level->unlock();
    view->addChild(level);
    onStage(view, 1.0f / 60);
    for (int frame = 1; frame < 3; ++frame) Director::get().step(1.0f / 60);
    // The frames have put the desk, standing in front of the window, after it.
    auto desk = level->contents().getCashier();
    auto window = LevelTestPeer::wallObjectMap(*level)[1].front();
    EXPECT_GT(desk->getZOrder(), window->getZOrder());
    auto shot = world.path() / "new-store.png";
    ASSERT_TRUE(Director::get().saveScreenshot(shot));
    auto picture = Texture::fromFile(shot);
    ASSERT_NE(picture, nullptr);
    auto at = [&](Point floorPoint) {
        Point screen = level->convertToWorldSpace(floorPoint);
        return picture->pixelAt(int(screen.x), picture->getPixelsHigh() - 1 - int(screen.y));
    };
    auto near = [](Color4B a, Color4B b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    };
    auto texel = [](const Texture& t, float u, float v) {
        return t.pixelAt(int(u * float(t.getPixelsWide())), int(v * float(t.getPixelsHigh())));
    };
    // An empty tile shows the middle of tile 40001's picture.
    Color4B floorColour = texel(*LevelTestPeer::mapTexture(*level), 32.0f / 512, 32.0f / 128);
    EXPECT_TRUE(near(at(level->geometry().transformTileToTileSpace(Point(5, 6))), floorColour, 12));
    // The left wall shows its wallpaper, shaded to 240 / 255.
    Color4B paper = texel(*LevelTestPeer::wallTexture(*level), 96.0f / 640, 128.0f / 256);
    Color4B shaded{std::uint8_t(paper.r * 240 / 255), std::uint8_t(paper.g * 240 / 255),
                   std::uint8_t(paper.b * 240 / 255), 255};
    EXPECT_TRUE(near(at(Point(64 * 6 + 32, 224 + 32 * 6 + 100)), shaded, 12));
    // In front of the left edge lies the street, not the clear colour and not the floor.
    Color4B street = at(Point(-40, 60));
    EXPECT_FALSE(near(street, Color4B{0, 0, 0, 255}, 4));
    EXPECT_FALSE(near(street, floorColour, 12));
    // The cashier desk, the window and the door stand in front of floor and wall.
    for (const auto& item : level->contents().itemsOnLevel()) {
        Rect extent = item->getExtent(item->getPosition());
        Point middle(extent.origin.x + extent.size.width / 2,
                     extent.origin.y + extent.size.height / 2);
        Color4B drawn = at(middle);
        EXPECT_FALSE(near(drawn, floorColour, 12)) << item->className();
        EXPECT_FALSE(near(drawn, shaded, 12)) << item->className();
    }
}

}  // namespace
}  // namespace boutique::test
