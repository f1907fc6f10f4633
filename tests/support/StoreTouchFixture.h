#pragma once
// The store view on a running play scene, touched through the real touch dispatcher: fingers
// land on floor tiles and points, rest and move on the virtual clock, and the floor can be
// cleared of its furniture to leave a small known layout. The play part is set up by its own
// install() alone: what the floors ask of the store view and the progression reaches the real
// GameLayer, HUD and quests. A test that counts what they are asked calls recordStoreView():
// GameLayerEditingTest.GoodsGoOnlyWhereTheirContainerTakesThem counts the quest reports so.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TouchDispatcher.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/store/Item.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/WallItem.h"
#include "support/PlayFixture.h"

namespace boutique::test {

class StoreTouchFixture : public PlayFixture {
protected:
    StoreTouchFixture() : PlayFixture(false) {}

    void SetUp() override {
        PlayFixture::SetUp();
        beforeTheScene();
        scene = startScene();
        layer = GameLayer::get();
        ASSERT_NE(layer, nullptr);
        level = layer->getLevel();
        ASSERT_NE(level, nullptr);
    }

    // What a fixture sets before the play scene is built (the screen it plays on).
    virtual void beforeTheScene() {}

    void TearDown() override {
        Director::get().getTouchDispatcher().cancelAllTouches();
        PlayFixture::TearDown();
        Director::get().setRenderer(nullptr);
        Director::get().setDrawsEveryFrame(true);
    }

    // A screen the size of the retina phone's in points, for menus opened after this: without
    // one a paged menu lays every page over the first, and a finger finds the card on top.
    // Frames are not drawn.
    void useScreen() {
        Director::get().setRenderer(SoftwareRenderer::create(480, 320));
        Director::get().setDrawsEveryFrame(false);
    }

    // Where a floor point lies in the window (origin top left), as a finger lands there.
    Point viewPointOf(Point floorPoint) const {
        return Director::get().convertToUI(layer->camera().gamePointToScreen(floorPoint));
    }
    Point viewPointOfTile(Point tile) const {
        return viewPointOf(level->geometry().transformTileToTileSpace(tile));
    }

    // A floor point on wall `index` that no object covers.
    Point wallPoint(int index) const {
        const float x = level->tileSize().width * (float(index) + 0.5f) / 2;
        for (float y = 0; y < 2000; y += 4) {
            const Point p(x, y);
            if (level->geometry().getWallIndexAtPoint(p) == index &&
                !level->contents().pickItemAt(p))
                return p;
        }
        ADD_FAILURE() << "no free point on wall " << index;
        return Point();
    }

    // A floor point where a touch picks the object (its picture there is not transparent).
    Point pointOn(const std::shared_ptr<Item>& item) const {
        const Point at = item->getPosition();
        for (float dy = 0; dy < 240; dy += 4) {
            for (float dx = -120; dx <= 120; dx += 4) {
                const Point p(at.x + dx, at.y + dy);
                if (level->contents().pickItemAt(p) == item) return p;
            }
        }
        ADD_FAILURE() << "no point picks item " << item->objectId();
        return at;
    }

    // The tint an object shows, read back from its picture.
    static std::uint32_t tintOf(const std::shared_ptr<Item>& item) {
        const auto& sprite = item->sprite();
        if (!sprite) return 0;
        const Color3B c = sprite->getColor();
        return std::uint32_t(sprite->getOpacity()) << 24 | std::uint32_t(c.b) << 16 |
               std::uint32_t(c.g) << 8 | c.r;
    }

    TouchDispatcher& fingers() { return Director::get().getTouchDispatcher(); }
    void down(Point view, int finger = 1) { fingers().touchBegan(finger, view); }
    void move(Point view, int finger = 1) { fingers().touchMoved(finger, view); }
    void up(Point view, int finger = 1) { fingers().touchEnded(finger, view); }
    void tap(Point view) {
        down(view);
        run(0.05);
        up(view);
    }
    void tapTile(Point tile) { tap(viewPointOfTile(tile)); }

    // Takes every floor object off the floor; the wall's window and door stay.
    void clearFloor() {
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (!item->isKindOf(ObjectKind::WallItem)) item->removeFromLevel();
        }
    }

    std::shared_ptr<Item> placed(int id, Point tile, int direction = 0) {
        auto item = ItemClasses::createWithClassNameAndId(
            GameProfile::get().getItemWithId(id)->className(), id);
        level->addItemToTileWithDirection(item, tile, direction);
        return item;
    }

    static std::shared_ptr<ItemObject> record(int id) {
        return GameProfile::get().getItemWithId(id);
    }

    // A content update's rebuild as the game makes it: the bundled items list with `change`
    // made to it stands as the downloaded one (without a change none does, and the bundled
    // list counts again), the catalogue is read again, the player's unlocks are marked again
    // and the rebuild is announced.
    void rebuildCatalogue(const std::function<void(Value& items)>& change = {}) {
        const std::filesystem::path downloaded =
            FileUtils::mdrAbsolutePathFromRelativePath("list-of-items.plist");
        std::filesystem::remove(downloaded);
        if (change) {
            auto items =
                PropertyList::readFile(FileUtils::fullPathFromRelativePath("list-of-items.plist"));
            ASSERT_TRUE(items);
            change(*items);
            Paths::ensureDirectory(downloaded.parent_path());
            ASSERT_TRUE(PropertyList::writeFile(downloaded, *items));
        }
        GameProfile::get().init();
        state->loadUnlockedMerchAndItems();
        NotificationCenter::defaultCenter().postNotificationName(GameProfile::kRebuiltNotification);
    }

    std::shared_ptr<GameScene> scene;
    std::shared_ptr<GameLayer> layer;
    std::shared_ptr<Level> level;
};

}  // namespace boutique::test
