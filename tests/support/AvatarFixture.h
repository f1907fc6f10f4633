#pragma once
// The avatar on a running play scene: the parts up to the avatar's installed as the game
// installs them, a 480 x 320 screen to draw on (the avatar picture is drawn off screen with
// the renderer), the catalogue's avatar pieces, and the dressing room opened the way the
// player opens it, through the profile menu's "change" button.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/render/SoftwareRenderer.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/menus/Install.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "game/shows/AvatarMenu.h"
#include "game/shows/Install.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"

namespace boutique::test {

class AvatarFixture : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        menus::install();
        shows::install();
        Director::get().setRenderer(SoftwareRenderer::create(480, 320));
        Director::get().setDrawsEveryFrame(false);
        scene = startScene();
        ASSERT_TRUE(GameProfile::get().getMerchandiseForAvatar());
    }

    void TearDown() override {
        Director::get().getTouchDispatcher().cancelAllTouches();
        PlayFixture::TearDown();
        Director::get().setRenderer(nullptr);
        Director::get().setDrawsEveryFrame(true);
    }

    // The catalogue's avatar piece with that id.
    static std::shared_ptr<MerchandiseObject> piece(int id) {
        auto merch = GameProfile::get().getMerchandiseWithId(id);
        EXPECT_TRUE(merch && merch->isForMerchUsage(kMerchUsageAvatar)) << id;
        return merch;
    }

    // The profile menu as the title menu opens it over the running game.
    std::shared_ptr<ProfileMenu> openProfile() {
        title = StartMenu::create();
        HudLayer::get()->addChild(title, StartMenu::kTagInGame);
        title->showProfile();
        Director::get().step(0);
        for (const auto& child : title->getChildren()) {
            if (auto menu = std::dynamic_pointer_cast<ProfileMenu>(child)) return menu;
        }
        return nullptr;
    }

    // The dressing room, opened by a finger on the profile's "change" button.
    std::shared_ptr<AvatarMenu> openRoom() {
        profile = openProfile();
        EXPECT_NE(profile, nullptr);
        if (!profile) return nullptr;
        tapAt(profile->changeButton()->convertToWorldSpace(Point(10, 10)));
        Director::get().step(0);
        for (const auto& child : profile->getChildren()) {
            if (auto room = std::dynamic_pointer_cast<AvatarMenu>(child)) return room;
        }
        return nullptr;
    }

    // A finger on a tile of the room: the tile of the piece at `index` in the row, on the
    // page the row shows.
    void tapTile(const AvatarMenu& room, int row, int index) {
        const auto& tile = room.tiles(row).at(static_cast<std::size_t>(index));
        tapAt(tile->convertToWorldSpace(Point(20, 20)));
    }

    // The index of a piece in a row of the room, -1 when it is not there.
    static int indexIn(const AvatarMenu& room, int row, int id) {
        const auto& pieces = room.row(row);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i]->objectId() == id) return static_cast<int>(i);
        }
        return -1;
    }

    void advance(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame) {
            Director::get().step(kFrame);
        }
    }

    std::shared_ptr<GameScene> scene;
    std::shared_ptr<StartMenu> title;
    std::shared_ptr<ProfileMenu> profile;
};

}  // namespace boutique::test
