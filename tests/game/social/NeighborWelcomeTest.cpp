// The greeting of a visit: the neighbour's name in its message (or the shop's own words
// without one), the neighbour's avatar, or the default one for a record this installation
// cannot draw in full, and its way through the HUD's queue to its "ok".

#include <gtest/gtest.h>

#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "game/data/AvatarPartsObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/PlayStoreViewService.h"
#include "game/shows/AvatarModel.h"
#include "game/social/Install.h"
#include "game/social/NeighborWelcomeMenu.h"
#include "support/AvatarFixture.h"

namespace boutique::test {
namespace {

class NeighborWelcomeTest : public AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        social::install();
        // Pop-ups leave the HUD's queue through the real store view.
        GameServices::get().setStoreView(std::make_shared<PlayStoreViewService>());
    }
    void TearDown() override {
        social::uninstall();
        AvatarFixture::TearDown();
    }
    static std::shared_ptr<AvatarPartsObject> partsWith(int hat, int glasses) {
        auto parts = std::make_shared<AvatarPartsObject>();
        parts->setHatId(hat);
        parts->setEyeglassesId(glasses);
        return parts;
    }
};

TEST_F(NeighborWelcomeTest, ShowsTheNeighboursNameAndAvatarOrTheDefaultOne) {
    struct Case {
        const char* what;
        std::string name;
        std::shared_ptr<AvatarPartsObject> parts;
        std::string message;
        bool drawnAsGiven;  // else the default avatar
    };
    const Case cases[] = {
        {"a named neighbour", "Ana", partsWith(16140, 16130), "Welcome to Ana's shop!", true},
        {"no name", "", partsWith(16140, 16130), "Welcome to my shop!", true},
        {"a hat the catalogue lacks", "Ana", partsWith(99999, 16130), "Welcome to Ana's shop!",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AvatarPartsObject given = *c.parts;
        auto menu = NeighborWelcomeMenu::initWithAvatarPartsAndName(c.parts, c.name);
        ASSERT_NE(menu->messageLabel(), nullptr);
        EXPECT_EQ(menu->messageLabel()->getString(), c.message);
        auto avatar = menu->avatar();
        ASSERT_NE(avatar, nullptr);
        EXPECT_TRUE(avatar->isLoaded());
        if (c.drawnAsGiven) {
            EXPECT_EQ(*menu->avatarParts(), given);
            EXPECT_NE(avatar->spriteOf(102), nullptr) << "the hat";
            EXPECT_NE(avatar->spriteOf(101), nullptr) << "the glasses";
        } else {
            // None of the neighbour's pieces: the default look, clothes and base parts only.
            EXPECT_EQ(*menu->avatarParts(), AvatarPartsObject());
            EXPECT_EQ(avatar->spriteOf(102), nullptr);
            EXPECT_EQ(avatar->spriteOf(101), nullptr);
            for (int code : {109, 110, 111, 112, 113, 100, 114}) {
                EXPECT_NE(avatar->spriteOf(code), nullptr) << code;
            }
        }
    }
}

TEST_F(NeighborWelcomeTest, WaitsInTheQueueAndItsOkClosesIt) {
    auto hud = HudLayer::existing();
    ASSERT_NE(hud, nullptr);
    hud->openers().displayNeighborWelcomeAndName(partsWith(0, 0), "Ana");
    hud->displayNotificationWithTitleAndMessage("Next", "After the welcome.");
    run(0.6);
    auto welcome = std::dynamic_pointer_cast<NeighborWelcomeMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(welcome, nullptr);
    // The "ok" works even while the tutorial holds every other button.
    std::shared_ptr<TextButton> ok;
    std::function<void(const Node&)> find = [&](const Node& node) {
        for (const auto& child : node.getChildren()) {
            if (auto button = std::dynamic_pointer_cast<TextButton>(child)) ok = button;
            find(*child);
        }
    };
    find(*welcome);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isTutorialEnabled());
    ok->activate();
    run(1.2);
    EXPECT_EQ(welcome->getParent(), nullptr);
    auto next = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(next, nullptr) << "the next pop-up of the queue follows";
    EXPECT_EQ(next->getTitle(), std::optional<std::string>("Next"));
}

}  // namespace
}  // namespace boutique::test
