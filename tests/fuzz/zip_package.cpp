// Content packages (zip) from the update server: unpacked into a folder within small bounds.
#include <filesystem>

#include "foundation/ZipArchive.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    auto& world = fuzz::FuzzWorld::get();
    const auto zip = world.write("package.zip", data, size);
    const auto folder = world.resources() / "unpacked";
    ZipLimits limits;
    limits.maxEntrySize = std::uint64_t{1} << 20;
    limits.maxTotalSize = std::uint64_t{4} << 20;
    (void)ZipArchive::extract(zip, folder, limits);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
