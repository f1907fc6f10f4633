#pragma once
// The view of a neighbour's store during a visit. It stands in the play scene where the
// player's own store view stood and shows the neighbour's first store from its ground floor,
// with a few visiting customers placed at once and more brought in by the neighbour spawn
// engine. The player pans and zooms the camera (the layer's own position and scale), changes
// floors by the stairs or the HUD's floor buttons, likes the neighbour's items and helps the
// neighbour's producing machines; a machine the neighbour asked help with is shown first.
//
// What the visit changes in the neighbour's state stays in memory; the player's own state
// changes only through the like record, the likes and social points, the help bookkeeping and
// quest progress. The save handed in has been checked by the play scene: a first store whose
// floors all have a map. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "game/play/Camera.h"

namespace boutique {

class GameState;
class Item;
class Level;
class StoreObject;
class Touch;

class NeighborGameLayer : public Layer {
public:
    static constexpr int kLevelTag = 109;
    static constexpr float kFloorHeight = 230;
    // The glide keeps this close to the floor while one finger drags, times the reducing
    // factor.
    static constexpr float kDragSlack = Camera::kDragSlack;

    // The view of the neighbour's first store; none when the save has no store with a floor
    // (the play scene refuses such saves before).
    static std::shared_ptr<NeighborGameLayer> initWithNeighborSaveGame(
        std::shared_ptr<GameState> neighbor);
    ~NeighborGameLayer() override;

    // How many visiting customers the ground floor gets at once: reputation / 100 x (a tenth
    // of the free tiles - 1) + 1, truncated at each step. Below 1 every customer that finds a
    // tile is placed.
    static int customerTarget(int reputation, int freeTiles);

    const std::vector<std::shared_ptr<Level>>& floors() const { return floors_; }
    const std::shared_ptr<StoreObject>& store() const { return store_; }
    const std::shared_ptr<Level>& gameLevel() const { return gameLevel_; }
    std::shared_ptr<Level> getLevel() const { return gameLevel_; }
    const std::shared_ptr<GameState>& neighborState() const { return neighbor_; }
    // The customers placed at construction.
    int placedCustomers() const { return placedCustomers_; }

    // --- Floors ---------------------------------------------------------------------------
    // Shows the visited store's floor of that number; NO when none has it.
    bool changeToFloor(int floor);
    void setLevelPreserveState(const std::shared_ptr<Level>& level, bool preserveState);
    std::shared_ptr<Level> getUpperLevel() const;
    std::shared_ptr<Level> getLowerLevel() const;

    // --- Selection and likes --------------------------------------------------------------
    void selectObject(const std::shared_ptr<Item>& object);
    void deselectObject();
    // Likes the selected item, once a day per item and while likes remain.
    void like();
    std::shared_ptr<Item> selectedObject() const { return selectedObject_.lock(); }
    std::shared_ptr<Item> getFirstItemAt(const Touch& touch) const;
    // The machine the neighbour asked help with, on screen with its arrow; the request is
    // dropped when no producing machine carries it.
    void checkForRequestHelpMachine();

    // --- Camera ---------------------------------------------------------------------------
    float minScale() const;
    float maxScale() const;
    void setInitialPosition();
    Point adjustPositionInboundsOffset(Point position, float offset) const;
    Point touchToGamePoint(const Touch& touch) const;
    Point gamePointToScreen(Point gamePoint) const;
    void dragUpdate(float dt);
    Camera::Target cameraTarget() const { return target_; }
    bool isGliding() const { return isScheduled("dragUpdate"); }
    bool switchingLevel() const { return switchingLevel_; }

    void ccTouchesBeganWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesMovedWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesEndedWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) override;

private:
    void placeVisitingCustomers();
    void showFloor(const std::shared_ptr<Level>& level);
    Camera::Floor cameraFloor() const;
    // The bounds at the layer's scale with `slack` points of overshoot.
    Camera::Bound bound(float slack) const;
    void scheduleGlide();
    void initDragZoomValues(const TouchSet& touches);
    void dragLayer(const Touch& touch);
    void doubleDragZoomLayer(const TouchSet& touches);

    std::shared_ptr<GameState> neighbor_;
    std::shared_ptr<StoreObject> store_;
    std::vector<std::shared_ptr<Level>> floors_;
    std::shared_ptr<Level> gameLevel_;
    std::weak_ptr<Item> selectedObject_;
    int placedCustomers_ = 0;

    Camera::Target target_;
    Camera::Gesture gesture_;
    bool isTap_ = false;
    bool isTouching_ = false;
    bool switchingLevel_ = false;
};

}  // namespace boutique
