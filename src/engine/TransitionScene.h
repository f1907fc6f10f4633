#pragma once
// A scene that shows the way from the running scene to the next over a duration. The
// outgoing scene stays on the stage until the transition ends; touches wait meanwhile.

#include <memory>

#include "engine/Scene.h"

namespace boutique {

class TransitionScene : public Scene {
public:
    TransitionScene(float duration, std::shared_ptr<Scene> inScene);

    float getDuration() const { return duration_; }
    const std::shared_ptr<Scene>& getInScene() const { return inScene_; }
    const std::shared_ptr<Scene>& getOutScene() const { return outScene_; }
    // Time the transition has run, from 0 to its duration.
    float getElapsed() const { return elapsed_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(DrawContext& context) override;

    // Shows the incoming scene for good (called when the duration has passed).
    void finish();

protected:
    std::shared_ptr<Scene> inScene_;
    std::shared_ptr<Scene> outScene_;
    float duration_;
    float elapsed_ = 0;

private:
    void setNewScene();
    bool sendCleanupToScene_ = false;
    bool finished_ = false;
};

}  // namespace boutique
