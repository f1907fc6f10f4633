// The kinds' own behaviour: doors, changing rooms, cash ladies, tints and pixel hits, air
// fresheners, pets, gifts and mystery items.

#include <cmath>

#include "engine/LazyTextureSprite.h"
#include "engine/Texture.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/ExpandObject.h"
#include "game/data/GameState.h"
#include "game/store/AirFreshener.h"
#include "game/store/Cashier.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Doors.h"
#include "game/store/Gift.h"
#include "game/store/MysteryItem.h"
#include "game/store/Pet.h"
#include "support/CatalogueIds.h"
#include "support/FloorFixture.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

class KindsTest : public FloorFixture {
protected:
    void pass(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Director::get().step(0.05f);
    }
};

TEST_F(KindsTest, ADoorStaysOpenHalfASecondAfterTheLastOpening) {
    auto level = onStage(newFloor(0));
    auto door = std::dynamic_pointer_cast<Doors>(level->contents().getDoors()->front());
    // The bundled door shows another picture while open.
    auto shown = [&](const char* list) {
        if (!door->profile()->hasSpriteFrame(list)) return false;
        auto frame = door->profile()->getSpriteFrameIndex(list, door->currentDir());
        return door->sprite()->isFrameDisplayed(frame.get());
    };
    EXPECT_TRUE(shown("standing"));
    ASSERT_TRUE(door->open());
    EXPECT_TRUE(shown("open"));
    EXPECT_FALSE(shown("standing"));
    pass(0.3f);
    ASSERT_TRUE(door->open());
    pass(0.35f);
    EXPECT_TRUE(door->isOpen());  // 0.65 s after the first, 0.35 s after the second
    pass(0.25f);
    EXPECT_FALSE(door->isOpen());
    EXPECT_TRUE(shown("standing"));
    // Spawning brings a customer in on the door's tile and opens the door.
    EXPECT_TRUE(door->spawnCharacter());
    EXPECT_TRUE(door->isOpen());
    auto there = level->placement().getCharactersAt(door->tilePosition());
    ASSERT_TRUE(there);
    ASSERT_EQ(there->size(), 1u);
    EXPECT_TRUE(there->front()->isKindOf(ObjectKind::Customer));
    ASSERT_EQ(spawnEngine().spawnArray().size(), 1u);
    door->destroy();
    EXPECT_TRUE(spawnEngine().spawnArray().empty());
}

TEST_F(KindsTest, AChangingRoomShowsWhenSomeoneIsIn) {
    auto level = newFloor(1);
    auto room = place<ChangingRoom>(*level, kChangingRoom, Point(2, 2), 1);
    auto full = room->profile()->getSpriteFrameIndex("full", 1);
    auto empty = room->profile()->getSpriteFrameIndex("standing", 1);
    room->take();
    EXPECT_TRUE(room->isTaken());
    EXPECT_TRUE(room->sprite()->isFrameDisplayed(full.get()));
    room->untake();
    EXPECT_TRUE(room->sprite()->isFrameDisplayed(empty.get()));
    EXPECT_EQ(room->getForwardPosition(), Point(3, 2));
}

TEST_F(KindsTest, TheCashLadyStandsBehindTheDeskEachWay) {
    auto level = newFloor(1);
    auto desk = place<Cashier>(*level, kCashier, Point(3, 3), 0);
    EXPECT_TRUE(desk->ladyId() == 51001 || desk->ladyId() == 51002);
    struct Case {
        int direction;
        Point lady;
        bool ladyMirrored, deskMirrored;
    } cases[] = {{0, Point(32, 16), true, false},
                 {1, Point(32, -16), false, false},
                 {2, Point(-32, -16), true, true},
                 {3, Point(-32, 16), false, true}};
    for (const Case& c : cases) {
        desk->setDirection(c.direction);
        EXPECT_EQ(desk->cashLadySprite()->getPosition(), c.lady) << c.direction;
        EXPECT_EQ(desk->cashLadySprite()->isFlipX(), c.ladyMirrored) << c.direction;
        EXPECT_EQ(desk->sprite()->isFlipX(), c.deskMirrored) << c.direction;
    }
    EXPECT_FALSE(desk->cashLadySprite()->isVisible());  // a new desk is placed in edit mode
    desk->editingModeExit();
    EXPECT_TRUE(desk->cashLadySprite()->isVisible());
}

