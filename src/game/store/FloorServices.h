#pragma once
// The seams through which the floors reach the store view and the spawn engines. A seam
// nobody installed is the empty one.

#include <memory>

#include "game/store/FloorViewServices.h"
#include "game/store/SpawnServices.h"

namespace boutique {

class FloorServices {
public:
    static FloorViewServices& view();
    static SpawnServices& spawning();
    // A null argument puts the empty seam back.
    static void setView(std::shared_ptr<FloorViewServices> services);
    static void setSpawning(std::shared_ptr<SpawnServices> services);
    // Both seams back to the empty ones (between tests).
    static void purge();
};

}  // namespace boutique
