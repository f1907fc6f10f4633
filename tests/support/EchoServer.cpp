#include "support/EchoServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "support/CheckoutPaths.h"

extern char** environ;

namespace boutique::test {

EchoServer::EchoServer(const std::string& script, const std::string& argument) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = boutique::test::sourceDir().string() + "/" + script;
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(path.c_str()),
                    argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
    const int spawned = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    if (spawned != 0) {
        close(out[0]);
        pid_ = 0;
        return;
    }
    // The first line it prints is its port.
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&ready, 1, 20000) > 0) {
        char buffer[64];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    port_ = std::atoi(line.c_str());
}

void EchoServer::pause() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void EchoServer::resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

EchoServer::~EchoServer() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        kill(pid_, SIGCONT);  // a paused server only ends once it runs again
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace boutique::test