TEST_F(KindsTest, TintsAndTransparentPixels) {
    auto level = newFloor(1);
    auto table = place(*level, kTable, Point(2, 2));
    table->setTint(0xC080FF80u);  // bytes 192, 128, 255, 128 from the most significant
    EXPECT_EQ(table->sprite()->getOpacity(), 192);
    EXPECT_EQ(table->sprite()->getColor(), (Color3B{128, 255, 128}));

    // A picture of four pixels: opaque, fully clear, clear but coloured, and faint.
    auto texture = std::make_shared<Texture>(
        2, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 1});
    auto sprite = Sprite::createWithTexture(texture);
    struct Case {
        Point point;
        bool transparent;
    } cases[] = {{Point(0.5f, 1.5f), false},  // top left
                 {Point(1.5f, 1.5f), true},   // top right
                 {Point(0.5f, 0.5f), false},  // bottom left: alpha 0 but a colour byte set
                 {Point(1.5f, 0.5f), false},  // bottom right
                 {Point(2.5f, 0.5f), true}};  // beyond the picture
    for (const Case& c : cases) {
        EXPECT_EQ(LevelObject::isTransparentWithSpritePointInNodeSpace(*sprite, c.point),
                  c.transparent)
            << c.point.x << "," << c.point.y;
    }
}

TEST_F(KindsTest, AirFreshenersPuffOnlyOutsideEditMode) {
    auto level = onStage(newFloor(1));
    auto freshener = place<AirFreshener>(*level, 34001, Point(2, 2));
    EXPECT_TRUE(freshener->isScheduled("displayAnim"));
    freshener->editingModeEnter();
    EXPECT_FALSE(freshener->isScheduled("displayAnim"));
    freshener->editingModeExit();
    EXPECT_TRUE(freshener->isScheduled("displayAnim"));
    // Each puff replaces the one before.
    auto puffs = [&] {
        return std::count_if(
            freshener->sprite()->getChildren().begin(), freshener->sprite()->getChildren().end(),
            [](const auto& child) { return child->getTag() == AirFreshener::kEffectTag; });
    };
    freshener->displayAnim();
    freshener->displayAnim();
    EXPECT_EQ(puffs(), 1);
    freshener->editingModeEnter();
    EXPECT_EQ(puffs(), 0);
    // While the store is edited or not yet loaded a puff does nothing.
    view->editing = true;
    freshener->displayAnim();
    EXPECT_EQ(puffs(), 0);
    view->editing = false;
    view->loaded = false;
    freshener->displayAnim();
    EXPECT_EQ(puffs(), 0);
}

TEST_F(KindsTest, PetsAreCuddledOncePerPeriod) {
    auto level = onStage(newFloor(1));
    auto pet = place<Pet>(*level, 21001, Point(2, 2));
    auto state = GameState::get();
    int xp = state->playerXp();
    // Made from its id alone, a pet waits one period (3600 s for this one).
    EXPECT_DOUBLE_EQ(pet->nextCuddle(), 1.7e9 + 3600);
    pet->cuddle();
    EXPECT_EQ(state->playerXp(), xp);
    ASSERT_EQ(view->tooltips.size(), 1u);
    EXPECT_EQ(view->tooltips[0],
              "Cuddling your pets for extra XP is available only once per hour.");

    // Bought, it can be cuddled at once; placing ends in leaving edit mode.
    pet->setNextCuddle(Clock::now());
    pet->editingModeExit();
    EXPECT_EQ(pet->cloudMenu(), nullptr);
    Clock::advance(1);
    pass(3.1f);
    ASSERT_NE(pet->cloudMenu(), nullptr);
    EXPECT_FALSE(pet->isScheduled("update"));  // polling stops once the cloud shows
    pet->cuddle();
    EXPECT_EQ(state->playerXp(), xp + 5);
    EXPECT_EQ(pet->cloudMenu(), nullptr);
    EXPECT_DOUBLE_EQ(pet->nextCuddle(), Clock::now() + 3600);
    EXPECT_EQ(view->deselections, 2);
    pet->cuddle();  // within the period: only the hint again
    EXPECT_EQ(state->playerXp(), xp + 5);
    EXPECT_EQ(view->tooltips.size(), 2u);

    // The hint names the pet's own period.
    const std::pair<int, const char*> periods[] = {{3600, "once per hour"},
                                                   {7200, "once every 2 hours"},
                                                   {1800, "once every 30 minutes"},
                                                   {86400, "once per day"},
                                                   {90, "once every 90 seconds"}};
    for (auto [seconds, text] : periods) EXPECT_EQ(Pet::cuddlePeriodText(seconds), text);

    // Edit mode hides the cloud and stops waiting.
    pet->editingModeEnter();
    EXPECT_FALSE(pet->isScheduled("update"));
    EXPECT_FALSE(pet->isScheduled("runAnimation"));
}

