#pragma once
// Takes every listener off the floors' notices, so that a test's recorder alone hears them in
// place of the store view.

#include "game/store/FloorNotices.h"

namespace boutique {

class FloorNoticesTestPeer {
public:
    static void silence() { FloorNotices::subscribers().clear(); }
};

}  // namespace boutique
