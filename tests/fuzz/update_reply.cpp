// Replies of the update and settings servers (XML-RPC), handled as the clients handle them:
// packages applied on the update's worker, offers and settings taken in.
#include <memory>

#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcCodec.h"
#include "fuzz/FuzzWorld.h"
#include "game/data/QuorSettings.h"
#include "game/data/UpdateCommunicator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    world.clearDownloads();
    const auto reply =
        XmlRpcCodec::decodeResponse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply.succeeded()) return 0;
    {
        UpdateCommunicator client(std::make_shared<FakeTransport>());
        client.setUpdateVersion(0);
        client.handleReply(reply.result);
        client.waitForWorker();
        RunLoop::main().poll();
        client.waitForWorker();
    }
    QuorSettings::sharedQuorSettings().handleReply(reply.result);
    QuorSettings::purge();
    RunLoop::main().poll();
    return 0;
}
