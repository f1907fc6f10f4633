// Sprite sheets (property lists of frames) from the resources or a content package.
#include "engine/SpriteFrameCache.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    world.write("sheet.plist", data, size);
    SpriteFrameCache::get().addSpriteFramesWithFile("sheet.plist", "sheet.png");
    SpriteFrameCache::purge();
    return 0;
}
