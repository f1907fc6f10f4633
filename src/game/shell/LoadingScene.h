#pragma once
// The first scene: the splash picture with a waiting overlay while the game
// starts, then the title menu.

#include <functional>
#include <memory>

#include "engine/Scene.h"

namespace boutique {

class ProgressOverlay;

class LoadingScene : public Scene {
public:
    static constexpr float kStepInterval = 0.1f;

    // Makes the title menu once loading is done; without one the slot holds a plain node.
    // The runner's session sets StartMenu::create; AppDelegateLifecycleTest puts a plain node
    // of its own there to follow the loading steps without the menus part.
    using StartMenuFactory = std::function<std::shared_ptr<Node>()>;
    static void setStartMenuFactory(StartMenuFactory factory);

    static std::shared_ptr<LoadingScene> create();

    void loadingStep0(float dt);
    void loadingStep1(float dt);
    void loadingDone(float dt);

    // The waiting overlay over the view while the game starts; none once it has started.
    const std::shared_ptr<ProgressOverlay>& hud() const { return hud_; }
    std::shared_ptr<Node> splash() const { return splash_; }
    std::shared_ptr<Node> startMenu() const { return startMenu_; }

private:
    void init();

    std::shared_ptr<Node> splash_;
    std::shared_ptr<Node> startMenu_;
    std::shared_ptr<ProgressOverlay> hud_;
};

}  // namespace boutique
