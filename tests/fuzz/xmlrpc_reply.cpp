// XML-RPC replies from the servers, and calls as a peer would send them.
#include "foundation/XmlRpcCodec.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    fuzz::FuzzWorld::get();
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    (void)XmlRpcCodec::decodeResponse(xml);
    (void)XmlRpcCodec::decodeCall(xml);
    return 0;
}
