/*
 * Reads the hardware name from uname, returning empty when the call fails.
 */
#include "platform/UIDevice.h"

#include <sys/utsname.h>

namespace boutique {

std::string UIDevice::machine() {
    struct utsname name {};
    if (uname(&name) != 0) return {};
    return name.machine;
}

}  // namespace boutique
