/*
 * Tests for the HUD's pop-up queue, driven by the fixture's simulated clock. Pop-ups are added to
 * the back or front of the queue, and the fixture records each one's name, and the time, as it
 * appears. The tests then check several rules. Only one queued pop-up is up at a time, at
 * HudLayer::kPopUpZ. A block holds pop-ups back until it is released. Anything that is not a
 * pop-up is refused without being kept. Close calls for pop-ups the queue did not show change
 * nothing. A pop-up suspended behind a question comes back with its own state, unless the
 * question's answer removes it from the queue.
 */
#include <gtest/gtest.h>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/NotificationMenu.h"
#include "support/HudFixture.h"
#include "support/HudPopUpQueueTestPeer.h"

namespace boutique::test {
namespace {

class PopUpQueueTest : public HudFixture {
protected:
    // Closes the shown pop-up the way a pop-up's own close button does.
    void closeShown() {
        // Fails the test when no pop-up is up instead of dereferencing null.
        auto active = hud->popUps().getActivePopUp();
        ASSERT_NE(active, nullptr);
        active->exitMenu();
    }
};

TEST_F(PopUpQueueTest, PopUpsQueuedTogetherAppearOneAfterTheOtherAtLeastATickApart) {
    for (const char* name : {"a", "b", "c"})
        hud->popUps().addPopUpToQueue(RecordingPopUp::make(name));
    // 0.52 s is enough for the first queued pop-up to appear.
    watch(0.52f);
    ASSERT_EQ(appeared, std::vector<std::string>{"a"});
    // Nothing else appears while "a" stays up.
    watch(3.0f);
    EXPECT_EQ(appeared.size(), 1u);
    for (int i = 0; i < 2; ++i) {
        closeShown();
        watch(1.1f);  // the 0.5 s exit, then the next tick
    }
    ASSERT_EQ(appeared, (std::vector<std::string>{"a", "b", "c"}));
    // There is at least the 0.5 s exit between "b" and "c", with half a frame allowed for the
    // clock's steps.
    EXPECT_GE(appearedAt[2] - appearedAt[1], 0.5f - kFrame / 2);
    // The closed ones have left the HUD; only "c" is its child at the pop-up depth.
    int popUpsOnHud = 0;
    // Only PopUpLayer children are counted, since the HUD also has other children.
    for (const auto& child : hud->getChildren()) {
        if (dynamic_cast<PopUpLayer*>(child.get())) {
            ++popUpsOnHud;
            EXPECT_EQ(child->getZOrder(), HudLayer::kPopUpZ);
        }
    }
    EXPECT_EQ(popUpsOnHud, 1);
}

TEST_F(PopUpQueueTest, APopUpPutInFrontIsShownBeforeThoseQueuedEarlier) {
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("shown"));
    watch(0.52f);
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("earlier"));
    // "front" goes ahead of "earlier", so once "shown" closes the order is shown, front, earlier.
    hud->popUps().addPopUpToQueueFront(RecordingPopUp::make("front"));
    closeShown();
    watch(1.1f);
    closeShown();
    watch(1.1f);
    EXPECT_EQ(appeared, (std::vector<std::string>{"shown", "front", "earlier"}));
}

TEST_F(PopUpQueueTest, TheBlockHoldsPopUpsBackUntilItIsReleased) {
    hud->popUps().blockPopups();
    // The block is kept in the player state's offerPacing and not only inside the queue.
    EXPECT_TRUE(state->offerPacing.blockPopups);
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("waiting"));
    watch(5.0f);
    EXPECT_TRUE(appeared.empty());
    // Nothing was taken from the queue while blocked, so no pop-up is marked active.
    EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
    hud->popUps().allowPopups();
    watch(0.52f);
    EXPECT_EQ(appeared, std::vector<std::string>{"waiting"});
}

TEST_F(PopUpQueueTest, OnlyPopUpsAreQueued) {
    // The weak pointer watches the plain Node after the scope releases the test's own reference.
    std::weak_ptr<Node> refusedNode;
    {
        auto node = Node::create();
        refusedNode = node;
        // The refused kinds are null, a plain Node, a plain Layer and a Sprite. Each one is
        // offered to both the back and the front of the queue.
        const std::shared_ptr<Node> refused[] = {nullptr, node, Layer::create(), Sprite::create()};
        for (const auto& candidate : refused) {
            hud->popUps().addPopUpToQueue(candidate);
            hud->popUps().addPopUpToQueueFront(candidate);
        }
    }
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());
    // The queue took no reference to what it refused.
    EXPECT_TRUE(refusedNode.expired());
    // A NotificationMenu is a pop-up, so it is accepted.
    hud->popUps().addPopUpToQueue(NotificationMenu::menuWithTitleAndMessage("t", "m"));
    EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
}

