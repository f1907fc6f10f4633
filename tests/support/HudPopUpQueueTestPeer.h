#pragma once
// What tests read of the pop-up queue beyond what the game asks of it: whether a pop-up is
// on screen by the queue's own flag, which only the serving tick sets.

#include "game/play/HudPopUpQueue.h"

namespace boutique {

class HudPopUpQueueTestPeer {
public:
    static bool getPopUpActive(const HudPopUpQueue& queue) { return queue.popUpActive_; }
};

}  // namespace boutique
