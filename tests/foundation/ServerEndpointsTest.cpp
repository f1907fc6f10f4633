/*
 * Checks ServerEndpoints, the one shared table of where each of the four servers is reached. It
 * covers the default local ports, a JSON settings text or file that moves servers, a host-for-all
 * override, and the check on host names. A load applies whole or not at all, and a refused text
 * leaves the table as it was.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "foundation/ServerEndpoints.h"
#include "support/TestWorld.h"

using namespace boutique;
using Server = ServerEndpoints::Server;

class ServerEndpointsTest : public ::testing::Test {
protected:
    // The body runs after both members are built, so reset() undoes what the world set and each
    // test starts from the defaults.
    ServerEndpointsTest() { endpoints.reset(); }

    test::TestWorld world;
    // From the defaults, which the world moved away: nothing here connects anywhere.
    ServerEndpoints& endpoints = ServerEndpoints::get();
};

TEST_F(ServerEndpointsTest, DefaultsAreThePortsOfTheFourServersOnThisMachine) {
    EXPECT_EQ(endpoints.url(Server::Social), "http://localhost:6255/");
    EXPECT_EQ(endpoints.url(Server::Updates), "http://localhost:7183/");
    EXPECT_EQ(endpoints.url(Server::Settings), "http://localhost:6923/");
    // A path given to url() follows the port as it is; without one the URL ends in a single slash.
    EXPECT_EQ(endpoints.url(Server::Events, "/report"), "http://localhost:5000/report");
}

// Between tests every server points at a port of this machine that the test process keeps
// closed: whatever else runs on the machine, a test reaches only the servers it starts.
TEST(TestServers, ATestReachesNoServerItDidNotStart) {
    // Nothing resets the table here, so it is exactly as TestWorld leaves it.
    test::TestWorld world;
    const ServerEndpoints& endpoints = ServerEndpoints::get();
    for (const Server server :
         {Server::Social, Server::Updates, Server::Settings, Server::Events}) {
        SCOPED_TRACE(ServerEndpoints::nameOf(server));
        const auto at = endpoints.endpoint(server);
        EXPECT_EQ(at.host, "127.0.0.1");
        EXPECT_EQ(at.port, test::TestWorld::closedPort());
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(at.port));
        ASSERT_EQ(::inet_pton(AF_INET, at.host.c_str(), &address.sin_addr), 1);
        // connect must fail with connection refused, so nothing listens on that port; errno is
        // read right after the failing call.
        EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(errno, ECONNREFUSED);
        ::close(fd);
    }
}

TEST_F(ServerEndpointsTest, ASettingsFileMovesServersAndAPerServerHostWins) {
    // The top-level host applies to every server without its own, and social's own host wins over
    // it. events keeps its explicit port 443 in the URL.
    ASSERT_TRUE(endpoints.loadText(R"({
        "host": "games.example.org",
        "social": {"host": "10.0.0.7", "port": 16255},
        "events": {"scheme": "https", "port": 443}
    })"));
    EXPECT_EQ(endpoints.url(Server::Social), "http://10.0.0.7:16255/");
    EXPECT_EQ(endpoints.url(Server::Updates), "http://games.example.org:7183/");
    EXPECT_EQ(endpoints.url(Server::Settings), "http://games.example.org:6923/");
    EXPECT_EQ(endpoints.url(Server::Events, "/report"), "https://games.example.org:443/report");
}

TEST_F(ServerEndpointsTest, TheHostForAllWinsOverTheFileWhateverTheOrder) {
    // The bracketed IPv6 form is accepted. The override is set before the file is loaded and still
    // wins over the file's host for settings, while the file's port 16923 applies.
    ASSERT_TRUE(endpoints.setHostForAll("[::1]"));
    ASSERT_TRUE(endpoints.loadText(R"({"settings": {"host": "elsewhere", "port": 16923}})"));
    EXPECT_EQ(endpoints.url(Server::Settings), "http://[::1]:16923/");
    EXPECT_EQ(endpoints.url(Server::Social), "http://[::1]:6255/");
    // After clearing, the file's host shows again, so the override lay on top of it without
    // replacing it.
    endpoints.clearHostForAll();
    EXPECT_EQ(endpoints.url(Server::Settings), "http://elsewhere:16923/");
}

TEST_F(ServerEndpointsTest, RefusesABadFileWholeAndKeepsWhatWasInForce) {
    // A good load comes first, so each bad text is checked against a state that differs from the
    // defaults.
    ASSERT_TRUE(endpoints.loadText(R"({"updates": {"host": "updates.local"}})"));
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"host": "evil.org/path?x="})",
        R"({"host": 7})",
        R"({"social": {"host": "a b"}})",
        R"({"social": {"host": "user@host"}})",
        R"({"social": {"port": 0}})",
        R"({"social": {"port": 70000}})",
        R"({"social": {"port": "6255"}})",
        R"({"social": {"scheme": "file"}})",
        R"({"social": "localhost"})",
        // The good first half must not stay applied either.
        R"({"settings": {"host": "fine.org"}, "events": {"port": -1}})",
    };
    for (const char* text : bad) {
        // A host with a path, query, space or user part, a host that is a number, port 0 or 70000,
        // a port given as a string, the file scheme and a server entry that is not an object must
        // each refuse the whole text.
        EXPECT_FALSE(endpoints.loadText(text)) << text;
        EXPECT_EQ(endpoints.url(Server::Updates), "http://updates.local:7183/") << text;
        EXPECT_EQ(endpoints.url(Server::Settings), "http://localhost:6923/") << text;
        EXPECT_EQ(endpoints.url(Server::Events), "http://localhost:5000/") << text;
    }
}

TEST_F(ServerEndpointsTest, AcceptsOnlyPlainHostNames) {
    for (const char* good : {"localhost", "127.0.0.1", "games.example.org", "[::1]", "my-host"})
        EXPECT_TRUE(ServerEndpoints::isValidHost(good)) << good;
    for (const char* bad :
         {"", "host:80", "a/b", "user@host", "-x", "a b", "[::1", "h\nost", "[::1]/x]", "host?q"})
        EXPECT_FALSE(ServerEndpoints::isValidHost(bad)) << bad;
    // An invalid host for all servers is refused and leaves every URL unchanged.
    EXPECT_FALSE(endpoints.setHostForAll("evil.org/#"));
    EXPECT_EQ(endpoints.url(Server::Social), "http://localhost:6255/");
}

TEST_F(ServerEndpointsTest, ReadsTheFileFromDisk) {
    const auto path = world.path() / "servers.json";
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(path) << R"({"host": "192.168.1.20"})";
    ASSERT_TRUE(endpoints.loadFile(path));
    EXPECT_EQ(endpoints.url(Server::Updates), "http://192.168.1.20:7183/");
    // A missing file fails and keeps the host loaded from the earlier file.
    EXPECT_FALSE(endpoints.loadFile(world.path() / "missing.json"));
    EXPECT_EQ(endpoints.url(Server::Updates), "http://192.168.1.20:7183/");
}
