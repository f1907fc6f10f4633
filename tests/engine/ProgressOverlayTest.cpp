#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressOverlay.h"
#include "engine/ResourceFixture.h"
#include "engine/TouchDispatcher.h"
#include "foundation/RunLoop.h"

namespace boutique::test {
namespace {

class ProgressOverlayTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = runScene();
        scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    }

    Color4B pixel(int x, int y) {
        return Director::get().screenshotUIImage()->pixelAt(x, 320 - 1 - y);
    }

    std::shared_ptr<Scene> scene;
};

TEST_F(ProgressOverlayTest, APanelOverTheViewTakesEveryTouchUntilHidden) {
    int taps = 0;
    auto item = MenuItem::create([&](MenuItem*) { ++taps; });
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
    EXPECT_NEAR(panel.minX() + panel.size.width / 2, 240, 0.5);
    // The panel is dark over the white scene; outside it the scene shows.
    EXPECT_LT(pixel(int(panel.minX()) + 3, int(panel.minY()) + 3).r, 80);
    EXPECT_EQ(pixel(5, 5), (Color4B{255, 255, 255, 255}));

    TouchDispatcher& touches = Director::get().getTouchDispatcher();
    touches.touchBegan(1, Point(20, 20));
    touches.touchEnded(1, Point(20, 20));
    EXPECT_EQ(taps, 0);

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
    EXPECT_EQ(Director::get().getOverlays().size(), 1u);  // still fading
    stepFrames(30);
    EXPECT_TRUE(Director::get().getOverlays().empty());
}

TEST_F(ProgressOverlayTest, WorkOnAWorkerThreadHidesTheOverlayWhenItReturns) {
    auto overlay = std::make_shared<ProgressOverlay>();
    overlay->setMode(ProgressOverlay::Mode::Determinate);
    std::promise<void> done;
    overlay->showWhileExecuting(
        [&] {
            for (int i = 1; i <= 10; ++i) overlay->setProgress(float(i) / 10);
            overlay->setDetailsLabelText("Completed");
            done.set_value();
        },
        false);
    EXPECT_TRUE(overlay->isShown());
    done.get_future().wait();
    // The hiding is posted to the main thread just after the work returns.
    for (int i = 0; i < 100000 && overlay->isShown(); ++i) {
        std::this_thread::yield();
        stepFrames(1);
    }
    EXPECT_FALSE(overlay->isShown());
    EXPECT_EQ(overlay->getProgress(), 1.0f);
    EXPECT_EQ(overlay->getDetailsLabelText(), "Completed");
}

TEST_F(ProgressOverlayTest, TheAppsEndWaitsForWorkThatLoopsToStop) {
    // Work that polls until told to stop: stopWork asks it to stop and returns only once it has,
    // and work after that runs as before.
    auto overlay = std::make_shared<ProgressOverlay>();
    std::atomic<bool> started{false}, returned{false};
    overlay->showWhileExecuting(
        [&] {
            started = true;
            while (!ProgressOverlay::workShouldStop()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            returned = true;
        },
        false);
    while (!started) std::this_thread::yield();
    ProgressOverlay::stopWork();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ProgressOverlay::workShouldStop());
    std::promise<void> again;
    overlay->showWhileExecuting([&] { again.set_value(); }, false);
    again.get_future().wait();
    ProgressOverlay::stopWork();
}

// An overlay whose work outlives every other holder (hidden and out of the view, the app
// ending) is let go on the main thread all the same, never on the worker: its leaving touches
// the director's touch lists, which only the main thread changes.
TEST_F(ProgressOverlayTest, AnOverlayItsWorkOutlivesIsLetGoOnTheMainThread) {
    class Watched : public ProgressOverlay {
    public:
        explicit Watched(std::promise<std::thread::id>& gone) : gone_(gone) {}
        ~Watched() override { gone_.set_value(std::this_thread::get_id()); }

    private:
        std::promise<std::thread::id>& gone_;
    };
    std::promise<std::thread::id> gone;
    auto letGo = gone.get_future();
    auto overlay = std::make_shared<Watched>(gone);
    overlay->setRemoveFromSuperViewOnHide(true);
    std::atomic<bool> started{false};
    overlay->showWhileExecuting(
        [&] {
            started = true;
            while (!ProgressOverlay::workShouldStop()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        },
        false);
    while (!started) std::this_thread::yield();
    overlay->hide(false);
    EXPECT_TRUE(Director::get().getOverlays().empty());
    overlay.reset();
    ProgressOverlay::stopWork();
    // What the worker handed back waits for the main thread's next turn.
    for (int i = 0;
         i < 200 && letGo.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
         ++i) {
        RunLoop::main().poll();
    }
    ASSERT_EQ(letGo.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(letGo.get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace boutique::test
