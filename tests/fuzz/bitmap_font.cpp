// Bitmap font descriptions (.fnt text) from the resources or a content package.
#include "engine/BMFontConfiguration.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    (void)BMFontConfiguration::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                     world.resources().string());
    return 0;
}
