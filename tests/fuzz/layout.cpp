// Screen layouts (property lists of nodes) from the resources or a content package.
#include "fuzz/FuzzWorld.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    world.write("Screen.plist", data, size);
    auto manager = QCLDeviceNodeManager::create();
    (void)manager->importMenu((world.resources() / "Screen.plist").string());
    return 0;
}
