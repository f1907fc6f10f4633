#pragma once
// Starts tools/xmlrpc_echo_server.py (Python's own xmlrpc.server and http.server), or
// another of the tools' stand-in servers, as a child process on a free loopback port,
// and stops it when the test ends. A stand-in that does not start fails the test with its own
// words: what it wrote on its standard error, and how it ended.

#include <sys/types.h>

#include <string>

namespace boutique::test {

class EchoServer {
public:
    // How long a stand-in has to print its port. python3 may be a version manager's shim that
    // takes seconds to hand over, many more on a machine busy with several test runs: the wait
    // ends as soon as the port is printed, or the stand-in ends, so the bound only has to be
    // far beyond any start.
    static constexpr int kStartSeconds = 120;

    // `script` is relative to the source folder; `argument`, when given, is passed to it.
    explicit EchoServer(const std::string& script = "tools/xmlrpc_echo_server.py",
                        const std::string& argument = {});
    ~EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Why the stand-in did not start (empty when it runs): how it ended, then its own words.
    const std::string& failure() const { return failure_; }
    // Holds every reply while paused (the connection is accepted, nothing is answered),
    // for tests about what happens before a reply arrives.
    void pause();
    void resume();

private:
    // The first line the stand-in prints, its port; empty when it ends or the bound passes first.
    std::string readPortLine(int output);
    // What it has written on its standard error until now.
    std::string saidSoFar() const;

    pid_t pid_ = 0;
    int input_ = -1;
    int port_ = 0;
    // Its standard error: a file of its own (a pipe nobody read would stop it once full).
    int errors_ = -1;
    bool outputEnded_ = false;
    std::string failure_;
};

}  // namespace boutique::test