// A thumbnail composed from an item's art fills its box, counted in pixels: 50 x 46 on a
// plain phone, 100 x 92 on a retina one, where every point holds two pixels.
TEST_F(KindsTest, ComposedThumbnailsFillTheirBoxInPixels) {
    struct RetinaScreen : CatalogueEnvironment {
        bool isRetina() override { return true; }
    };
    for (bool retina : {false, true}) {
        SCOPED_TRACE(retina ? "retina" : "plain");
        CharacterProfile::purge();
        SpriteFrameCache::get().removeSpriteFrames();
        TextureCache::get().removeAllTextures();
        if (retina) {
            ScreenProfile::initGameParameters(960, 640);
            Director::get().setContentScaleFactor(2.0f);
            CatalogueEnvironment::install(std::make_shared<RetinaScreen>());
        }
        auto thumb = CharacterProfile::getThumb(20000);
        ASSERT_NE(thumb, nullptr);
        const float pixels = Director::get().getContentScaleFactor();
        const float width = thumb->getContentSize().width * thumb->getScale() * pixels;
        const float height = thumb->getContentSize().height * thumb->getScale() * pixels;
        const Size box = retina ? Size(100, 92) : Size(50, 46);
        EXPECT_LE(width, box.width + 0.01f);
        EXPECT_LE(height, box.height + 0.01f);
        EXPECT_TRUE(std::abs(width - box.width) < 0.01f || std::abs(height - box.height) < 0.01f)
            << width << " x " << height;
    }
    CatalogueEnvironment::install(nullptr);
    Director::get().setContentScaleFactor(1.0f);
}

// The screen the game runs on decides the box, with the catalogue's own view of the screen:
// a composed thumbnail (a merchandise piece drawn on a sheet) is as many points wide on a
// retina phone as on a plain one, and twice as wide on a pad.
TEST_F(KindsTest, ComposedThumbnailsKeepTheirSizeInPointsOnEveryScreen) {
    struct Screen {
        const char* name;
        float pixelWidth, pixelHeight, contentScale;
        Size boxInPoints;
    };
    const Screen screens[] = {
        {"phone", 480, 320, 1, Size(50, 46)},
        {"retina", 960, 640, 2, Size(50, 46)},
        {"tall", 1136, 640, 2, Size(50, 46)},
        {"pad", 1024, 768, 1, Size(100, 92)},
    };
    CatalogueEnvironment::install(nullptr);
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        CharacterProfile::purge();
        SpriteFrameCache::get().removeSpriteFrames();
        TextureCache::get().removeAllTextures();
        ScreenProfile::initGameParameters(screen.pixelWidth, screen.pixelHeight);
        Director::get().setContentScaleFactor(screen.contentScale);
        for (int id : {20000, 10001}) {
            auto thumb = CharacterProfile::getThumb(id);
            ASSERT_NE(thumb, nullptr) << id;
            const float width = thumb->getContentSize().width * thumb->getScale();
            const float height = thumb->getContentSize().height * thumb->getScale();
            EXPECT_LE(width, screen.boxInPoints.width + 0.01f) << id;
            EXPECT_LE(height, screen.boxInPoints.height + 0.01f) << id;
            EXPECT_TRUE(std::abs(width - screen.boxInPoints.width) < 0.01f ||
                        std::abs(height - screen.boxInPoints.height) < 0.01f)
                << id << ": " << width << " x " << height;
        }
    }
    ScreenProfile::initGameParameters(480, 320);
    Director::get().setContentScaleFactor(1.0f);
}

