#pragma once
// The scene the game is played on: the store view (tag 100, z 1) and the HUD (tag 101,
// z 100) above it. It quick-saves once 5 s after it starts and every 45 s counted from its
// start, checks for expired offers every second, and swaps the player's own store view for a
// neighbour's store during a visit and back. Main thread only.

#include <memory>

#include "engine/Scene.h"
#include "foundation/Value.h"

namespace boutique {

class GameState;
class NeighborGameLayer;

class GameScene : public Scene {
public:
    static constexpr int kGameLayerTag = 100;
    static constexpr int kHudTag = 101;
    static constexpr int kNeighborTag = 102;
    // The periodic quick save: once this long after the play scene starts (or the game comes
    // back from the background), then at every interval.
    static constexpr float kFirstQuickSave = 5;
    static constexpr float kQuickSaveInterval = 45;
    static constexpr float kOfferCheckInterval = 1;
    // A save of ours is a few hundred kilobytes; anything past this is no save.
    static constexpr std::size_t kMaxNeighborSaveBytes = 8 * 1024 * 1024;

    static std::shared_ptr<GameScene> create();
    // Shows a new play scene through a 0.5 s cross-fade and posts "SwitchedToGameScene".
    static void startGame();
    // The running scene when it is a play scene, else nothing.
    static std::shared_ptr<GameScene> get();

    // The neighbour visit: the neighbour's archived save, and whether gifts are allowed.
    static void switchToNeighborLayerAllowGifts(const Data& save, bool allowGifts);
    static std::shared_ptr<NeighborGameLayer> getNeighborLayer();
    static void switchBackToGameLayer();
    static bool isNeighbor();
    // Between tests: the visit flag back to NO.
    static void resetVisitFlag();

    void init();
    void quickSave(float dt);
    void checkForExpiredOffers(float dt);
    void displayButtons();
    void updateNewest();
    // The quick saves from now: one after kFirstQuickSave, and one every kQuickSaveInterval
    // (as the scene starts, and again on a return from the background); or off.
    void scheduleQuickSave();
    void unscheduleQuickSave();

private:
    static std::shared_ptr<GameState> decodeNeighborSave(const Data& save);
};

}  // namespace boutique
