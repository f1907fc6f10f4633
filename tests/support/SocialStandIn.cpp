#include "support/SocialStandIn.h"

#include <cstdlib>

#include "foundation/HttpClient.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcClient.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "support/RunLoopPump.h"

namespace boutique::test {

bool SocialStandIn::canRun() {
    // std::system returns 0 only when python3 exits cleanly, that is, when the import works; all
    // of its output is discarded.
    return std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") == 0;
}

::testing::AssertionResult SocialStandIn::start(const std::string& folder,
                                                const std::string& script) {
    BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
    server_ = std::make_unique<EchoServer>(script, folder);
    if (!server_->running()) return ::testing::AssertionFailure() << "the stand-in did not start";
    if (!ServerEndpoints::get().loadText(R"({"social": {"host": "127.0.0.1", "port": )" +
                                         std::to_string(server_->port()) + "}}")) {
        return ::testing::AssertionFailure() << "the endpoints did not take its port";
    }
    return ::testing::AssertionSuccess();
}

HttpClient* SocialStandIn::http() {
    return dynamic_cast<HttpClient*>(Transport::shared().get());
}

Value SocialStandIn::call(const std::string& method, Array params) {
    // A client of its own, aimed straight at the server's URL rather than at the game's configured
    // endpoint.
    XmlRpcClient direct(server_->url());
    std::optional<Value> result;
    direct.call(method, std::move(params),
                [&](const XmlRpcReply& reply) { result = reply.result; });
    // The reply callback fills result while the run loop is pumped through the shared transport.
    // If no reply comes, the expectation fails and an empty Value is returned.
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, http()));
    return result.value_or(Value());
}

void SocialStandIn::seedNeighbours(const std::optional<Data>& norasSave, Array messages) {
    Dictionary nora{{"username", "Nora"}, {"udid", kNoraUdid}};
    // The save key is present only when a save was given.
    if (norasSave) nora["save"] = *norasSave;
    Dictionary seed{
        {"accounts", Array{Dictionary{{"username", "Anna"}, {"udid", kAnnaUdid}}, std::move(nora)}},
        {"neighbors", Array{Value(Array{"Anna", "Nora"})}}};
    // The messages key is left out entirely when there are none.
    if (!messages.empty()) seed["messages"] = std::move(messages);
    call("standInSeed", {std::move(seed)});
}

Array SocialStandIn::queue(const std::string& udid) {
    // Anything other than an array under the device's key, including no entry at all, reads as an
    // empty queue.
    const Value found = call("standInState")["queues"][udid];
    return found.isArray() ? found.asArray() : Array{};
}

void SocialStandIn::as(const std::string& name, const std::string& udid) {
    social::state().setUsername(name);
    social::state().setUdid(udid);
}

std::shared_ptr<ServerCommunicator> SocialStandIn::client(const std::string& udid,
                                                          const std::string& mac) {
    // init() runs before the client is handed out, so callers get it ready to use.
    auto made = std::make_shared<ServerCommunicator>(SocialDeviceIds{udid, mac});
    made->init();
    return made;
}

}  // namespace boutique::test
