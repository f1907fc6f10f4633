/*
 * Keeps one process-wide director in a slot made on first use, with a raw pointer beside it so
 * current() can answer without creating one. The scene calls (run, replace, push, pop) only edit
 * the stack and set nextScene_. drawScene applies that scene after the scheduler tick through
 * setNextScene, which sends the exit and enter calls. step and mainLoop both hand drawScene a time
 * step, which is forced to zero once after resume or setNextDeltaTimeZero. render lays out pending
 * nodes, clears, then walks the running scene and the overlays through a DrawContext scaled by the
 * content scale factor; the screenshot methods render and then read the pixels back with alpha
 * forced opaque.
 */
#include "engine/Director.h"

#include <algorithm>
#include <utility>

#include "engine/DrawContext.h"
#include "engine/PngWriter.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/TransitionScene.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {
// A function-local static, so get() and purge() share one slot whatever the static initialisation
// order.
std::unique_ptr<Director>& directorInstance() {
    static std::unique_ptr<Director> director;
    return director;
}
// Mirrors the held director for current(), which must not create one; set in get() and cleared by
// the destructor.
Director* alive = nullptr;
}  // namespace

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()) {
    // Actions run before the game's own frame callbacks, as the engine always did.
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate(actions, Scheduler::kPrioritySystem,
                               [actions](float dt) { actions->update(dt); });
}

Director::~Director() {
    // Scenes go first, while the scheduler and action manager their nodes leave are alive.
    nextScene_.reset();
    runningScene_.reset();
    scenes_.clear();
    overlays_.clear();
    // From here on current() answers null, whether the director went through purge() or not.
    alive = nullptr;
}

Director& Director::get() {
    auto& director = directorInstance();
    if (!director) {
        // Plain new because the constructor is private, which std::make_unique could not reach.
        director.reset(new Director());
        alive = director.get();
    }
    return *director;
}

Director* Director::current() {
    return alive;
}

void Director::purge() {
    auto& director = directorInstance();
    if (!director) return;
    // end() runs first, so scenes and overlays get their exit and cleanup calls while the director
    // is still whole. The slot is emptied before destruction, so it never holds a director being
    // torn down.
    director->end();
    std::unique_ptr<Director> gone = std::move(director);
    gone.reset();
}

// --- View ---------------------------------------------------------------------------------

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
}

bool Director::enableRetinaDisplay(bool enable) {
    // Always answers true. Enabling gives scale 2, so a renderer 1536 pixels wide reports 768
    // points.
    setContentScaleFactor(enable ? 2.0f : 1.0f);
    return true;
}

void Director::setContentScaleFactor(float scale) {
    // Rejected because getWinSize divides by the scale.
    if (scale <= 0) {
        log("Director: content scale factor must be positive");
        return;
    }
    contentScaleFactor_ = scale;
}

Size Director::getWinSizeInPixels() const {
    if (!renderer_) return {};
    return Size(float(renderer_->pixelWidth()), float(renderer_->pixelHeight()));
}

Size Director::getWinSize() const {
    return getWinSizeInPixels() / contentScaleFactor_;
}

// The flip is its own inverse: in a window 480 points tall, y 100 becomes 380, and convertToUI
// takes 380 back to 100.
Point Director::convertToGL(Point viewPoint) const {
    return Point(viewPoint.x, getWinSize().height - viewPoint.y);
}

Point Director::convertToUI(Point glPoint) const {
    return Point(glPoint.x, getWinSize().height - glPoint.y);
}

// --- Scenes -------------------------------------------------------------------------------

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        log("Director: cannot run a missing scene");
        return;
    }
    // Only the first run pushes and starts the frame loop. A later call becomes a replace and
    // leaves the animation state as it is.
    if (runningScene_ || !scenes_.empty()) {
        log("Director: a scene already runs; replacing it");
        replaceScene(std::move(scene));
        return;
    }
    pushScene(std::move(scene));
    startAnimation();
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        log("Director: cannot show a missing scene");
        return;
    }
    // With an empty stack the scene is pushed; otherwise it takes the top's place. Cleanup is sent
    // because the replaced scene never comes back.
    if (scenes_.empty()) {
        scenes_.push_back(scene);
    } else {
        scenes_.back() = scene;
    }
    sendCleanupToScene_ = true;
    nextScene_ = std::move(scene);
}