// A rack's thumbnail (its frame and its front bar on top) gives its sheet back while it is off
// the stage, as the rack on the floor does, and takes it again when a screen shows it again:
// the shop's and the info screens' sheets do not stay in memory once they close.
TEST_F(KindsTest, ARackThumbnailLetsGoOfItsSheetOffTheStage) {
    auto thumb = CharacterProfile::getThumb(kGemRack);
    ASSERT_NE(thumb, nullptr);
    ASSERT_EQ(thumb->getChildren().size(), 1u);
    const auto front = std::dynamic_pointer_cast<Sprite>(thumb->getChildren()[0]);
    ASSERT_NE(front, nullptr);
    auto screen = Node::create();
    screen->addChild(thumb);
    onStage(screen);
    ASSERT_NE(thumb->getTexture(), nullptr);
    ASSERT_NE(front->getTexture(), nullptr);
    const Rect shown = thumb->getTextureRect();
    for (const auto& picture : {thumb, front}) {
        EXPECT_NE(std::dynamic_pointer_cast<LazyTextureSprite>(picture), nullptr);
    }
    screen->removeFromParent();
    EXPECT_EQ(thumb->getTexture(), nullptr);
    EXPECT_EQ(front->getTexture(), nullptr);
    onStage(screen);
    EXPECT_NE(thumb->getTexture(), nullptr);
    EXPECT_NE(front->getTexture(), nullptr);
    EXPECT_EQ(thumb->getTextureRect().origin, shown.origin);
    EXPECT_EQ(thumb->getTextureRect().size.width, shown.size.width);
    EXPECT_EQ(thumb->getTextureRect().size.height, shown.size.height);
}

TEST_F(KindsTest, ARecordWithoutAPictureHasNoThumbnail) {
    // A record a content update adds before its pictures come is drawn by nothing: the
    // screens listing it go without a thumbnail.
    EXPECT_EQ(CharacterProfile::getThumb(69999), nullptr);
    EXPECT_NE(CharacterProfile::getThumb(20000), nullptr);
}

TEST_F(KindsTest, EveryTileWallpaperAndExpansionHasAThumbnail) {
    // The shop's Tiles, Wall and Expand tabs and the level-up pop-up show them.
    std::vector<int> ids;
    for (const auto& tile : GameProfile::get().tiles()) ids.push_back(tile->objectId());
    for (const auto& wall : GameProfile::get().walls()) ids.push_back(wall->objectId());
    for (const auto& expansion : GameProfile::get().expand()) ids.push_back(expansion->objectId());
    ASSERT_GE(ids.size(), 30u);
    for (int id : ids) EXPECT_NE(CharacterProfile::getThumb(id), nullptr) << id;
}

TEST_F(KindsTest, GiftsWobbleAndMysteryItemsAnimate) {
    auto level = onStage(newFloor(1));
    auto gift = place<Gift>(*level, 81000, Point(2, 2));
    EXPECT_EQ(gift->sprite()->numberOfRunningActions(), 1u);
    auto mystery = place<MysteryItem>(*level, 83001, Point(4, 4));
    // Without a stage the picture is the figure.
    EXPECT_EQ(mystery->animatedSprite(), mystery->sprite());
    EXPECT_EQ(mystery->stage2(), nullptr);
    EXPECT_EQ(mystery->getAnimPosition(), Point(mystery->sprite()->getContentSize().width / 2, 0));
    EXPECT_EQ(mystery->sprite()->numberOfRunningActions(), 1u);
    EXPECT_NE(mystery->itemPK(), 0);
}

}  // namespace
}  // namespace boutique::test
