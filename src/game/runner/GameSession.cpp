#include "game/runner/GameSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "foundation/FolderLock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/Random.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/Install.h"
#include "game/commerce/PackTables.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/kit/Install.h"
#include "game/menus/Install.h"
#include "game/menus/StartMenu.h"
#include "game/play/Install.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/StopSignals.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/LoadingScene.h"
#include "game/shows/AvatarPicture.h"
#include "game/shows/Install.h"
#include "game/social/Install.h"
#include "game/store/Install.h"
#include "platform/Platform.h"
#include "platform/fake/FakeStore.h"

namespace boutique {

namespace {
// The servers' settings in the data folder (ServerEndpoints describes the file).
constexpr const char* kServerSettingsFile = "servers.json";
// Where the stand-in store keeps what was bought.
constexpr const char* kStandInStoreFile = "stand-in-store.plist";
// The name of the start-up check's probe in the data folder.
constexpr const char* kWriteCheck = ".boutique-write-check";
bool gLaunched = false;
bool gViewMade = false;
bool gSaveRead = false;
// This session's hold on its data folder, from the settings until the game has ended.
std::unique_ptr<FolderLock> gFolderLock;

// The game's parts in their order, each adding what it brings to the running game; they
// leave in the reverse order.
void installParts() {
    kit::install();
    data::install();
    store::install();
    play::install();
    menus::install();
    shows::install();
    social::install();
    commerce::install();
    LoadingScene::setStartMenuFactory([] { return StartMenu::create(); });
}

// The device's screen measures and the scale pictures are read at.
void useScreenOf(const ScreenProfile::Device& device) {
    ScreenProfile::initGameParameters(device);
    Director::get().setContentScaleFactor(ScreenProfile::contentScaleFactor());
}

void uninstallParts() {
    LoadingScene::setStartMenuFactory(nullptr);
    commerce::uninstall();
    social::uninstall();
    shows::uninstall();
    menus::uninstall();
    play::uninstall();
    store::uninstall();
    data::uninstall();
    kit::uninstall();
}

// Whether files can be made in the folder: a folder that exists but refuses them would let
// the game run on and save nothing.
bool canWriteIn(const std::filesystem::path& folder, std::string* why) {
    std::string probe = (folder / (std::string(kWriteCheck) + ".XXXXXX")).string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// What a kill in the middle of an atomic write leaves beside its target, for the files no part
// sweeps when it reads them: the start-up probe, the stand-in store's purchases, the avatar's
// picture and the neighbours' pictures. Only the session that holds the folder sweeps: another
// copy's write may be under way.
void sweepUnfinishedWrites(const std::filesystem::path& dataDir) {
    PropertyList::removeStaleTemporaries(dataDir / kWriteCheck);
    PropertyList::removeStaleTemporaries(dataDir / kStandInStoreFile);
    PropertyList::removeStaleTemporaries(AvatarPicture::path());
    PropertyList::removeStaleTemporariesEndingIn(Paths::cachesDirectory(), ".jpg");
}

// The key file of each resource folder: the authored content and the generated art.
constexpr const char* kContentWitness = "Info.plist";
constexpr const char* kArtWitness = "Default.png";

// The first thing missing from a content folder and an art folder, or nothing.
std::string missingFrom(const std::filesystem::path& content, const std::filesystem::path& art) {
    std::error_code ec;
    for (auto [folder, witness] : {std::pair{content, kContentWitness}, {art, kArtWitness}}) {
        if (!std::filesystem::is_directory(folder, ec)) return folder.string();
        if (!std::filesystem::is_regular_file(folder / witness, ec)) {
            return (folder / witness).string();
        }
    }
    return {};
}

// The resources lie beside the executable (the build puts them there), so a build moved
// elsewhere still finds them. False, with what is missing in `why`, when they are not there.
bool chooseResources(std::string* why) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        *why = "executable to find them beside (" + ec.message() + ")";
        return false;
    }
    const auto folder = exe.parent_path();
    *why = missingFrom(folder / "content", folder / "resources");
    if (!why->empty()) return false;
    Paths::setResourceDirectories({folder / "content", folder / "resources"});
    return true;
}

}  // namespace

