#include "game/runner/GameSession.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "game/data/Install.h"
#include "game/kit/Install.h"
#include "game/runner/RunnerOptions.h"
#include "game/shell/AppDelegate.h"
#include "game/store/Install.h"

namespace boutique {

namespace {
bool gLaunched = false;
bool gViewMade = false;

// The game's parts in their order, each adding what it brings to the running game; they
// leave in the reverse order.
void installParts() {
    kit::install();
    data::install();
    store::install();
}

void uninstallParts() {
    store::uninstall();
    data::uninstall();
    kit::uninstall();
}

}  // namespace

bool GameSession::prepare(const RunnerOptions& options, std::string* error) {
    if (!options.dataDir.empty()) {
        Paths::setDataDirectory(options.dataDir);
        if (!Paths::ensureDirectory(Paths::dataDirectory())) {
            if (error) *error = "cannot use the data folder " + options.dataDir;
            return false;
        }
    }
    if (!options.serverHost.empty() && !ServerEndpoints::get().setHostForAll(options.serverHost)) {
        if (error) *error = "refusing server host " + options.serverHost;
        return false;
    }
    if (options.seed) Random::seedAll(*options.seed);
    AppDelegate::sharedAppDelegate()->setLaunchSeed(options.seed);
    return true;
}

bool GameSession::launch(const ScreenProfile::Device& device, RendererFactory makeRenderer) {
    // The parts first: among what they add are the stores' real floors (with their customers
    // and machines), which must be in place before the save loads.
    installParts();
    auto app = AppDelegate::sharedAppDelegate();
    gViewMade = false;
    app->setGraphicsSetup([device, makeRenderer] {
        ScreenProfile::initGameParameters(device);
        Director& director = Director::get();
        director.setAnimationInterval(ScreenProfile::idealInterval());
        director.setContentScaleFactor(ScreenProfile::contentScaleFactor());
        Size points = ScreenProfile::pointSize();
        float scale = ScreenProfile::contentScaleFactor();
        auto renderer = makeRenderer(int(points.width * scale), int(points.height * scale));
        gViewMade = renderer != nullptr;
        if (renderer) director.setRenderer(std::move(renderer));
    });
    app->applicationDidFinishLaunching();
    gLaunched = true;
    if (!gViewMade) {
        log("Runner: no drawing view for the " + std::string(device.name) + " screen");
        return false;
    }
    app->handleLifecycleEvent(LifecycleEvent::BecomeActive);
    return true;
}

void GameSession::lifecycle(LifecycleEvent event) {
    if (gLaunched) AppDelegate::sharedAppDelegate()->handleLifecycleEvent(event);
}

void GameSession::finish() {
    if (gLaunched) {
        AppDelegate::sharedAppDelegate()->handleLifecycleEvent(LifecycleEvent::Terminate);
        AppDelegate::purge();
    }
    uninstallParts();
    // Write what is pending and let go of the defaults while the run loop they use is
    // still alive: at exit the order of destruction is not ours to choose.
    UserDefaults::standard().synchronize();
    UserDefaults::resetStandard();
    gLaunched = false;
    Director::purge();
    AudioEngine::end();
    ScreenProfile::reset();
}

}  // namespace boutique
