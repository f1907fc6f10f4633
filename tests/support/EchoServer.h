#pragma once
// Starts tools/xmlrpc_echo_server.py (Python's own xmlrpc.server and http.server), or
// another of the tools' stand-in servers, as a child process on a free loopback port,
// and stops it when the test ends.

#include <sys/types.h>

#include <string>

namespace boutique::test {

class EchoServer {
public:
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
    // Holds every reply while paused (the connection is accepted, nothing is answered),
    // for tests about what happens before a reply arrives.
    void pause();
    void resume();

private:
    pid_t pid_ = 0;
    int input_ = -1;
    int port_ = 0;
};

}  // namespace boutique::test
