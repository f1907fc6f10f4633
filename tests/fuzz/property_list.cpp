// Property lists from outside (downloaded lists, catalogue files, defaults), XML or binary:
// parse, and what parses is written again in both forms.
#include "foundation/PropertyList.h"
#include "fuzz/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boutique;
    fuzz::FuzzWorld::get();
    auto value = PropertyList::parse(fuzz::bytes(data, size));
    if (value) {
        (void)PropertyList::serialize(*value, PlistFormat::Binary);
        (void)PropertyList::serialize(*value, PlistFormat::Xml);
    }
    return 0;
}
