// The alert and activity-indicator kit over the view: one indicator at most, an alert that
// takes every touch until its button is tapped.

#include <gtest/gtest.h>

#include "engine/TouchDispatcher.h"
#include "game/commerce/QuorKit.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

class QuorKitTest : public EngineFixture {
protected:
    static std::size_t overlaysOfKind() {
        std::size_t count = 0;
        for (const auto& overlay : Director::get().getOverlays())
            if (std::dynamic_pointer_cast<QuorActivityIndicator>(overlay)) ++count;
        return count;
    }
    // A finger down and up at a point of the view (origin bottom left).
    static void tap(Point p) {
        const Point view(p.x, Director::get().getWinSize().height - p.y);
        TouchDispatcher::get().touchBegan(1, view);
        TouchDispatcher::get().touchEnded(1, view);
    }
};

TEST_F(QuorKitTest, ShowingTwiceLeavesOneIndicatorAndHidingTwiceDoesNoHarm) {
    QuorKit::hideActivityIndicator();  // nothing shown: nothing happens
    EXPECT_EQ(overlaysOfKind(), 0u);
    QuorKit::showActivityIndicator();
    QuorKit::showActivityIndicatorWithColor(Color3B{255, 0, 0});
    EXPECT_EQ(overlaysOfKind(), 1u);
    auto shown = QuorKit::activityIndicator();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(shown->getPosition(), Point(240, 160));  // the middle of the view
    runScene();
    stepFrames(15);
    EXPECT_GT(shown->turn(), 0.2f);  // it turns
    QuorKit::hideActivityIndicator();
    QuorKit::hideActivityIndicator();
    EXPECT_EQ(overlaysOfKind(), 0u);
    EXPECT_FALSE(QuorKit::activityIndicator());
}

TEST_F(QuorKitTest, TheAlertTakesEveryTouchUntilItsButtonIsTapped) {
    runScene();
    stepFrames(1);
    std::vector<int> answers;
    auto alert = QuorKit::showAlertViewWithTitle("Network", "No connection.", "OK",
                                                 [&](int index) { answers.push_back(index); });
    EXPECT_EQ(alert->title(), "Network");
    EXPECT_EQ(alert->buttonText(), "OK");
    stepFrames(1);
    const Rect button = alert->buttonRect();
    tap(Point(10, 10));  // outside the button: taken, nothing else happens
    EXPECT_TRUE(answers.empty());
    tap(Point(button.minX() + button.size.width / 2, button.minY() + button.size.height / 2));
    EXPECT_EQ(answers, (std::vector<int>{0}));
    const auto& overlays = Director::get().getOverlays();
    EXPECT_EQ(std::find(overlays.begin(), overlays.end(), alert), overlays.end());
    alert->dismiss();  // once only
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace boutique::test
