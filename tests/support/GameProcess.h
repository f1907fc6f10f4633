#pragma once
// The game's own executable started from a test as a player would start it, its standard error
// read line by line. Every game a test starts goes through here, and its servers are set before
// it starts: the settings file laid in its data folder must move each server the game knows
// off its default port (the test world's closed port, or a stand-in of the test's own), or the
// game is not started and the test fails. A game started with the defaults would ask this
// machine's own ports, where another program may answer.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace boutique::test {

// What a test lays in the data folder of the game it starts for the game's servers.
struct GameServers {
    // The servers' settings file (servers.json).
    std::string settings = TestWorld::closedServerSettings();
    // The data folder given cannot be written (the game refuses it before it asks any server),
    // so no file can be laid there: the folder is checked to refuse it.
    bool dataFolderRefused = false;
};

class GameProcess {
public:
    // `args` follow the executable and must name the data folder (--data-dir).
    // `stopBeforeItsFirstLine`, when not 0, is a stop signal (SIGINT or SIGTERM) the game has
    // been sent before its first instruction: the process sends it to itself with Ctrl-C and
    // SIGTERM held back (blocked) before it becomes the game, so that the stop waits for the
    // game's first line whatever the machine's pace.
    GameProcess(const std::filesystem::path& exe, const std::vector<std::string>& args,
                const GameServers& servers = {}, int stopBeforeItsFirstLine = 0);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The names of the game's servers that a game reading `settingsFile` would still ask on
    // their default ports (every server when the file is missing or refused).
    static std::vector<std::string> serversOnTheirDefaultPorts(
        const std::filesystem::path& settingsFile);

    // Reads standard error until `stop` answers true for a line or the stream ends.
    template <class Stop>
    void readUntil(Stop stop) {
        char line[4096];
        while (err && std::fgets(line, sizeof line, err)) {
            output += line;
            if (stop(std::string(line))) return;
        }
    }
    // How many times a game's log says `what`.
    static int timesSaid(const std::string& log, const std::string& what) {
        int n = 0;
        for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
    // The exit status, -1 when the process did not exit on its own (a signal killed it) or
    // never started.
    int wait();

    pid_t pid = -1;
    struct rusage usage {};  // of the process once it has ended: ru_maxrss is its peak
    FILE* err = nullptr;
    std::string output;

private:
    bool layServers(const std::vector<std::string>& args, const GameServers& servers);
};

}  // namespace boutique::test
