/*
 * Tests NotificationMenu, the message box with a header ribbon, a message, an optional coin
 * picture and one or two TextButtons, and tests TextButton itself. It covers the captions each
 * option number gives, where the parts sit, and when call-backs run compared with the box closing.
 * It also covers a caller that is gone, tutorial mode, and removal when the box sits inside
 * another layer. Buttons are pressed through the touch dispatcher after the box has had frames to
 * appear.
 */
#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/TextButton.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

// Records, in order, which of its members a button called.
struct Caller {
    void yes() { calls.push_back("yes"); }
    void no() { calls.push_back("no"); }
    std::vector<std::string> calls;
};

class NotificationMenuTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene = runScene();
    }

    // Returns an empty string when the button or its caption is absent, so a missing second button
    // compares equal to "".
    static std::string caption(const std::shared_ptr<TextButton>& button) {
        return button && button->getCaption() ? button->getCaption()->getString() : "";
    }

    // Taps a button through the touch dispatcher, as a finger would.
    void press(const std::shared_ptr<TextButton>& button) {
        // The button's middle, in its own coordinates, is converted to world space so the tap
        // lands on it.
        tap(button->convertToWorldSpace(Point(button->width() / 2, button->height() / 2)));
    }

    std::shared_ptr<Scene> scene;
    // Call-backs are built from this shared_ptr; a later test drops a second Caller this way to
    // check that the box still closes.
    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
};

TEST_F(NotificationMenuTest, ButtonOptionsChooseTheCaptions) {
    struct Case {
        int option;
        const char* first;
        const char* second;
    };
    // Option 1 gives a single ok button, and 3 gives Yes and No. 2 and every other value tried, 0
    // and 7 included, give ok and cancel, and a box made with create() also has the cancel button.
    const Case cases[] = {{1, "ok", ""},
                          {3, "Yes", "No"},
                          {2, "ok", "cancel"},
                          {0, "ok", "cancel"},
                          {7, "ok", "cancel"}};
    for (const Case& c : cases) {
        auto box = NotificationMenu::menuWithTitleMessageAndOptions("Title", "Text", c.option);
        EXPECT_EQ(caption(box->getFirstButton()), c.first) << c.option;
        EXPECT_EQ(caption(box->getSecondButton()), c.second) << c.option;
    }
    EXPECT_EQ(caption(NotificationMenu::create()->getSecondButton()), "cancel");
}

TEST_F(NotificationMenuTest, LayoutOnAPhone) {
    auto box = NotificationMenu::menuWithTitleMessageAndOptions("Title", "Text", 2);
    // The background stands at 240,160 and the header 55 points above it, drawn at 0.75 size.
    EXPECT_EQ(box->getBackground()->getPosition(), Point(240, 160));
    EXPECT_EQ(box->getHeader()->getPosition(), Point(240, 215));
    EXPECT_FLOAT_EQ(box->getHeader()->getScale(), 0.75f);
    ASSERT_NE(box->getTitleLabel(), nullptr);
    // In the middle of the ribbon's band.
    EXPECT_EQ(box->getTitleLabel()->getPosition(), Point(170, 35));
    // The title's scale, 1/0.75 (about 1.333), is the inverse of the header's 0.75.
    EXPECT_NEAR(box->getTitleLabel()->getScale(), 1 / 0.75f, 1e-5);
    EXPECT_EQ(box->getTitleLabel()->getColor(), kInkText);
    // The buttons stand 170 apart at height 80. The first is anchored on its left edge at 155 and
    // the second on its right edge at 325, so both extend toward the middle at 240.
    EXPECT_EQ(box->getFirstButton()->getPosition(), Point(155, 80));
    EXPECT_EQ(box->getFirstButton()->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_EQ(box->getSecondButton()->getPosition(), Point(325, 80));
    EXPECT_EQ(box->getSecondButton()->getAnchorPoint(), Point(1, 0.5f));
    ASSERT_NE(box->getMessageLabel(), nullptr);
    // In the middle of the panel's art.
    EXPECT_EQ(box->getMessageLabel()->getPosition(), Point(240, 175));
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getWidth(), 280);
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(box->getCoinPicture(), nullptr);
}

TEST_F(NotificationMenuTest, CoinsMoveTheMessageAsideAndNarrowIt) {
    auto box =
        NotificationMenu::menuWithTitleAndMessageAndCoins("Welcome back", "You earned", true);
    ASSERT_NE(box->getCoinPicture(), nullptr);
    // With coins, the message moves right to 300 and narrows from 280 to 190, and the ok button
    // moves from 155 to the middle at 240.
    EXPECT_EQ(box->getCoinPicture()->getPosition(), Point(90, 90));
    EXPECT_EQ(box->getCoinPicture()->getAnchorPoint(), Point(0, 0));
    // In the middle of the room right of the coins.
    EXPECT_EQ(box->getMessageLabel()->getPosition(), Point(300, 155));
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getWidth(), 190);
    EXPECT_FLOAT_EQ(box->getMessageLabel()->getAnchorPoint().x, 0.5f) << "centred";
    EXPECT_EQ(caption(box->getFirstButton()), "ok");
    EXPECT_EQ(box->getFirstButton()->getPosition(), Point(240, 80));
}

