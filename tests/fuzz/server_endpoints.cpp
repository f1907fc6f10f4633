// The servers' settings file (JSON) from the data folder.
#include "foundation/ServerEndpoints.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    const auto file = world.write("endpoints.json", data, size);
    // A file taken replaces the endpoints in force; the next input may replace them again.
    auto& endpoints = ServerEndpoints::get();
    if (endpoints.loadFile(file)) (void)endpoints.url(ServerEndpoints::Server::Updates, "/x");
    return 0;
}
