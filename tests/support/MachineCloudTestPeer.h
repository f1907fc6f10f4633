#pragma once
// What tests and benchmarks read of a machine's cloud beyond what the game asks of it: how many
// layouts ran, its machine's drawn top and how far it stands from home.

#include <cstdint>

#include "game/store/MachineCloud.h"

namespace boutique {

class MachineCloudTestPeer {
public:
    static std::uint64_t layOuts() { return MachineCloud::layOuts(); }
    static Point machineTop(const MachineCloud& cloud) { return cloud.machineTop(); }
    static Point offHome(const MachineCloud& cloud) { return cloud.offHome(); }
    // The bottom of what its machine's standing picture draws, on the screen.
    static float machineBottom(const MachineCloud& cloud) {
        const Point top = cloud.anchorOnPicture();
        const Node* parent = cloud.getParent();
        const Point bottom(top.x, cloud.pictureBottom_);
        return parent ? parent->convertToWorldSpace(bottom).y : bottom.y;
    }
};

}  // namespace boutique