TEST_F(NotificationMenuTest, MissingTitleAndMessageShowNoText) {
    // With std::nullopt for both, the header stays but neither label is created, and the label
    // getters return null.
    auto box = NotificationMenu::menuWithTitleAndMessage(std::nullopt, std::nullopt);
    EXPECT_NE(box->getHeader(), nullptr) << "the ribbon stays, empty";
    EXPECT_EQ(box->getTitleLabel(), nullptr);
    EXPECT_EQ(box->getMessageLabel(), nullptr);
}

TEST_F(NotificationMenuTest, YesClosesFirstThenCallsNoOnlyCloses) {
    auto box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        "Buy?", "Really?", NotificationMenu::Callback(caller, &Caller::yes), 3);
    scene->addChild(box);
    bool removedBeforeCall = false;
    std::weak_ptr<NotificationMenu> weakBox = box;
    auto observer = std::make_shared<int>(0);
    // The caller's operation runs after the box has left its parent.
    auto checking = NotificationMenu::Callback::guardedBy(observer, [&] {
        auto b = weakBox.lock();
        removedBeforeCall = !b || b->getParent() == nullptr;
    });
    auto second = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions("Buy?", "Really?",
                                                                                 checking, 3);
    scene->addChild(second);
    // The lambda captures weakBox by reference, so when it runs it checks second, the box that
    // calls it, and not box.
    weakBox = second;
    stepFrames(20);

    press(second->getFirstButton());
    EXPECT_TRUE(removedBeforeCall);
    EXPECT_EQ(second->getParent(), nullptr);

    press(box->getSecondButton());
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(caller->calls.empty()) << "\"No\" without a call-back only closes";
}

TEST_F(NotificationMenuTest, YesAndNoCallTheirOwnAndAGoneCallerIsNotCalled) {
    auto box = NotificationMenu::menuWithTitleMessageTargetYesSelectorYesTargetNoSelectorNo(
        "Sell?", "Sure?", NotificationMenu::Callback(caller, &Caller::yes),
        NotificationMenu::Callback(caller, &Caller::no));
    scene->addChild(box);
    stepFrames(20);
    // The second button runs only the no call-back.
    press(box->getSecondButton());
    EXPECT_EQ(caller->calls, std::vector<std::string>{"no"});

    auto other = std::make_shared<Caller>();
    auto orphan = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        "Sell?", "Sure?", NotificationMenu::Callback(other, &Caller::yes), 1);
    scene->addChild(orphan);
    stepFrames(20);
    // other is the Caller's only owner, so resetting it destroys the target before the press.
    other.reset();
    press(orphan->getFirstButton());
    EXPECT_EQ(orphan->getParent(), nullptr) << "the box still closes";
}

TEST_F(NotificationMenuTest, ButtonsWorkDuringTheTutorial) {
    // With the tutorial flag on, buttons are marked tutorial-enabled so they still take presses.
    tutorial->inTutorial = true;
    auto box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        "Tip", "Tap ok", NotificationMenu::Callback(caller, &Caller::yes), 1);
    EXPECT_TRUE(box->getFirstButton()->isTutorialEnabled());
    scene->addChild(box);
    stepFrames(20);
    press(box->getFirstButton());
    EXPECT_EQ(caller->calls, std::vector<std::string>{"yes"});
}

TEST_F(NotificationMenuTest, ABoxInsideAMenuRemovesOnlyItself) {
    int hudAsked = 0;
    // The hook is asked even though the box's parent is a plain Layer. Returning false leaves the
    // box to remove only itself, and owner stays in the scene.
    HudRemoval::install([&hudAsked](PopUpLayer&) {
        ++hudAsked;
        return false;
    });
    auto owner = Layer::create();
    scene->addChild(owner);
    auto box = NotificationMenu::menuWithTitleAndMessage("Error", "Try again");
    owner->addChild(box);
    stepFrames(20);
    press(box->getFirstButton());
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(owner->getParent(), scene.get());
    EXPECT_EQ(hudAsked, 1);
}

TEST_F(NotificationMenuTest, TextButtonsCarryTheirCaptionOnTheButtonArt) {
    auto normal = TextButton::buttonWithStringTargetSelector("ok", {});
    // A normal button is 84x26 and a big one 108x30. The caption sits at half the width and 0.55
    // of the height, leaving 15 points each side on the normal button (84 - 54 = 30) and 4 on the
    // big one (108 - 100 = 8).
    EXPECT_EQ(normal->getContentSize(), Size(84, 26));
    ASSERT_NE(normal->getSelectedImage(), nullptr);
    // A normal button gets a selected image but no disabled one.
    EXPECT_EQ(normal->getDisabledImage(), nullptr);
    // On the button's face, a little above its middle: the art's shadow fills its foot.
    EXPECT_EQ(normal->getCaption()->getPosition(), Point(42, 26 * 0.55f));
    EXPECT_FLOAT_EQ(normal->getCaption()->getWidth(), 54);
    // Ink on the pink button art, which the lighter plum did not read on.
    EXPECT_EQ(normal->getCaption()->getColor(), kInkText);
    EXPECT_EQ(normal->getCaption()->getZOrder(), 10);

    auto big = TextButton::bigButtonWithStringTargetSelector("Collect", {});
    EXPECT_EQ(big->getContentSize(), Size(108, 30));
    EXPECT_EQ(big->getCaption()->getPosition(), Point(54, 30 * 0.55f));
    EXPECT_FLOAT_EQ(big->getCaption()->getWidth(), 100);
}

}  // namespace
}  // namespace boutique::test
