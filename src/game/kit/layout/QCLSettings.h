#pragma once
// The "Settings" element of a layout's XML form. The reader keeps it beside the entries;
// loading itself finds the device on its own and does not consult it.

#include <string>

#include "foundation/Geometry.h"
#include "foundation/Value.h"

namespace boutique {

class QCLSettings {
public:
    // The defaults, as for an element without attributes.
    QCLSettings();
    // From the element's attributes (strings by name).
    explicit QCLSettings(const Value& attributes);

    std::string iPadExtension = "-ipad";
    std::string hdExtension = "-hd";
    std::string deviceName = "custom";
    Point deviceSize{500, 500};
    bool isLandscape = true;
    bool isRetina = false;
    bool shouldRemoveDeviceExtension = true;
    bool allowFallbackSuffixes = false;
};

}  // namespace boutique
