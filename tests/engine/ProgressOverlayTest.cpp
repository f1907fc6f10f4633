/*
 * Drives the progress overlay over a white full-screen layer and reads the rendered frame. One
 * test checks that a panel shown without animation can be found by its tag, sits centred and dark,
 * and swallows taps until it is hidden. The other checks the panel's vertical offset, a timed
 * hide, and how long the fade that follows lasts.
 */
#include <gtest/gtest.h>

#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressOverlay.h"
#include "engine/ResourceFixture.h"
#include "engine/TouchDispatcher.h"

namespace boutique::test {
namespace {

class ProgressOverlayTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = runScene();
        scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    }

    // Takes a new screenshot on every call and turns a y counted from the bottom into a row
    // counted from the top of the 320-row frame; for example, y = 5 becomes row 314.
    Color4B pixel(int x, int y) {
        return Director::get().screenshotUIImage()->pixelAt(x, 320 - 1 - y);
    }

    std::shared_ptr<Scene> scene;
};

TEST_F(ProgressOverlayTest, APanelOverTheViewTakesEveryTouchUntilHidden) {
    int taps = 0;
    auto item = MenuItem::create([&](MenuItem*) { ++taps; });
    // The item covers the whole 480 x 320 view, so any tap that gets through reaches it and is
    // counted.
    item->setContentSize(Size(480, 320));
    scene->addChild(Menu::menuWithArray({item}));
    stepFrames(1);

    auto overlay = ProgressOverlay::showHUDAddedToViewAnimated(false);
    overlay->setTag(1010111);
    overlay->setMode(ProgressOverlay::Mode::Text);
    overlay->setLabelText("Please Wait");
    overlay->setRemoveFromSuperViewOnHide(true);
    stepFrames(1);
    EXPECT_EQ(ProgressOverlay::HUDForViewWithTag(1010111), overlay);
    Rect panel = overlay->panelRect();
    EXPECT_GT(panel.size.width, 40);
    // The panel is centred across the view: 240 is half of 480.
    EXPECT_NEAR(panel.minX() + panel.size.width / 2, 240, 0.5);
    // The panel is dark over the white scene; outside it the scene shows.
    EXPECT_LT(pixel(int(panel.minX()) + 3, int(panel.minY()) + 3).r, 80);
    EXPECT_EQ(pixel(5, 5), (Color4B{255, 255, 255, 255}));

    TouchDispatcher& touches = Director::get().getTouchDispatcher();
    // (20, 20) lies on the menu item, so taps staying at 0 shows that the overlay took the touch.
    touches.touchBegan(1, Point(20, 20));
    touches.touchEnded(1, Point(20, 20));
    EXPECT_EQ(taps, 0);

    // Hiding without animation, with removal on hide set, takes the overlay away at once, so the
    // tag no longer finds it and the next tap reaches the menu.
    overlay->hide(false);
    EXPECT_EQ(ProgressOverlay::HUDForViewWithTag(1010111), nullptr);
    touches.touchBegan(2, Point(20, 20));
    touches.touchEnded(2, Point(20, 20));
    EXPECT_EQ(taps, 1);
}

TEST_F(ProgressOverlayTest, HidesAfterItsDelayWithAFadeAndMovesByItsOffset) {
    auto overlay = ProgressOverlay::showHUDAddedToViewAnimated(true);
    overlay->setMode(ProgressOverlay::Mode::Text);
    overlay->setDetailsLabelText(
        "Internet connection is required for restoring Modaria! Please check your connection.");
    // The offset moves the panel's centre down from the view's middle: 160 - 120 = 40.
    overlay->setYOffset(120);
    overlay->setMargin(10);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->hideAfterDelay(true, 5.0f);
    stepFrames(1);
    Rect panel = overlay->panelRect();
    EXPECT_NEAR(panel.minY() + panel.size.height / 2, 160 - 120, 0.5);
    EXPECT_LE(panel.size.width, 480);  // long details wrap inside the view
    stepFrames(60 * 5);
    EXPECT_FALSE(overlay->isShown());
    // Once the 5-second delay has passed, the overlay no longer counts as shown, but it stays in
    // the director's overlays until its fade ends; 30 more frames are enough for that.
    EXPECT_EQ(Director::get().getOverlays().size(), 1u);  // still fading
    stepFrames(30);
    EXPECT_TRUE(Director::get().getOverlays().empty());
}

}  // namespace
}  // namespace boutique::test
