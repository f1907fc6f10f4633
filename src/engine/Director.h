#pragma once
// The one director of the frame loop: which scene runs, the frame time, the view (a
// renderer) and its size, and the shared scheduler, action manager and touch dispatcher.
//
// A frame: the run loop's due calls and posted tasks, then (unless paused) the scheduler
// with the frame time, then a scene change asked for since the last frame, then drawing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Color.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "foundation/Geometry.h"

namespace boutique {

class Scene;
class Texture;

class Director {
public:
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    static Director& get();
    // The director when one exists (null before the first get and after purge).
    static Director* current();
    // Ends the director and drops it with its scenes, timers, actions and handlers; the
    // next get() makes a fresh one (between tests).
    static void purge();

    // --- View ---------------------------------------------------------------------------
    // The renderer is the view: the window size in points is its pixel size divided by the
    // content scale factor.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }
    // Content scale 2 on a retina screen, 1 otherwise.
    bool enableRetinaDisplay(bool enable);
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scale);
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    // View points (origin top left) to scene points (origin bottom left) and back.
    Point convertToGL(Point viewPoint) const;
    Point convertToUI(Point glPoint) const;
    void setClearColor(Color4B color) { clearColor_ = color; }

    // --- Scenes -------------------------------------------------------------------------
    // Scene changes take effect at the next frame.
    void runWithScene(std::shared_ptr<Scene> scene);
    void replaceScene(std::shared_ptr<Scene> scene);
    void pushScene(std::shared_ptr<Scene> scene);
    // The scene below comes back; popping the last scene ends the director.
    void popScene();
    std::shared_ptr<Scene> getRunningScene() const { return runningScene_; }
    std::shared_ptr<Scene> getNextScene() const { return nextScene_; }
    bool getSendCleanupToScene() const { return sendCleanupToScene_; }
    std::size_t sceneStackSize() const { return scenes_.size(); }
    // Leaves the running scene and drops every scene; the frame loop stops.
    void end();

    // --- Overlays -----------------------------------------------------------------------
    // Nodes laid over the view whatever scene runs (waiting overlays): drawn after the
    // scene in the order added, on the stage from when they are added until removed.
    void addOverlay(std::shared_ptr<Node> overlay);
    void removeOverlay(Node* overlay);
    const std::vector<std::shared_ptr<Node>>& getOverlays() const { return overlays_; }
    std::shared_ptr<Node> getOverlayByTag(int tag) const;

    // --- Time ---------------------------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    double getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds);
    // The next frame's time step is 0 (after a long stop, or the device clock changing).
    void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }
    bool getNextDeltaTimeZero() const { return nextDeltaTimeZero_; }
    // One frame of `dt` seconds: the headless runner and the tests drive time with this. On
    // a virtual clock the clock moves on by the same step first.
    void step(float dt);
    // One frame timed by the monotonic clock (the window's loop).
    void mainLoop();
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    // Whether each frame is drawn (the default). A headless run turns it off and draws only
    // when it takes a picture; the frame's steps run the same either way.
    void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }
    bool drawsEveryFrame() const { return drawsEveryFrame_; }
    float getLastDeltaTime() const { return lastDeltaTime_; }

    // --- Layout put off to the frame ------------------------------------------------------
    // A node whose layout follows what the frame's steps moved, and costs more than a step
    // should pay, asks here to be laid out (Node::layOutForTheFrame) once before the scene is
    // looked at: before a frame is drawn (none is without a renderer), before touches are
    // handed out, and when a reader of the scene asks (layOutPending), such as a headless
    // script's line. A node gone by then is passed over.
    void layOutBeforeLooking(std::weak_ptr<Node> node);
    void layOutPending();

    // --- Pictures -----------------------------------------------------------------------
    // Draws the running scene again and answers the frame as a picture (CPU pixels, rows
    // from the top), null without a renderer. With `within` (pixels, origin bottom left) only
    // that part is drawn, the same as in a whole frame, and the rest holds the clear colour:
    // for a caller that reads no pixel elsewhere, at a fraction of the cost.
    std::shared_ptr<Texture> screenshotUIImage(std::optional<PixelRect> within = std::nullopt);
    bool saveScreenshot(const std::filesystem::path& pngPath);

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return *touchDispatcher_; }

private:
    Director();
    void drawScene(float dt);
    void setNextScene();
    void render(std::optional<PixelRect> within = std::nullopt);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::shared_ptr<Scene>> scenes_;
    std::vector<std::shared_ptr<Node>> overlays_;
    std::vector<std::weak_ptr<Node>> layoutsDue_;
    std::shared_ptr<Scene> runningScene_;
    std::shared_ptr<Scene> nextScene_;
    bool sendCleanupToScene_ = false;
    float contentScaleFactor_ = 1.0f;
    Color4B clearColor_{0, 0, 0, 255};
    bool paused_ = false;
    bool animating_ = false;
    double animationInterval_ = 1.0 / 60.0;
    double oldAnimationInterval_ = 1.0 / 60.0;
    bool nextDeltaTimeZero_ = false;
    bool drawsEveryFrame_ = true;
    double lastFrameTime_ = -1;
    float lastDeltaTime_ = 0;
    std::uint64_t totalFrames_ = 0;
};

}  // namespace boutique
