#pragma once
// Runs a piece of the game in a child process that is killed at a named point of its work, so a
// test can start again from the files the cut run left behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace boutique::test {

// The status a cut child ends with.
inline constexpr int kCutStatus = 7;

// Forks; the child hands `install` a hook that ends it at `point`, runs `work` and exits 0.
// The parent waits and expects the child to have been cut there.
inline void runCutAt(const std::string& point,
                     const std::function<void(std::function<void(const std::string&)>)>& install,
                     const std::function<void()>& work) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        install([point](const std::string& at) {
            if (at == point) _exit(kCutStatus);
        });
        work();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), kCutStatus) << "the run was not cut at " << point;
}

}  // namespace boutique::test