void Director::pushScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        log("Director: cannot show a missing scene");
        return;
    }
    // No cleanup: the covered scene stays on the stack and is shown again by popScene.
    sendCleanupToScene_ = false;
    scenes_.push_back(scene);
    nextScene_ = std::move(scene);
}

void Director::popScene() {
    if (scenes_.empty()) return;
    scenes_.pop_back();
    // Popping the last scene ends the director at once instead of waiting for the next frame.
    if (scenes_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

void Director::setNextScene() {
    // Both checks look at the scenes before the swap. An incoming transition leaves the old scene
    // without onExit here, and an outgoing transition means the new scene gets no enter calls from
    // here.
    bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
    bool newIsTransition = dynamic_cast<TransitionScene*>(nextScene_.get()) != nullptr;
    std::shared_ptr<Scene> old = runningScene_;
    // A transition keeps the outgoing scene on the stage until it has finished.
    if (!newIsTransition && old) {
        old->onExit();
        if (sendCleanupToScene_) old->cleanup();
    }
    runningScene_ = std::move(nextScene_);
    nextScene_.reset();
    if (!runningIsTransition) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_.reset();
    nextScene_.reset();
    scenes_.clear();
    // The list is swapped out before the exit calls, so an overlay that removes itself during
    // onExit finds nothing to remove.
    for (auto& overlay : std::exchange(overlays_, {})) {
        overlay->onExit();
        overlay->cleanup();
    }
    stopAnimation();
    touchDispatcher_->cancelAllTouches();
}

// --- Overlays -----------------------------------------------------------------------------

void Director::addOverlay(std::shared_ptr<Node> overlay) {
    // A null or already-present overlay is ignored, so each overlay gets its enter calls once.
    if (!overlay || std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) {
        return;
    }
    overlays_.push_back(overlay);
    overlay->onEnter();
    overlay->onEnterTransitionDidFinish();
}

void Director::removeOverlay(Node* overlay) {
    auto it = std::find_if(overlays_.begin(), overlays_.end(),
                           [overlay](const auto& o) { return o.get() == overlay; });
    if (it == overlays_.end()) return;
    // Kept alive until it has left, as it may be removing itself.
    std::shared_ptr<Node> leaving = *it;
    overlays_.erase(it);
    leaving->onExit();
    leaving->cleanup();
}

std::shared_ptr<Node> Director::getOverlayByTag(int tag) const {
    for (const auto& overlay : overlays_) {
        // The first match in the order the overlays were added.
        if (overlay->getTag() == tag) return overlay;
    }
    return nullptr;
}

// --- Time ---------------------------------------------------------------------------------

void Director::pause() {
    // The guard keeps a second pause from overwriting the saved interval with the paused one.
    if (paused_) return;
    oldAnimationInterval_ = animationInterval_;
    // A paused game still draws, slowly, to save the battery.
    animationInterval_ = 1.0 / 4.0;
    paused_ = true;
}

void Director::resume() {
    if (!paused_) return;
    animationInterval_ = oldAnimationInterval_;
    paused_ = false;
    // The time spent paused is not handed to the scheduler as one long step.
    nextDeltaTimeZero_ = true;
}

void Director::startAnimation() {
    animating_ = true;
    // A negative last time makes the next mainLoop frame take a step of 0.
    lastFrameTime_ = -1;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds <= 0) {
        log("Director: animation interval must be positive");
        return;
    }
    animationInterval_ = seconds;
}

void Director::step(float dt) {
    if (dt < 0) dt = 0;
    if (nextDeltaTimeZero_) {
        dt = 0;
        nextDeltaTimeZero_ = false;
    }
    // Moves virtual time only; real time goes on by itself.
    if (dt > 0) Clock::advance(dt);
    drawScene(dt);
}

void Director::mainLoop() {
    double now = Clock::monotonic();
    // For example, frames at 10.000 s and 10.016 s give a step of 0.016.
    float dt = lastFrameTime_ < 0 ? 0.0f : static_cast<float>(now - lastFrameTime_);
    lastFrameTime_ = now;
    if (nextDeltaTimeZero_) {
        dt = 0;
        nextDeltaTimeZero_ = false;
    }
    if (dt < 0) dt = 0;
    drawScene(dt);
}

void Director::drawScene(float dt) {
    lastDeltaTime_ = dt;
    RunLoop::main().poll();
    // While paused, the frame still polls, switches scenes, draws and counts; only timers and
    // actions stand still.
    if (!paused_) scheduler_->tick(dt);
    // The switch comes after the tick, so a scene asked for inside a callback is shown in this
    // same frame.
    if (nextScene_) setNextScene();
    if (drawsEveryFrame_) {
        render();
        if (renderer_) renderer_->present();
    }
    ++totalFrames_;
}

void Director::layOutBeforeLooking(std::weak_ptr<Node> node) {
    layoutsDue_.push_back(std::move(node));
}

void Director::layOutPending() {
    if (layoutsDue_.empty()) return;
    // A layout may ask for another (a node it moved); that one waits for the next look.
    std::vector<std::weak_ptr<Node>> due;
    due.swap(layoutsDue_);
    for (const auto& node : due) {
        if (auto alive = node.lock()) alive->layOutForTheFrame();
    }
}

void Director::render(std::optional<PixelRect> within) {
    if (!renderer_) return;
    // Layouts run first, so the nodes drawn are in their places for this frame.
    layOutPending();
    renderer_->setRenderTarget(nullptr);
    renderer_->clear(clearColor_);
    // A null `within` here clears any clip left over. The reset at the end is needed only when a
    // clip was set.
    renderer_->setClipRect(within);
    DrawContext context(*renderer_,
                        AffineTransform::scaling(contentScaleFactor_, contentScaleFactor_));
    if (runningScene_) runningScene_->visit(context);
    // A copy: an overlay may go away while it is drawn.
    auto overlays = overlays_;
    for (const auto& overlay : overlays) overlay->visit(context);
    if (within) renderer_->setClipRect(std::nullopt);
}

// --- Pictures -----------------------------------------------------------------------------

namespace {
// Reads the frame's pixels (rows from the top) as an opaque picture.
bool readOpaqueFrame(Renderer& renderer, std::vector<std::uint8_t>& pixels, int width, int height) {
    if (!renderer.readPixels(PixelRect{0, 0, width, height}, pixels)) return false;
    // The picture has no transparency: the frame buffer is opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return true;
}
}  // namespace

std::shared_ptr<Texture> Director::screenshotUIImage(std::optional<PixelRect> within) {
    if (!renderer_) return nullptr;
    // The whole w×h frame is read back. Outside `within` it holds the clear colour.
    render(within);
    const int w = renderer_->pixelWidth();
    const int h = renderer_->pixelHeight();
    std::vector<std::uint8_t> pixels;
    if (!readOpaqueFrame(*renderer_, pixels, w, h)) return nullptr;
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

bool Director::saveScreenshot(const std::filesystem::path& pngPath) {
    // Straight from the frame's pixels: a texture would only copy them once more.
    std::vector<std::uint8_t> pixels;
    // The frame is drawn again first, so the file shows the current state and not whatever the
    // target held.
    if (renderer_) render();
    const int w = renderer_ ? renderer_->pixelWidth() : 0;
    const int h = renderer_ ? renderer_->pixelHeight() : 0;
    if (!renderer_ || !readOpaqueFrame(*renderer_, pixels, w, h)) {
        log("Director: no frame to save");
        return false;
    }
    return PngWriter::save(pixels.data(), w, h, pngPath);
}

}  // namespace boutique
