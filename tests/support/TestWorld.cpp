#include "support/TestWorld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "engine/AudioEngine.h"
#include "engine/BMFontConfiguration.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextLabel.h"
#include "engine/TextureCache.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/ServerReach.h"
#include "foundation/Transport.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/Install.h"
#include "game/data/Install.h"
#include "game/kit/Install.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/menus/Install.h"
#include "game/menus/StartMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/Install.h"
#include "game/play/WalkthroughManager.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/LoadingScene.h"
#include "game/shows/Install.h"
#include "game/social/Install.h"
#include "game/store/Install.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"

namespace boutique::test {

namespace {

std::optional<std::string> environmentValue(const std::string& name) {
    const char* value = getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// A port of this machine that nothing answers on and no other program can take: the test
// process binds it and never listens, for as long as it runs.
int bindClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no port of this machine could be kept closed");
    }
    return ntohs(address.sin_port);
}

void putEnvironment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
    if (name == "TZ") tzset();
}

}  // namespace

void TestWorld::resetProcessState() {
    // The callbacks a test may have handed to the game, first: whatever runs below must not
    // call back into a test that has ended.
    MenuItem::setTutorialCheck({});
    MenuItem::setClickSound({});
    // A test's own HUD stand-in, which a pop-up leaving the stage would ask.
    GameServices::get().setStoreView(nullptr);
    LoadingScene::setStartMenuFactory(nullptr);
    StartMenu::setUrlOpener(nullptr);

    // The running game.
    AppDelegate::purge();
    GameLayer::purge();
    WalkthroughManager::reset();
    WalkthroughManager::setUrlOpener(nullptr);
    GameScene::resetVisitFlag();
    SpawnEngine::purge();
    NeighborEngine::remove();
    Director::purge();

    // Commerce, the social client, the shows and the avatar, the menus, then the play scene's
    // parts: the store view, the HUD and its pop-up queue.
    commerce::uninstall();
    social::uninstall();
    shows::uninstall();
    menus::uninstall();
    play::uninstall();

    // The store.
    store::uninstall();

    // The player data and the catalogue, then the kit (the registry among them).
    data::uninstall();
    kit::uninstall();

    // The platform.
    Platform::purge();
    BundleInfo::reset();

    // The engine.
    AudioEngine::end();
    TextureCache::purge();
    SpriteFrameCache::purge();
    BMFontConfiguration::purgeCachedData();
    TextLabel::purgeFonts();
    ServerReach::reset();
    ScreenProfile::reset();
    FileUtils::reset();

    // The foundation.
    Transport::setShared(nullptr);
    ServerEndpoints::get().reset();
    // No test reaches a server it did not start (a stand-in moves its own server there).
    if (!ServerEndpoints::get().loadText(closedServerSettings()))
        throw std::runtime_error("the servers could not be pointed at the closed port");
    NotificationCenter::defaultCenter().reset();
    UserDefaults::resetStandard();
    UserDefaults::releaseWrites();
    RunLoop::main().reset();
    Random::reset();
    Clock::useRealTime();
    Paths::reset();
    setLogSink({});
}

int TestWorld::closedPort() {
    static const int port = bindClosedPort();
    return port;
}

std::string TestWorld::closedServerSettings() {
    return closedServerSettingsBut("", 0);
}

std::string TestWorld::closedServerSettingsBut(const std::string& server, int port) {
    std::string settings;
    for (const ServerEndpoints::Server each : ServerEndpoints::kServers) {
        const std::string name(ServerEndpoints::nameOf(each));
        settings += (settings.empty() ? "{\"" : ", \"") + name +
                    R"(": {"host": "127.0.0.1", "port": )" +
                    std::to_string(name == server ? port : closedPort()) + "}";
    }
    return settings + "}";
}

TestWorld::TestWorld() : TestWorld(std::filesystem::temp_directory_path()) {}

TestWorld::TestWorld(const std::filesystem::path& base) {
    resetProcessState();
    std::string pattern = base / "boutique-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    data_ = root_ / "data";
    home_ = root_ / "home";
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(home_);
    setEnvironment("HOME", home_.string());
    setEnvironment("XDG_DATA_HOME", (home_ / ".local" / "share").string());
    setEnvironment("XDG_CONFIG_HOME", (home_ / ".config").string());
    setEnvironment("XDG_CACHE_HOME", (home_ / ".cache").string());
    setEnvironment("XDG_STATE_HOME", (home_ / ".local" / "state").string());
    // The runtime folder is the owner's alone, as the XDG rules want it.
    const auto runtime = home_ / ".run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setEnvironment("XDG_RUNTIME_DIR", runtime.string());
    std::filesystem::create_directories(root_ / "tmp");
    setEnvironment("TMPDIR", (root_ / "tmp").string());
    Paths::setDataDirectory(data_);
}

void TestWorld::reset() {
    resetProcessState();
    Paths::setDataDirectory(data_);
}

TestWorld::~TestWorld() {
    resetProcessState();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        putEnvironment(it->first, it->second);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void TestWorld::setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    const bool seen = std::any_of(saved_.begin(), saved_.end(),
                                  [&](const auto& entry) { return entry.first == name; });
    if (!seen) saved_.emplace_back(name, environmentValue(name));
    putEnvironment(name, value);
}

}  // namespace boutique::test
