/*
 * Loads two of the game's real layouts and checks what the commerce screens rely on. The first
 * test puts the mystery-box layout's background into a pop-up, renders frames, saves a screenshot
 * and samples pixels. It then taps the close button, whose exitMenu selector reaches the pop-up
 * through the responder given in the loading settings. The second test checks that both guestbook
 * layouts carry every named node, the expected selector names and a cell that can be detached.
 */
#include <gtest/gtest.h>

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/kit/LayoutFixture.h"
#include "game/kit/ui/CEFlowLayout.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique::test {
namespace {

// The explanation pop-up as the commerce screens build it: the layout's "background" in the
// middle of a pop-up, its buttons calling the pop-up.
class InfoPopUp : public PopUpLayer, public LayoutResponder {
public:
    // Maps the layout's exitMenu selector to close, so a button naming it counts the call and then
    // closes the pop-up. The table is a function-local static, built once and shared by every
    // InfoPopUp.
    const Operations& layoutOperations() const override {
        static const Operations operations{{"exitMenu", operation(&InfoPopUp::close)}};
        return operations;
    }
    void close() {
        ++closes;
        exitMenu();
    }
    int closes = 0;
};

class LayoutScreenTest : public LayoutFixture {};

TEST_F(LayoutScreenTest, MysteryBoxInfoScreenIsDrawnAndItsCloseButtonWorks) {
    Director::get().setClearColor(Color4B{0, 0, 0, 255});
    auto scene = runScene();
    auto popUp = std::make_shared<InfoPopUp>();
    QCLManagerLoadingSettings settings;
    // The responder receives the selectors named by the layout's buttons; here it is the pop-up
    // itself.
    settings.responder = std::static_pointer_cast<LayoutResponder>(popUp);
    auto manager =
        QCLDeviceNodeManager::createWithFileAndSettings("MysteryBoxInfoMenu.plist", settings);
    ASSERT_TRUE(manager->isLoaded());
    auto background = manager->spriteChild("background");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->getTexture(), nullptr) << "the art comes from the asset generator";
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(Point(240, 160));
    // The background is taken out of the manager's tree and shown inside the pop-up's scaling
    // node.
    popUp->getPopUpNode()->addChild(background);
    scene->addChild(popUp);
    // Steps frames so the pop-up's appear animation runs before the screenshot and the pixel
    // checks.
    stepFrames(40);
    ASSERT_TRUE(Director::get().saveScreenshot(world.path() / "mystery_box_info.png"));

    // The backdrop dims the black clear colour to black; the panel covers 60..420 x 40..280.
    Color4B outside = pixelAt(20, 20);
    Color4B panel = pixelAt(110, 220);
    // 405,250 lies near the panel's top-right corner, where the close button is drawn; the same
    // point is tapped below.
    Color4B close = pixelAt(405, 250);
    EXPECT_LT(outside.r + outside.g + outside.b, 10);
    EXPECT_GT(panel.r + panel.g + panel.b, 300) << "a light panel in the middle";
    EXPECT_NE(close.r, panel.r) << "the close button is drawn over the panel";
    auto title = manager->bitmapFontLabelChild("titleLbl");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Mystery Boxes");

    // The tap calls close through the responder table; the frames that follow let the close
    // animation remove the pop-up.
    tap(Point(405, 250));
    EXPECT_EQ(popUp->closes, 1);
    stepFrames(40);
    EXPECT_EQ(popUp->getParent(), nullptr);
}

TEST_F(LayoutScreenTest, GuestbookLayoutsCarryTheNamedNodes) {
    for (const char* file : {"GuestbookMenu.plist", "GuestbookMenu_nonHD.plist"}) {
        auto manager = QCLDeviceNodeManager::createWithFile(file);
        ASSERT_TRUE(manager->isLoaded()) << file;
        EXPECT_NE(manager->spriteChild("background"), nullptr) << file;
        EXPECT_NE(manager->getChildAs<CEFlowLayout>("table"), nullptr) << file;
        EXPECT_NE(manager->getChild("editBoxNode"), nullptr) << file;
        auto cell = manager->spriteChild("cell");
        ASSERT_NE(cell, nullptr) << file;
        EXPECT_GT(cell->getContentSize().height, 0) << file;
        EXPECT_NE(manager->bitmapFontLabelChild("playerNameLbl"), nullptr) << file;
        EXPECT_NE(manager->bitmapFontLabelChild("dateLbl"), nullptr) << file;
        EXPECT_NE(manager->getChild("textNode"), nullptr) << file;
        EXPECT_NE(manager->imageMenuItemChild("removeBtn"), nullptr) << file;
        EXPECT_NE(manager->imageMenuItemChild("visitBtn"), nullptr) << file;
        auto post = manager->imageMenuItemChild("postBtn");
        ASSERT_NE(post, nullptr) << file;
        EXPECT_EQ(post->getSelectorName(), "postClicked");
        EXPECT_EQ(manager->imageMenuItemChild("closeBtn")->getSelectorName(), "exitMenu");
        // The cell must detach from both layouts, since table rows are built from it.
        EXPECT_NE(manager->detachAndCloneChild("cell"), nullptr);
    }
}

}  // namespace
}  // namespace boutique::test
