/*
 * Tests the root view controller's rotation rules, the orientation it reports and announces
 * through the notification center, and the analytics it sends when its view appears. Orientations
 * appear here as the plain integers the controller takes.
 */
#include "game/shell/AppDelegateFixture.h"
#include "game/shell/RootViewController.h"

using namespace boutique;

class RootViewControllerTest : public test::AppDelegateFixture {};

TEST_F(RootViewControllerTest, LandscapeOnly) {
    RootViewController controller;
    // Of 1 to 5, only 3 and 4 are accepted, and the supported mask is reported as 8.
    for (int o : {1, 2, 3, 4, 5})
        EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(o), o == 3 || o == 4) << o;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 8);
    EXPECT_TRUE(controller.shouldAutorotate());
}

TEST_F(RootViewControllerTest, PresentationFollowsTheLastLandscapeRotation) {
    RootViewController controller;
    // Before any rotation, both the presentation orientation and the current orientation are 3.
    EXPECT_EQ(controller.preferredInterfaceOrientationForPresentation(), 3);
    EXPECT_EQ(controller.getOrientation(), 3);

    std::vector<Value> announced;
    auto owner = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(
        owner, "orientationChanged", [&](const Notification& n) {
            announced.push_back(*static_cast<Value*>(n.object.get()));
            announced.push_back(n.userInfo["orientation"]);
        });
    controller.willRotateToInterfaceOrientationDuration(4, 0.3);
    EXPECT_EQ(controller.preferredInterfaceOrientationForPresentation(), 4);
    EXPECT_EQ(controller.getOrientation(), 4);
    // Rotating to 1 moves the reported orientation to 1 but returns the presentation to 3, not to
    // the earlier 4.
    controller.willRotateToInterfaceOrientationDuration(1, 0.3);
    EXPECT_EQ(controller.preferredInterfaceOrientationForPresentation(), 3);
    EXPECT_EQ(controller.getOrientation(), 1);
    EXPECT_EQ(announced, (std::vector<Value>{4, 4, 1, 1}));
    // Rotating to 0 over zero time leaves a view frame of width 0.
    controller.willRotateToInterfaceOrientationDuration(0, 0);
    EXPECT_EQ(controller.glViewFrame().size.width, 0);
}

TEST_F(RootViewControllerTest, ViewAppearingIsAScreenView) {
    RootViewController().viewDidAppear();
    // Exactly these two analytics calls are expected, in this order: the screen name is set before
    // the screen view is sent.
    EXPECT_EQ(log->calls(), (std::vector<std::string>{"analytics.set &cd=ModariaApp",
                                                      "analytics.sendScreenView"}));
}
