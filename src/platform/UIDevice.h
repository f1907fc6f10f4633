#pragma once
// The hardware model of the machine, as text.

#include <string>

namespace boutique {

class UIDevice {
public:
    // The kernel's name for the hardware (uname's machine, such as "x86_64"); empty when
    // the system will not say.
    static std::string machine();
};

}  // namespace boutique
