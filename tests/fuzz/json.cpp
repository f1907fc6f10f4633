// JSON from outside (server replies, settings): parse, and what parses serialises again.
#include "foundation/Json.h"

#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    fuzz::FuzzWorld::get();
    auto value = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value) (void)Json::serialize(*value);
    return 0;
}
