#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/ServerEndpoints.h"
#include "support/TestWorld.h"

using namespace boutique;
using Server = ServerEndpoints::Server;

class ServerEndpointsTest : public ::testing::Test {
protected:
    test::TestWorld world;
    ServerEndpoints& endpoints = ServerEndpoints::get();
};

TEST_F(ServerEndpointsTest, DefaultsAreThePortsOfTheFourServersOnThisMachine) {
    EXPECT_EQ(endpoints.url(Server::Social), "http://localhost:6255/");
    EXPECT_EQ(endpoints.url(Server::Updates), "http://localhost:7183/");
    EXPECT_EQ(endpoints.url(Server::Settings), "http://localhost:6923/");
    EXPECT_EQ(endpoints.url(Server::Events, "/report"), "http://localhost:5000/report");
}

TEST_F(ServerEndpointsTest, ASettingsFileMovesServersAndAPerServerHostWins) {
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
    ASSERT_TRUE(endpoints.setHostForAll("[::1]"));
    ASSERT_TRUE(endpoints.loadText(R"({"settings": {"host": "elsewhere", "port": 16923}})"));
    EXPECT_EQ(endpoints.url(Server::Settings), "http://[::1]:16923/");
    EXPECT_EQ(endpoints.url(Server::Social), "http://[::1]:6255/");
    endpoints.clearHostForAll();
    EXPECT_EQ(endpoints.url(Server::Settings), "http://elsewhere:16923/");
}

TEST_F(ServerEndpointsTest, RefusesABadFileWholeAndKeepsWhatWasInForce) {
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
    EXPECT_FALSE(endpoints.setHostForAll("evil.org/#"));
    EXPECT_EQ(endpoints.url(Server::Social), "http://localhost:6255/");
}

TEST_F(ServerEndpointsTest, ReadsTheFileFromDisk) {
    const auto path = world.path() / "servers.json";
    std::ofstream(path) << R"({"host": "192.168.1.20"})";
    ASSERT_TRUE(endpoints.loadFile(path));
    EXPECT_EQ(endpoints.url(Server::Updates), "http://192.168.1.20:7183/");
    EXPECT_FALSE(endpoints.loadFile(world.path() / "missing.json"));
    EXPECT_EQ(endpoints.url(Server::Updates), "http://192.168.1.20:7183/");
}
