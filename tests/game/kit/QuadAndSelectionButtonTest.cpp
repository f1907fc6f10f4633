/*
 * Checks two small drawing and input pieces: a Quad, a flat coloured rectangle whose corners,
 * texture coordinates and per-corner colours are read back or rendered through UiFixture's scene,
 * and a SelectionButton, a two-image toggle that calls an owner's method when pressed. The button
 * tests bind each button's callback to a shared Owner and drive it by calling buttonPressed
 * directly. The fixture's tutorial object decides whether a tutorial is running.
 */
#include <gtest/gtest.h>

#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Quad.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/kit/ui/SelectionButton.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

class QuadTest : public UiFixture {};

TEST_F(QuadTest, SizedQuadDrawsHalfTransparentBlackFromTheNodeOrigin) {
    Director::get().setClearColor(Color4B{255, 255, 255, 255});
    auto scene = runScene();
    auto quad = Quad::quadWithSize(Size(100, 50));
    quad->setPosition(40, 30);
    quad->setColorAlpha(Color4B{0, 0, 0, 128});
    scene->addChild(quad);

    Color4B inside = pixelAt(41, 31);
    EXPECT_NEAR(inside.r, 127, 2);
    EXPECT_NEAR(pixelAt(139, 79).r, 127, 2) << "top right corner still inside";
    EXPECT_EQ(pixelAt(39, 31).r, 255) << "left of the origin";
    EXPECT_EQ(pixelAt(141, 31).r, 255) << "right of the width";
    EXPECT_EQ(pixelAt(41, 81).r, 255) << "above the height";
}

// Reads the geometry without drawing: with a 30 × 20 size, the corners after the first run up the
// left edge, across the top and down the right edge, and texture coordinate 0 is (0, 1). setColor
// replaces only RGB on every corner, and setOpacity only alpha.
TEST_F(QuadTest, CornersAndColours) {
    auto quad = Quad::quadWithSize(Size(30, 20));
    EXPECT_EQ(quad->vertices()[1], (Quad::Vertex2F{0, 20}));
    EXPECT_EQ(quad->vertices()[2], (Quad::Vertex2F{30, 20}));
    EXPECT_EQ(quad->vertices()[3], (Quad::Vertex2F{30, 0}));
    EXPECT_EQ(quad->texCoordArray()[0], (Quad::TexCoord2F{0, 1}));

    quad->setColorAlpha(Color4B{10, 20, 30, 77});
    quad->setColor(Color3B{200, 100, 50});
    for (const Color4B& c : quad->colorArray()) {
        EXPECT_EQ(c.r, 200);
        EXPECT_EQ(c.a, 77) << "colour keeps the alpha set before";
    }
    quad->setOpacity(9);
    EXPECT_EQ(quad->colorArray()[2].a, 9);
    EXPECT_EQ(quad->colorArray()[2].g, 100);
}

// Writes the two 40 × 20 pictures each button test loads: red for the normal image, green for the
// selected one.
class SelectionButtonTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        writePicture("tab.png", 40, 20, Color4B{200, 0, 0, 255});
        writePicture("tab_on.png", 40, 20, Color4B{0, 200, 0, 255});
    }

    // Records every button passed to its pressed method; it is held through a shared_ptr so a test
    // can drop it and check that the button copes.
    struct Owner {
        void pressed(SelectionButton* button) { presses.push_back(button); }
        std::vector<SelectionButton*> presses;
    };
};

// The table expects a press to fire exactly when tutorialEnabled is set, or when the button is
// enabled and no tutorial runs. For example, enabled but in a tutorial and unmarked fires nothing,
// while disabled yet marked fires. A press that fires also leaves the button selected.
TEST_F(SelectionButtonTest, PressRulesAcrossEnabledTutorialAndTutorialEnabled) {
    struct Case {
        bool enabled;
        bool inTutorial;
        bool tutorialEnabled;
        bool fires;
    };
    const Case cases[] = {
        {true, false, false, true}, {false, false, false, false}, {true, true, false, false},
        {false, false, true, true}, {false, true, true, true},    {true, true, true, true},
    };
    for (const Case& c : cases) {
        // A fresh owner and button per case, so the press count and the selection start from zero.
        auto owner = std::make_shared<Owner>();
        auto button = SelectionButton::buttonWithNormalImageSelectedImageTargetSelector(
            "tab.png", "tab_on.png", SelectionButton::Callback(owner, &Owner::pressed));
        button->setIsEnabled(c.enabled);
        button->setTutorialEnabled(c.tutorialEnabled);
        tutorial->inTutorial = c.inTutorial;
        button->buttonPressed();
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " tutorial " << c.inTutorial
                                        << " tutorialEnabled " << c.tutorialEnabled);
        EXPECT_EQ(owner->presses.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(button->getIsSelected(), c.fires);
    }
}

// Pressing toggles the selection and swaps which image shows; the callback runs on a press that
// deselects too.
TEST_F(SelectionButtonTest, PressingASelectedButtonDeselectsItAndStillCalls) {
    auto owner = std::make_shared<Owner>();
    auto button = SelectionButton::buttonWithNormalImageSelectedImageTargetSelector(
        "tab.png", "tab_on.png", SelectionButton::Callback(owner, &Owner::pressed));
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    button->setIsSelected(true);
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    button->buttonPressed();
    EXPECT_FALSE(button->getIsSelected());
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    ASSERT_EQ(owner->presses.size(), 1u);
    EXPECT_EQ(owner->presses[0], button.get());

    owner.reset();
    button->buttonPressed();  // the owner is gone: nothing to call, nothing to crash
    // Selection still toggles even though no callback runs.
    EXPECT_TRUE(button->getIsSelected());
}

// The button at (100, 100) is 40 × 20 points, so (110, 110) hits it while (150, 110) lies beyond
// its width; once hidden, even the inside point returns null.
TEST_F(SelectionButtonTest, HitTestSkipsHiddenButtons) {
    auto scene = runScene();
    auto button = SelectionButton::buttonWithNormalImageSelectedImage("tab.png", "tab_on.png");
    button->setPosition(100, 100);
    scene->addChild(button);
    EXPECT_EQ(button->itemForTouchPoint(Point(110, 110)), button);
    EXPECT_EQ(button->itemForTouchPoint(Point(150, 110)), nullptr);
    button->setVisible(false);
    EXPECT_EQ(button->itemForTouchPoint(Point(110, 110)), nullptr);
}

// Alignment 1 gives the caption anchor (0, 0.5), so (5, 10) is the middle of its left edge; it is
// added as a child of the button at z 4 and keeps the position given.
TEST_F(SelectionButtonTest, CaptionSitsWhereItIsPutAnchoredByItsAlignment) {
    auto button = SelectionButton::buttonWithNormalImageSelectedImage("tab.png", "tab_on.png");
    auto left = button->addLabelWithBMFontPositionWidthAlignmentZ(
        "Friends", "Myriad_Pro_White_Regular_11.fnt", Point(5, 10), 30, 1, 4);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->getPosition(), Point(5, 10));
    EXPECT_EQ(left->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_EQ(left->getZOrder(), 4);
    EXPECT_EQ(left->getParent(), button.get());
}

}  // namespace
}  // namespace boutique::test