bool GameSession::prepare(const RunnerOptions& options, std::string* error) {
    std::string why;
    if (!chooseResources(&why)) {
        if (error) *error = "the game's resources are missing: no " + why;
        return false;
    }
    std::filesystem::path dataDir;
    if (options.dataDir.empty()) {
        dataDir = Paths::dataDirectory();
    } else {
        std::error_code ec;
        dataDir = std::filesystem::absolute(options.dataDir, ec);
        if (!ec) std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            if (error)
                *error = "cannot make the data folder " + options.dataDir + ": " + ec.message();
            return false;
        }
        Paths::setDataDirectory(dataDir);
    }
    // Before anything is written there: a second copy stops without touching the folder.
    gFolderLock.reset();
    switch (FolderLock::take(dataDir, &gFolderLock, &why)) {
        case FolderLock::Result::Taken:
            break;
        case FolderLock::Result::Busy:
            if (error)
                *error =
                    "Boutique is already running with this data folder (" + dataDir.string() + ")";
            return false;
        case FolderLock::Result::Failed:
            if (error) *error = "cannot hold the data folder " + dataDir.string() + ": " + why;
            return false;
    }
    if (!canWriteIn(dataDir, &why)) {
        if (error) *error = "cannot write in the data folder " + dataDir.string() + ": " + why;
        return false;
    }
    sweepUnfinishedWrites(dataDir);
    // Where the servers are and whether they speak https: the data folder's settings file, when
    // there is one. A file that cannot be read whole stops the start rather than talk to a
    // server the player did not choose, or over plain HTTP where https was asked for.
    std::error_code ec;
    const auto serverSettings = dataDir / kServerSettingsFile;
    if (std::filesystem::exists(serverSettings, ec) &&
        !ServerEndpoints::get().loadFile(serverSettings)) {
        if (error) *error = "refusing the server settings in " + serverSettings.string();
        return false;
    }
    if (!options.serverHost.empty() && !ServerEndpoints::get().setHostForAll(options.serverHost)) {
        if (error) *error = "refusing server host " + options.serverHost;
        return false;
    }
    if (options.standInStore) {
        auto store = std::make_shared<FakeStore>(dataDir / kStandInStoreFile);
        store->setProducts(packs::standInProducts());
        Platform::get().setPaymentStore(store);
    }
    if (options.seed) {
        Random::seedAll(*options.seed);
    } else {
        Random::seedAllFromEntropy();
    }
    AppDelegate::sharedAppDelegate()->setLaunchSeed(options.seed);
    return true;
}

bool GameSession::launch(const ScreenProfile::Device& device, RendererFactory makeRenderer,
                         const std::function<void()>& partsReady) {
    // Until the saved game is read, what the start changes in the user defaults stays in memory:
    // a start stopped before the read leaves the data folder as it was.
    UserDefaults::holdWrites();
    // The parts first: among what they add are the stores' real floors (with their customers
    // and machines), which must be in place before the save loads.
    installParts();
    // The screen's scale before anything reads a picture: the runner's look at the saves
    // decodes their floors, and each object reads its sheet then. A sheet is read once, so
    // frames read at another scale than the device's would stay (a retina screen would draw
    // a density-2 sheet whole where one of its frames belongs).
    useScreenOf(device);
    if (partsReady) partsReady();
    auto app = AppDelegate::sharedAppDelegate();
    gSaveRead = false;
    // A stop asked for before the saved game is read ends the start there: nothing was read, so
    // nothing is written.
    app->setBeforeReadingTheSave([] {
        if (StopSignals::noted()) return false;
        gSaveRead = true;
        UserDefaults::releaseWrites();
        return true;
    });
    gViewMade = false;
    app->setGraphicsSetup([device, makeRenderer] {
        useScreenOf(device);
        Director& director = Director::get();
        director.setAnimationInterval(ScreenProfile::idealInterval());
        const Size drawn = ScreenProfile::drawnSize();
        auto renderer = makeRenderer(int(drawn.width), int(drawn.height));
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

bool GameSession::hasReadTheSave() {
    return gSaveRead;
}

namespace {

// Drops the parts, the defaults and what the launch made, and lets go of the data folder, so
// that another session can start in the same process. `writeDefaults`: what changed in the
// defaults is written first.
void dropTheSession(bool writeDefaults) {
    uninstallParts();
    // Let go of the defaults while the run loop they use is still alive: at exit the order of
    // destruction is not ours to choose.
    if (writeDefaults) UserDefaults::standard().synchronize();
    UserDefaults::resetStandard();
    UserDefaults::releaseWrites();
    gLaunched = false;
    gSaveRead = false;
    Director::purge();
    AudioEngine::end();
    ScreenProfile::reset();
    gFolderLock.reset();
}

}  // namespace

void GameSession::abandon(int signal) {
    log("Runner: " + StopSignals::said(signal) + " before the game was loaded; stopping");
    if (!gLaunched) {
        gFolderLock.reset();
        return;
    }
    // No end of the game and no save: what the launch changed in the defaults goes unwritten
    // too, and is done again at the next start.
    AppDelegate::purge();
    dropTheSession(false);
}

bool GameSession::isActive() {
    return gLaunched && AppDelegate::sharedAppDelegate()->isActive();
}

void GameSession::finish(const std::string& began) {
    // An end before the saved game was read (a window closed at once) writes as any end does.
    UserDefaults::releaseWrites();
    if (gLaunched) {
        auto app = AppDelegate::sharedAppDelegate();
        app->setEndWaitWatch(StopSignals::endWaitWatch(began));
        // The player is told where the end's save went, before any wait to send it.
        bool saved = false;
        const auto listener = std::make_shared<int>(0);
        NotificationCenter::defaultCenter().addObserver(
            listener, GameStateBase::kSavedNotification, [&saved](const Notification& n) {
                if (saved) return;
                saved = true;
                log("Runner: the game was saved to " + n.userInfo["path"].asString());
            });
        app->handleLifecycleEvent(LifecycleEvent::Terminate);
        if (!saved) log("Runner: the game ended without writing a save");
        AppDelegate::purge();
    }
    dropTheSession(true);
}

}  // namespace boutique
