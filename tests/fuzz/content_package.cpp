// Content packages as the update applies them: unpacked, every list and picture checked,
// catalogue lists merged into the copies in "mdrData" and the other files copied there.
#include "fuzz/FuzzWorld.h"
#include "game/data/ContentPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    world.clearDownloads();
    (void)ContentPackage::processUpdate(fuzz::bytes(data, size), "fuzz.zip");
    return 0;
}