TEST_F(PopUpQueueTest, CloseCallsForPopUpsTheQueueDidNotShowChangeNothing) {
    auto active = RecordingPopUp::make("active");
    hud->popUps().addPopUpToQueue(active);
    watch(0.52f);
    ASSERT_TRUE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));

    auto waiting = RecordingPopUp::make("waiting");
    hud->popUps().addPopUpToQueue(waiting);
    auto elsewhere = RecordingPopUp::make("elsewhere");
    scene->addChild(elsewhere);
    auto plain = Layer::create();
    hud->addChild(plain);
    // The four cases are null, a pop-up still waiting in the queue, a pop-up on the scene rather
    // than the HUD, and a plain layer on the HUD.
    for (Node* other : {static_cast<Node*>(nullptr), static_cast<Node*>(waiting.get()),
                        static_cast<Node*>(elsewhere.get()), static_cast<Node*>(plain.get())}) {
        hud->popUps().removeCallBack(other);
        hud->popUps().removeCallBackAndPush(other, RecordingPopUp::make("pushed"));
        hud->popUps().removeCallBackWithCleanupAndPush(other, RecordingPopUp::make("pushed"));
    }
    // None of the pushed replacements was queued either: the queue still holds only "waiting".
    EXPECT_TRUE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
    EXPECT_EQ(hud->popUps().getActivePopUp(), active);
    EXPECT_EQ(active->getParent(), hud.get());
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    EXPECT_EQ(hud->popUps().getPopUpQueue().front(), waiting);
}

TEST_F(PopUpQueueTest, APopUpShownInsideAnotherScreenClosesWithoutTouchingTheQueue) {
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("queued"));
    watch(0.52f);
    auto screen = Layer::create();
    scene->addChild(screen);
    auto inner = RecordingPopUp::make("inner");
    screen->addChild(inner);
    // This pop-up sits under another screen rather than the HUD, so its exit must leave the
    // queue's active pop-up in place.
    inner->exitMenu();
    advance(0.6f);
    EXPECT_EQ(inner->getParent(), nullptr);
    EXPECT_TRUE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
    EXPECT_EQ(shown(), "queued");
}

// A screen that a menu puts straight on the HUD (not through the queue) leaves the HUD when
// it closes, and the queue's own pop-up keeps the slot: nothing slips in over it, and the
// screen does not stay stuck on the HUD when no queued pop-up is up.
TEST_F(PopUpQueueTest, AScreenAddedToTheHudByAMenuLeavesItWithoutFreeingTheQueue) {
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("queued"));
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("next"));
    watch(0.52f);
    auto direct = RecordingPopUp::make("direct");
    // 55 is the depth this test uses for a screen added by a menu.
    hud->addChild(direct, 55);
    direct->exitMenu();
    // Across 1.5 s "next" does not slip in, because "queued" still holds the slot.
    watch(1.5f);
    EXPECT_EQ(direct->getParent(), nullptr);
    EXPECT_EQ(appeared, std::vector<std::string>{"queued"});

    closeShown();
    watch(1.1f);
    auto alone = RecordingPopUp::make("alone");
    hud->addChild(alone, 55);
    alone->exitMenu();
    advance(0.6f);
    EXPECT_EQ(alone->getParent(), nullptr);
    EXPECT_EQ(shown(), "next");
}

