#pragma once
// The store view: the one layer that shows one floor of one of the player's stores, moves
// its camera under the player's fingers (GameLayer.Camera.cpp), switches stores and floors,
// books what the floors earned while not shown and runs the shake sale.
//
// A singleton: GameLayer::get builds it from the shared player state once that state has
// loaded, and answers nothing before that or while the downloaded content is repaired.
// During a neighbour visit the play scene takes it off the stage without clean-up; it keeps
// its store, floor, camera and timers. Main thread only.

#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "game/play/Camera.h"

namespace boutique {

class GameState;
class Item;
class Level;
class Machine;
class Merchandise;
class ProfileObject;
class StoreObject;

class GameLayer : public Layer {
public:
    static constexpr int kTag = 100;
    static constexpr int kLevelTag = 109;
    static constexpr int kSaleActionTag = 6;
    static constexpr float kSaleSeconds = 180;
    static constexpr float kFloorHeight = 230;
    static constexpr float kActiveTimeInterval = 10;

    static std::shared_ptr<GameLayer> get();
    // The singleton as it stands, without building one.
    static std::shared_ptr<GameLayer> existing();
    static void purge();
    static bool getDidFinishGameLayerLoad();

    // Only get() makes one; a second live instance is a fatal assertion.
    GameLayer();
    ~GameLayer() override;

    void init();
    void initWithExistingSaveGame(GameState& state);
    void initWithNewSaveGame(GameState& state);

    // --- Stores and floors ------------------------------------------------------------
    void setStoreWithId(int storeId);
    std::shared_ptr<Level> getLevel() const;
    void setLevelPreserveState(const std::shared_ptr<Level>& level, bool preserveState);
    std::shared_ptr<Level> getUpperLevel() const;
    std::shared_ptr<Level> getLowerLevel() const;
    bool changeToFloor(int floor);
    void unlockUpperFloor();
    void cancelUnlockingFloor();

    // --- Earnings -----------------------------------------------------------------------
    void updateEarningsWithPopup(bool popup);
    int calculateEarnings();
    void updateOtherFloorEarnings();
    void changeContainersState();

    // --- The sale, textures, hints ------------------------------------------------------
    void saleStarted();
    void saleEnded();
    // The sale's action (tag 6) stopped without its closing message.
    void stopSaleAction();
    void reloadWallAndTileTextures();
    void showSocialNotification();

    // --- Game mode and selection (the edit modes build on these) ------------------------
    int gameMode() const { return gameMode_; }
    void setGameMode(int mode);
    bool isEditing() const { return gameMode_ != 0; }
    void deselectObject();
    void hideNewObject();
    void removeNewObject();

    // --- Camera (GameLayer.Camera.cpp) --------------------------------------------------
    float minScale() const;
    float maxScale() const;
    void setupCamera(Size size);
    void setInitialPosition();
    Point adjustPositionInboundsOffset(Point position, float offset) const;
    Point adjustZoomPositionAnchoredOnFromZoomToZoom(Point position, Point anchor, float from,
                                                     float to) const;
    void initDragZoomValues(const TouchSet& touches);
    void dragLayer(const Touch& touch);
    void doubleDragZoomLayer(const TouchSet& touches);
    void dragUpdate(float dt);
    // A zoom step about a screen point, as a pinch step of that direction (the mouse wheel).
    void zoomAbout(Point screenPoint, bool zoomIn);
    Point touchToGamePoint(const Touch& touch) const;
    Point gamePointToScreen(Point gamePoint) const;
    Camera::Target cameraTarget() const { return target_; }
    bool isGliding() const { return isScheduled("dragUpdate"); }

    // The mouse wheel zooms about the pointer, a 5 % step a turn.
    bool wheelScrolledAt(Point location, float notches) override;

    void ccTouchesBeganWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesMovedWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesEndedWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) override;

    // --- Properties ---------------------------------------------------------------------
    const std::shared_ptr<StoreObject>& store() const { return store_; }
    const std::vector<std::shared_ptr<Level>>& floors() const { return floors_; }
    const std::shared_ptr<Level>& gameLevel() const { return gameLevel_; }
    bool switchingLevel() const { return switchingLevel_; }
    const std::shared_ptr<Item>& theNewObject() const { return theNewObject_; }
    const std::shared_ptr<ProfileObject>& objectToBuy() const { return objectToBuy_; }
    const std::shared_ptr<Merchandise>& selectedMerchandise() const { return selectedMerchandise_; }
    const std::shared_ptr<Machine>& machine() const { return machine_; }
    Point lastGoodPosition() const { return lastGoodPosition_; }
    int lastGoodDirection() const { return lastGoodDirection_; }

private:
    void showStore(const std::shared_ptr<StoreObject>& store);
    void addFloor(const std::shared_ptr<Level>& level, int z);
    Camera::Floor cameraFloor() const;
    void scheduleGlide();
    void calculateActiveGameTime(float dt);

    std::shared_ptr<StoreObject> store_;
    std::vector<std::shared_ptr<Level>> floors_;
    std::shared_ptr<Level> gameLevel_;
    int gameMode_ = 0;
    bool switchingLevel_ = false;
    std::weak_ptr<Item> selectedObject_;
    std::shared_ptr<Item> theNewObject_;
    std::shared_ptr<ProfileObject> objectToBuy_;
    bool fromStorage_ = false;
    int orderIndex_ = 0;
    int tileDesign_ = 0;
    int wallDesign_ = 0;
    std::shared_ptr<Merchandise> selectedMerchandise_;
    std::shared_ptr<Machine> machine_;
    bool validPosition_ = true;
    Point lastGoodPosition_;
    int lastGoodDirection_ = 0;

    // Camera
    Camera::Target target_;
    Point oneFingerStart_;
    Point twoFingerStart_;
    float pinchDistance_ = 0;
    bool mayDrag_ = true;
    bool touching_ = false;
    bool wheelZoom_ = false;  // a wheel zoom glides on to its target
};

}  // namespace boutique
