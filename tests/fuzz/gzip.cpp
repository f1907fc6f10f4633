// Gzip from outside (saves from the server, downloads): inflate within a small bound.
#include "foundation/Compression.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    fuzz::FuzzWorld::get();
    (void)Compression::gzipInflate(fuzz::bytes(data, size), std::size_t{1} << 20);
    return 0;
}
