// Particle definitions (property lists) from the resources or a content package: read as a
// file, then run for a few frames.
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    world.write("fx.plist", data, size);
    if (auto system = ParticleSystem::particleWithFile("fx.plist")) {
        for (int frame = 0; frame < 3; ++frame) system->update(0.1f);
    }
    return 0;
}
