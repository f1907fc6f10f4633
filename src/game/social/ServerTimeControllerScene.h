#pragma once
// A waiting scene that asks the social server for its time before the game goes on: the launch
// picture with a "Please Wait" overlay while the request runs; on success it leaves and tells
// the scene below (when that scene wants to know) to continue; on failure it shows one alert,
// "Internet required", whose only button tries again. Nothing starts it yet: the loading steps
// that would are not scheduled, so the game clock stays the device clock.

#include <memory>

#include "engine/Scene.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

class Layer;
class MenuItem;
class ProgressOverlay;

// What a scene below the waiting scene does once the server time is known.
class ServerTimeProtocol {
public:
    virtual ~ServerTimeProtocol() = default;
    virtual void continueExecution() = 0;
};

class ServerTimeControllerScene : public Scene, public ServerTimeDelegate {
public:
    static constexpr int kAlertTag = 7109;

    // The one scene, made on first use.
    static std::shared_ptr<ServerTimeControllerScene> sharedServerTimeControllerScene();
    static void purge();

    // Keeps the running scene, pushes itself, shows its appearance and asks for the time.
    void beginTimeFetch();
    void setAppearance();
    void removeAppearance();
    void getServerTime();

    void continueLoading() override;
    void errorWithServerTimeRequest() override;
    // One alert at a time: nothing while one is on screen.
    void showErrorAlert();
    // The alert's "Try again".
    void alertViewClickedButtonAtIndex(int index);

    const std::shared_ptr<Layer>& alert() const { return alert_; }
    const std::shared_ptr<ProgressOverlay>& hud() const { return hud_; }

private:
    void tryAgain(MenuItem*) { alertViewClickedButtonAtIndex(0); }
    std::shared_ptr<ServerTimeControllerScene> self() {
        return std::static_pointer_cast<ServerTimeControllerScene>(shared_from_this());
    }

    std::shared_ptr<ProgressOverlay> hud_;
    std::shared_ptr<Scene> backupScene_;
    std::shared_ptr<Layer> alert_;
};

}  // namespace boutique
