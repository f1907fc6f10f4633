#pragma once
// What tests read of the store view's placing and checking state beyond what the game asks of
// it: whether the object moved stands validly, whether the new object came out of storage,
// and how far the obstacle check has come.

#include "game/play/GameLayer.h"

namespace boutique {

class GameLayerTestPeer {
public:
    static bool validPosition(const GameLayer& layer) { return layer.validPosition_; }
    static bool fromStorage(const GameLayer& layer) { return layer.fromStorage_; }
    static const ObstacleCheck& obstacleCheck(const GameLayer& layer) {
        return layer.obstacleCheck_;
    }
};

}  // namespace boutique
