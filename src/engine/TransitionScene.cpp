/*
 * Runs a timed switch from the Director's running scene to a new one. onEnter turns touch dispatch
 * off, enters the incoming scene and adds up each tick's time until the duration is reached.
 * finish then restores both scenes' position, scale and rotation and hides the outgoing scene. On
 * a later tick, the Director replaces the scene and touches are turned back on.
 */
#include "engine/TransitionScene.h"

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "foundation/Log.h"

namespace boutique {

// A negative duration becomes 0, and the first tick then finishes.
TransitionScene::TransitionScene(float duration, std::shared_ptr<Scene> inScene)
    : inScene_(std::move(inScene)),
      outScene_(Director::get().getRunningScene()),
      duration_(duration > 0 ? duration : 0) {
    // A scene sent into itself is kept only as the incoming scene, so it is not exited or cleaned
    // up as the outgoing one.
    if (inScene_ && inScene_ == outScene_) {
        log("TransitionScene: incoming scene must be different from the outgoing");
        outScene_.reset();
    }
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::get().getTouchDispatcher().setDispatchEvents(false);
    if (inScene_) inScene_->onEnter();
    elapsed_ = 0;
    finished_ = false;
    schedule("transitionStep", [this](float dt) {
        elapsed_ += dt;
        // The 1e-6 allowance lets a float sum of frame times that lands just short of the duration
        // still finish on that tick.
        if (elapsed_ + 1e-6f >= duration_ && !finished_) {
            elapsed_ = duration_;
            finish();
        }
    });
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::get().getTouchDispatcher().setDispatchEvents(true);
    if (outScene_) outScene_->onExit();
    if (inScene_) inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (sendCleanupToScene_ && outScene_) outScene_->cleanup();
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    unschedule("transitionStep");
    if (inScene_) {
        inScene_->setVisible(true);
        inScene_->setPosition(Point());
        inScene_->setScale(1);
        inScene_->setRotation(0);
    }
    if (outScene_) {
        outScene_->setVisible(false);
        outScene_->setPosition(Point());
        outScene_->setScale(1);
        outScene_->setRotation(0);
    }
    // The switch waits for the next frame: this may run inside the scheduler.
    scheduleOnce(
        "transitionSetNewScene", [this](float) { setNewScene(); }, 0);
}

void TransitionScene::setNewScene() {
    Director& director = Director::get();
    sendCleanupToScene_ = director.getSendCleanupToScene();
    if (inScene_) director.replaceScene(inScene_);
    director.getTouchDispatcher().setDispatchEvents(true);
    if (outScene_) outScene_->setVisible(true);
}

void TransitionScene::draw(DrawContext& context) {
    if (outScene_) outScene_->visit(context);
    if (inScene_) inScene_->visit(context);
}

}  // namespace boutique