TEST_F(PopUpQueueTest, ASuspendedPopUpComesBackAfterTheQuestionKeepingItsStateAndAppearingAgain) {
    struct Case {
        const char* answer;
        std::vector<std::string> order;
    };
    // The question appears in the record as "box". With Yes, the gem shop is put at the head and
    // shows before the offer returns; with No, the offer comes straight back.
    const Case cases[] = {
        {"Yes", {"offer", "box", "gems", "offer"}},
        {"No", {"offer", "box", "offer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        appeared.clear();
        lastSeen = nullptr;
        auto offer = RecordingPopUp::make("offer");
        hud->popUps().addPopUpToQueue(offer);
        watch(0.52f);
        // A marker value checked again once the offer returns, to show its state was kept.
        offer->chosen = 7;
        // "Buy Gems?": Yes puts the gem shop at the head, No only closes the box.
        auto weakHud = std::weak_ptr<HudLayer>(hud);
        auto question = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
            "Not enough gems", "Buy Gems?",
            NotificationMenu::Callback::guardedBy(hud,
                                                  [weakHud] {
                                                      weakHud.lock()->popUps().addPopUpToQueueFront(
                                                          RecordingPopUp::make("gems"));
                                                  }),
            NotificationMenu::kYesNo);
        // The offer leaves the HUD and waits in the queue behind the question, which is why the
        // queue holds two entries.
        hud->popUps().removeCallBackAndPush(offer.get(), question);
        EXPECT_EQ(offer->getParent(), nullptr);
        EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
        ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 2u);
        watch(0.52f);
        ASSERT_EQ(hud->popUps().getActivePopUp(), question);
        if (std::string(c.answer) == "Yes") {
            question->exitWithYesSelector();
            watch(0.52f);
            ASSERT_EQ(shown(), "gems");
            closeShown();
        } else {
            question->exitWithNoSelector();
        }
        // This waits frame by frame, for at most 90 frames, until the offer shows again.
        for (int frame = 0; frame < 90 && shown() != "offer"; ++frame) watch(kFrame);
        EXPECT_EQ(appeared, c.order);
        ASSERT_EQ(shown(), "offer");
        EXPECT_EQ(offer->chosen, 7);
        // The offer has appeared twice: its first showing and its return.
        EXPECT_EQ(offer->appearances, 2);
        // Its scale-in plays again from nothing, without the disappearance its exit had
        // started (and which waited, paused, while it was off the HUD) playing against it.
        stepFrames(3);
        EXPECT_GT(offer->getPopUpNode()->getScale(), 0.0f);
        EXPECT_LT(offer->getPopUpNode()->getScale(), 0.5f);
        EXPECT_LT(offer->getBackColor()->getOpacity(), 60);
        // After 0.6 s the animation has finished, with scale 1, full opacity and the shown
        // backdrop.
        advance(0.6f);
        EXPECT_FLOAT_EQ(offer->getPopUpNode()->getScale(), 1.0f);
        EXPECT_EQ(offer->getPopUpNode()->getOpacity(), 255);
        EXPECT_EQ(offer->getBackColor()->getOpacity(), PopUpLayer::kShownBackdropOpacity);
        closeShown();
        watch(1.1f);
        EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
    }
}

TEST_F(PopUpQueueTest, SuspensionWithANonPopUpSecondArgumentStillSuspends) {
    auto offer = RecordingPopUp::make("offer");
    hud->popUps().addPopUpToQueue(offer);
    watch(0.52f);
    // Even with a Node that is not a pop-up as the second argument, the offer is suspended, and
    // only it is queued.
    hud->popUps().removeCallBackAndPush(offer.get(), Node::create());
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    watch(0.52f);
    // The Node was never shown; the offer reappears.
    EXPECT_EQ(appeared, (std::vector<std::string>{"offer", "offer"}));
}

TEST_F(PopUpQueueTest, AConfirmedTradeDropsTheSuspendedPopUpAndCleanupPushReplacesIt) {
    auto trade = RecordingPopUp::make("trade");
    hud->popUps().addPopUpToQueue(trade);
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("later"));
    watch(0.52f);
    auto weakHud = std::weak_ptr<HudLayer>(hud);
    auto confirm = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        "Trade", "Trade gems for coins?",
        NotificationMenu::Callback::guardedBy(
            hud, [weakHud] { weakHud.lock()->popUps().removeFirstFromPopUpQueue(); }),
        NotificationMenu::kYesNo);
    hud->popUps().removeCallBackAndPush(trade.get(), confirm);
    watch(0.52f);
    confirm->exitWithYesSelector();
    watch(1.0f);
    EXPECT_EQ(appeared, (std::vector<std::string>{"trade", "box", "later"}));
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());

    // With clean-up the active one is gone for good and the second takes the head.
    auto later = hud->popUps().getActivePopUp();
    // The clean-up form drops "later" for good, which is why the queue is empty once "instead"
    // shows.
    hud->popUps().removeCallBackWithCleanupAndPush(later.get(), RecordingPopUp::make("instead"));
    EXPECT_EQ(later->getParent(), nullptr);
    watch(0.52f);
    EXPECT_EQ(appeared.back(), "instead");
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());
}

TEST_F(PopUpQueueTest, RemoveFirstOnAnEmptyQueueDoesNothing) {
    // This is a no-op on an empty queue, and afterwards nothing is shown.
    hud->popUps().removeFirstFromPopUpQueue();
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());
    watch(1.0f);
    EXPECT_FALSE(HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()));
}

}  // namespace
}  // namespace boutique::test
