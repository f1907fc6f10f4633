// The helper that starts the tests' Python stand-in servers, as a busy machine meets it: a
// stand-in slow to print its port is waited for, and one that cannot start fails the test that
// asked for it with the stand-in's own words.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HttpClient.h"
#include "foundation/XmlRpcClient.h"
#include "support/EchoServer.h"
#include "support/RunLoopPump.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

constexpr const char* kStart = "tests/peers/stand_in_start.py";

class StandInStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not installed";
    }
};

// 25 s before the port, beyond what the helper used to give (20 s): the stand-in is waited for
// and answers a call.
TEST_F(StandInStart, AStandInSlowToStartIsWaitedFor) {
    EchoServer server(kStart, "wait:25:tools/xmlrpc_echo_server.py");
    ASSERT_TRUE(server.running()) << server.failure();
    EXPECT_TRUE(server.failure().empty());
    auto http = std::make_shared<HttpClient>();
    XmlRpcClient client(server.url("/"), http);
    std::optional<XmlRpcReply> reply;
    client.call("echo", {Value("still there")}, [&](const XmlRpcReply& r) { reply = r; });
    ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }, http.get()));
    ASSERT_TRUE(reply->succeeded()) << reply->message;
    EXPECT_EQ(reply->result.asArray().at(0).asString(), "still there");
}

// A stand-in that ends before its port fails the test at once, with how it ended and in its own
// words: the social stand-in given a players' file it cannot read, and one that says why it
// cannot start.
TEST_F(StandInStart, AStandInThatCannotStartFailsTheTestInItsOwnWords) {
    TestWorld world;
    const auto folder = world.path() / "server";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "state.json") << "{\"accounts\": [";
    const std::string folderArgument = folder.string();
    const struct {
        const char* script;
        const char* argument;
        std::vector<std::string> said;
    } cases[] = {
        {kStart,
         "fail:stand-in: the folder /nowhere/accounts cannot be read",
         {"exited with status 3", "stand-in: the folder /nowhere/accounts cannot be read"}},
        {"tests/peers/social_server.py",
         folderArgument.c_str(),
         {"exited with status 1", "Traceback", "JSONDecodeError"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        ::testing::TestPartResultArray failures;
        bool running = true;
        std::string failure;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &failures);
            EchoServer server(c.script, c.argument);
            running = server.running();
            failure = server.failure();
        }
        EXPECT_FALSE(running);
        ASSERT_EQ(failures.size(), 1) << "the test that asked for it fails";
        const std::string message = failures.GetTestPartResult(0).message();
        EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
        EXPECT_NE(message.find(c.script), std::string::npos) << message;
        for (const std::string& words : c.said) {
            EXPECT_NE(failure.find(words), std::string::npos) << failure;
            EXPECT_NE(message.find(words), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace boutique::test
