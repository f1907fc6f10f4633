/*
 * Lays the game's server settings in the data folder named by its arguments, then starts the game
 * executable with its standard error sent into a pipe that `err` reads. The constructor starts
 * nothing when the settings cannot be laid or do not move every server off its default port, so
 * `pid` stays -1 and `err` stays null. `wait` drains that stream before it reaps the process, and
 * records its resource use.
 */
#include "support/GameProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "foundation/ServerEndpoints.h"

extern char** environ;

namespace boutique::test {

std::vector<std::string> GameProcess::serversOnTheirDefaultPorts(
    const std::filesystem::path& settingsFile) {
    // Read as the game reads it at its start, over the defaults.
    const ServerEndpoints defaults;
    ServerEndpoints read;
    std::error_code ec;
    // When the file is missing, not a regular file or fails to load, `loaded` is false and every
    // server is reported as left.
    const bool loaded =
        std::filesystem::is_regular_file(settingsFile, ec) && read.loadFile(settingsFile);
    std::vector<std::string> left;
    for (const ServerEndpoints::Server server : ServerEndpoints::kServers) {
        // A server counts as left when the port read equals the default one: a file that moves one
        // server of three lists the other two.
        if (!loaded || read.endpoint(server).port == defaults.endpoint(server).port)
            left.emplace_back(ServerEndpoints::nameOf(server));
    }
    return left;
}

bool GameProcess::layServers(const std::vector<std::string>& args, const GameServers& servers) {
    const auto dataDir = std::find(args.begin(), args.end(), "--data-dir");
    // The data folder is the argument after "--data-dir", so a flag at the end of the list counts
    // as missing.
    if (dataDir == args.end() || dataDir + 1 == args.end()) {
        ADD_FAILURE() << "a game started from a test must be given its data folder";
        return false;
    }
    const std::filesystem::path folder(*(dataDir + 1));
    const std::filesystem::path file = folder / "servers.json";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The stream reports failure when the folder could not be created or written.
    const bool written = static_cast<bool>(std::ofstream(file) << servers.settings);
    // For a refused folder the check is inverted: a failed write is the expected outcome.
    if (servers.dataFolderRefused) {
        if (written) {
            ADD_FAILURE() << folder << " takes a file: the game would start and ask its servers";
            return false;
        }
        return true;
    }
    if (!written) {
        ADD_FAILURE() << "the servers' settings could not be laid in " << folder;
        return false;
    }
    std::string left;
    for (const std::string& name : serversOnTheirDefaultPorts(file)) left += " " + name;
    if (!left.empty()) {
        ADD_FAILURE() << "the game would ask this machine's own ports of its servers:" << left
                      << "; the settings given:\n"
                      << servers.settings;
        return false;
    }
    return true;
}

GameProcess::GameProcess(const std::filesystem::path& exe, const std::vector<std::string>& args,
                         const GameServers& servers, int stopBeforeItsFirstLine) {
    if (!layServers(args, servers)) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> all{exe.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (stopBeforeItsFirstLine != 0) {
        // Only calls safe between fork and exec in a process with threads: the signal, held
        // back, stays pending through the exec into the game.
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        // In the child, the blocked signal stays pending through execve, and the game receives it
        // once it unblocks. Exit code 127 marks a failed exec.
        pid = fork();
        if (pid == 0) {
            sigprocmask(SIG_BLOCK, &stops, nullptr);
            kill(getpid(), stopBeforeItsFirstLine);
            dup2(fds[1], STDERR_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            execve(exe.c_str(), argv.data(), environ);
            _exit(127);
        }
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // A failed spawn leaves `pid` at -1, so `wait` returns -1.
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ::close(fds[1]);
    err = fdopen(fds[0], "r");
}

GameProcess::~GameProcess() {
    if (err) fclose(err);
}

int GameProcess::wait() {
    // Stderr is drained first so the game cannot block on a full pipe while being waited for.
    readUntil([](const std::string&) { return false; });
    int status = 0;
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace boutique::test
