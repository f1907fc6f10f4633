#include "support/EchoServer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/CheckoutPaths.h"

extern char** environ;

namespace boutique::test {

namespace {

// How a child that has ended ended, in words.
std::string howItEnded(int status) {
    if (WIFEXITED(status)) return "it exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
    return "it ended";
}

}  // namespace

EchoServer::EchoServer(const std::string& script, const std::string& argument) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    char errorsPath[] = "/tmp/boutique-stand-in-XXXXXX";
    errors_ = mkstemp(errorsPath);
    if (errors_ < 0) throw std::runtime_error("no file for the stand-in's errors");
    ::unlink(errorsPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors_, STDERR_FILENO);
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
        failure_ = "python3 could not be started: " + std::string(std::strerror(spawned));
        ADD_FAILURE() << "the stand-in " << script << " did not start: " << failure_;
        return;
    }
    // The first line it prints is its port.
    const std::string line = readPortLine(out[0]);
    close(out[0]);
    port_ = std::atoi(line.c_str());
    if (port_ > 0) return;
    // It did not start: how it ended (or that it is still silent, and is ended now), then
    // what it said.
    int status = 0;
    std::string how;
    // Its output ended: it is ending, and is waited for.
    if (waitpid(pid_, &status, outputEnded_ ? 0 : WNOHANG) == pid_) {
        how = howItEnded(status);
    } else if (line.empty()) {
        how = "it printed no port within " + std::to_string(kStartSeconds) + " s";
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    } else {
        how = "it printed \"" + line.substr(0, line.find('\n')) + "\" for its port";
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
    port_ = 0;
    const std::string said = saidSoFar();
    failure_ = how + (said.empty() ? ", and said nothing" : "; it said:\n" + said);
    ADD_FAILURE() << "the stand-in " << script << " did not start: " << failure_;
}

std::string EchoServer::readPortLine(int output) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(kStartSeconds);
    std::string line;
    while (line.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        pollfd ready{output, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return {};
        char buffer[64];
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The end of its output: it has ended, or is ending.
            outputEnded_ = true;
            return line;
        }
        line.append(buffer, static_cast<std::size_t>(got));
    }
    return line;
}

std::string EchoServer::saidSoFar() const {
    std::string said;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t got; (got = pread(errors_, buffer, sizeof buffer, at)) > 0; at += got) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    return said;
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
    if (errors_ >= 0) {
        // What a running stand-in wrote on its standard error (a trace of a call that failed)
        // goes to the test's own, as it would have without the file between.
        const std::string said = running() ? saidSoFar() : std::string();
        if (!said.empty()) std::fputs(said.c_str(), stderr);
        close(errors_);
    }
}

}  // namespace boutique::test
