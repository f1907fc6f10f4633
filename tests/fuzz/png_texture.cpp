// Pictures from the resources or a content package (PNG, JPEG), through the texture loader the
// game uses: the header checked against the picture budget, then decoded by SDL_image.
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    world.write("picture.png", data, size);
    if (auto texture = TextureCache::loadResource("picture.png"))
        (void)texture->pixelAt(texture->getPixelsWide() - 1, texture->getPixelsHigh() - 1);
    return 0;
}
