#pragma once
// The first scene: the splash picture with a waiting overlay while the game
// starts, then the title menu.

#include <functional>
#include <memory>
#include <string>

#include "engine/Scene.h"

namespace boutique {

class LoadingScene : public Scene {
public:
    static constexpr float kStepInterval = 0.1f;

    // Makes the title menu once loading is done. Until the title menu exists the
    // slot holds a plain node.
    using StartMenuFactory = std::function<std::shared_ptr<Node>()>;
    static void setStartMenuFactory(StartMenuFactory factory);

    static std::shared_ptr<LoadingScene> create();

    void loadingStep0(float dt);
    void loadingStep1(float dt);
    void loadingDone(float dt);

    // The waiting overlay while the game starts: what it says and whether it shows.
    const std::string& hudLabel() const { return hudLabel_; }
    const std::string& hudDetails() const { return hudDetails_; }
    bool hudVisible() const { return hudVisible_; }
    std::shared_ptr<Node> splash() const { return splash_; }
    std::shared_ptr<Node> startMenu() const { return startMenu_; }

private:
    void init();

    std::shared_ptr<Node> splash_;
    std::shared_ptr<Node> startMenu_;
    std::string hudLabel_;
    std::string hudDetails_;
    bool hudVisible_ = false;
};

}  // namespace boutique
