#pragma once
// The world one test runs in. Made at the start of a test and undone at its end, it puts
// every process-wide state of the game back where a fresh process has it (one reset, in
// one fixed order: resetProcessState) and gives the test a temporary folder of its own.
// The folder holds the game's data folder, a home folder that HOME and the XDG folders
// point at and a folder for TMPDIR, so what a library keeps for the user (sound server
// cookies, caches, settings) lands there and not in the user's real folders. The folder goes, with
// everything in it, when the world ends, and the environment is as it was.
//
// A fixture holds one as its first member, so that it is made before and ends after
// everything else the test holds, and calls reset() from its TearDown: the game is then
// put back while the test's own objects, which the game may call as it lets go of them,
// still live. A test without a fixture makes one as its first line.
//
// The game's servers point at a port the world keeps closed (closedPort), never at their own
// ports on this machine, where another program may answer.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace boutique::test {

class TestWorld {
public:
    // The folder is made under the system's temporary folder, or under `base`.
    TestWorld();
    explicit TestWorld(const std::filesystem::path& base);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // The game's data folder (Paths::dataDirectory()), empty at the start.
    const std::filesystem::path& path() const { return data_; }
    // The stand-in for the user's home: HOME, and XDG_DATA_HOME, XDG_CONFIG_HOME,
    // XDG_CACHE_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR below it.
    const std::filesystem::path& home() const { return home_; }

    // Every process-wide state back to its start now, the data folder still the world's.
    void reset();

    // Sets an environment variable, or removes it when there is no value, until the world
    // ends. TZ takes effect at once.
    void setEnvironment(const std::string& name, const std::optional<std::string>& value);
    // The local time zone, until the world ends: a test whose outcome follows the player's
    // day or hour sets its zone as it sets its clock, so that it passes wherever it runs. A
    // POSIX rule ("SST11": eleven hours behind UTC, "CET-1CEST,M3.5.0,M10.5.0/3") needs no
    // time-zone database on the machine.
    void setTimeZone(const std::string& zone) { setEnvironment("TZ", zone); }

    // Every process-wide state of the game back to its start: the callbacks into test code
    // first, then the running game (the application delegate, the spawn engines, the scene
    // graph, whose nodes talk to every part as they leave the stage), then each part from
    // the top down (what it installed, its shared objects and seams), then the platform,
    // the engine and the foundation.
    static void resetProcessState();

    // A port of this machine that refuses every connection and that no other program can take
    // while the tests run. Every server points there after a reset, so a test reaches no server
    // it did not start; closedServerSettings is that as a servers' settings file, for a game
    // the test starts as a process of its own.
    static int closedPort();
    static std::string closedServerSettings();
    // The same with one server (named as the settings file names it, "social") on a port of
    // this machine instead: a stand-in the test started.
    static std::string closedServerSettingsBut(const std::string& server, int port);

private:
    std::filesystem::path root_;
    std::filesystem::path data_;
    std::filesystem::path home_;
    // Each variable the world changed, with the value it had before (none: unset).
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace boutique::test
