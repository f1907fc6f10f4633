/*
 * Tests NotificationCenter, which passes a named post, with its sender object and userInfo Value,
 * to the handlers registered under exactly that name. Each observer is tied to an owner held
 * weakly, and observers whose owner has expired are skipped. Observers can be removed by
 * ObserverId, by owner, or by owner and name, and reset() drops them all. The tests also fix how a
 * post behaves when its own handlers add or remove observers or release their owner during
 * dispatch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"

using namespace boutique;

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> calls;
    // Builds a handler that appends label to calls, so tests can compare the order in which
    // handlers ran.
    NotificationCenter::Handler record(std::string label) {
        return [this, label](const Notification&) { calls.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameWithObjectAndUserInfo) {
    auto hud = std::make_shared<int>(0);
    auto sender = std::make_shared<std::string>("InAppOfferController");
    Notification seen;
    center.addObserver(hud, "kNotificationUpdateCommunicatorInAppOfferChange",
                       [&](const Notification& n) { seen = n; });
    // Registered under fbError, so this handler must stay silent for the offer-change post.
    center.addObserver(hud, "fbError", record("fbError"));

    center.postNotificationName("kNotificationUpdateCommunicatorInAppOfferChange", sender,
                                Value(Dictionary{{"orientation", 3}}));
    EXPECT_EQ(seen.name, "kNotificationUpdateCommunicatorInAppOfferChange");
    EXPECT_EQ(seen.object, sender);
    EXPECT_EQ(seen.userInfo.getInt("orientation"), 3);
    EXPECT_TRUE(calls.empty());
    center.postNotificationName("FBERROR");  // names are matched exactly
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationCenterTest, ObserversWhoseOwnerIsGoneAreNeverCalled) {
    auto menu = std::make_shared<int>(0);
    auto hud = std::make_shared<int>(0);
    center.addObserver(menu, "fbSessionStateOpen", record("menu"));
    center.addObserver(hud, "fbSessionStateOpen", record("hud"));
    // Dropping the only strong reference expires menu as an owner; its observer is never removed
    // explicitly, yet the post must skip it.
    menu.reset();
    center.postNotificationName("fbSessionStateOpen");
    EXPECT_EQ(calls, (std::vector<std::string>{"hud"}));
}

TEST_F(NotificationCenterTest, RemovingDuringAPostSkipsOnlyTheRemoved) {
    auto owner = std::make_shared<int>(0);
    // second is captured by reference and assigned only after the first handler is registered,
    // which works because that handler runs only at post time.
    NotificationCenter::ObserverId second = 0;
    center.addObserver(owner, "ApplicationDidEnterBackground", [&](const Notification&) {
        calls.push_back("first");
        // Removing an observer this post has not reached yet keeps it from running, and the
        // observer added during the post does not run either, so only first and third are
        // expected.
        center.removeObserver(second);
        center.addObserver(owner, "ApplicationDidEnterBackground", record("added-late"));
    });
    second = center.addObserver(owner, "ApplicationDidEnterBackground", record("second"));
    center.addObserver(owner, "ApplicationDidEnterBackground", record("third"));
    center.postNotificationName("ApplicationDidEnterBackground");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(NotificationCenterTest, AnObserverMayRemoveItselfAndItsOwnerMayDieInItsHandler) {
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weak = owner;
    center.addObserver(owner, "SwitchedToGameScene", [&](const Notification&) {
        calls.push_back("closing");
        // Removing by owner during the post takes out both of this owner's observers, so
        // same-owner never runs and the second post finds nothing to call.
        center.removeObserver(std::weak_ptr<const void>(weak));
        owner.reset();  // still held by the post until the handler returns
        EXPECT_FALSE(weak.expired());
    });
    center.addObserver(owner, "SwitchedToGameScene", record("same-owner"));
    center.postNotificationName("SwitchedToGameScene");
    center.postNotificationName("SwitchedToGameScene");
    EXPECT_EQ(calls, (std::vector<std::string>{"closing"}));
    // Once the post returns it lets go of the owner, and with owner already reset the object is
    // destroyed.
    EXPECT_TRUE(weak.expired());
}

TEST_F(NotificationCenterTest, RemovalByOwnerAndByOwnerAndName) {
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
    center.addObserver(a, "fbError", record("a-error"));
    center.addObserver(a, "fbSessionStateClosed", record("a-closed"));
    center.addObserver(b, "fbError", record("b-error"));

    // Removing by owner and name leaves a's other observer and b's fbError observer in place.
    center.removeObserver(a, "fbError");
    center.postNotificationName("fbError");
    center.postNotificationName("fbSessionStateClosed");
    // b-error runs for the fbError post and a-closed for the later post, which gives this order.
    EXPECT_EQ(calls, (std::vector<std::string>{"b-error", "a-closed"}));

    calls.clear();
    center.removeObserver(a);
    center.postNotificationName("fbError");
    center.postNotificationName("fbSessionStateClosed");
    EXPECT_EQ(calls, (std::vector<std::string>{"b-error"}));

    calls.clear();
    // reset() also removes b's remaining observer, so nothing is left to call.
    center.reset();
    center.postNotificationName("fbError");
    EXPECT_TRUE(calls.empty());
}
