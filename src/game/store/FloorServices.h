#pragma once
// The floors' old seams, kept only while the last store files still ask through them: the
// store view's questions go to GameServices, spawning to SpawnServices.

#include "game/store/FloorViewServices.h"
#include "game/store/SpawnServices.h"

namespace boutique {

class FloorServices {
public:
    static FloorViewServices& view();
    static SpawnServices& spawning() { return SpawnServices::get(); }
};

}  // namespace boutique
