#pragma once
// The stand-in social server (tests/peers/social_server.py, Python's own xmlrpc.server) on a
// loopback port, with the game's endpoints and bundle version set for it, and what a test asks
// of it directly: seeding accounts, neighbours and messages, and reading what it holds. The
// usual cast is two players: Anna on this device and her neighbour Nora.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "support/EchoServer.h"

namespace boutique {
class HttpClient;
class ServerCommunicator;
}  // namespace boutique

namespace boutique::test {

class SocialStandIn {
public:
    static constexpr const char* kAnnaUdid = "anna-device";
    static constexpr const char* kNoraUdid = "nora-device";

    // Whether python3 with its XML-RPC server is there to run the stand-in.
    static bool canRun();

    static constexpr const char* kScript = "tests/peers/social_server.py";
    // A variant that takes every confirmation and forgets it (stubborn_social_server.py).
    static constexpr const char* kStubbornScript = "tests/peers/stubborn_social_server.py";
    // A variant that, once told, resets the connection of every save upload it has read
    // (resetting_social_server.py).
    static constexpr const char* kResettingScript = "tests/peers/resetting_social_server.py";

    // Starts the server (`folder`, when given, is passed to it) and points the game's social
    // endpoint at it; `script` names the stand-in or a variant of it.
    ::testing::AssertionResult start(const std::string& folder = {},
                                     const std::string& script = kScript);
    void stop() { server_.reset(); }
    const EchoServer& server() const { return *server_; }
    EchoServer& server() { return *server_; }

    // The shared transport the game's client sends through.
    static HttpClient* http();
    // Calls the stand-in directly, waiting for its answer.
    Value call(const std::string& method, Array params = {});
    // Anna and Nora, neighbours; Nora's store save (gzipped) and messages waiting when given.
    void seedNeighbours(const std::optional<Data>& norasSave = std::nullopt, Array messages = {});
    // The messages waiting on the server for the device `udid`.
    Array queue(const std::string& udid);

    // Plays as one of the players on this machine: their account and device id.
    static void as(const std::string& name, const std::string& udid);
    // A client of the player on this device `udid`, its own rather than the installed one.
    static std::shared_ptr<ServerCommunicator> client(const std::string& udid,
                                                      const std::string& mac);

private:
    std::unique_ptr<EchoServer> server_;
};

}  // namespace boutique::test
