#pragma once
// The store view's camera: the view's own position and scale, moved by one finger, zoomed by
// two (or the mouse wheel) and glided to its target frame by frame. The arithmetic is
// Camera's; this object keeps the target, the fingers' gesture and whether a floor change is
// still gliding, and moves the view it belongs to. The glide runs as the view's own timer
// ("dragUpdate"), so it stops and pauses with the view.

#include "engine/Touch.h"
#include "foundation/Geometry.h"
#include "game/play/Camera.h"

namespace boutique {

class GameLayer;

class StoreCamera {
public:
    explicit StoreCamera(GameLayer& view) : view_(view) {}
    StoreCamera(const StoreCamera&) = delete;
    StoreCamera& operator=(const StoreCamera&) = delete;

    float minScale() const;
    // The zoom the view opens the floor at (setInitialPosition).
    float openingZoom() const;
    // The view's own transform (to its parent) at the view it opens the floor on.
    AffineTransform openingTransform() const;
    float maxScale() const;
    void setupCamera();
    // The default view of the floor shown, at once; a floor change in progress is over.
    void setInitialPosition();
    Point adjustPositionInboundsOffset(Point position, float offset) const;
    void initDragZoomValues(const TouchSet& touches);
    void dragLayer(const Touch& touch);
    void doubleDragZoomLayer(const TouchSet& touches);
    void dragUpdate(float dt);
    // A zoom step about a screen point, as a pinch step of that direction (the mouse wheel).
    void zoomAbout(Point screenPoint, bool zoomIn);
    Point touchToGamePoint(const Touch& touch) const;
    Point gamePointToScreen(Point gamePoint) const;
    Camera::Target cameraTarget() const { return target_; }
    bool isGliding() const;
    // No finger on the floor and no glide under way: the view stands where it will stay.
    bool atRest() const { return !touching_ && !isGliding(); }
    // A floor change glides the view to the new floor; touches wait until it arrives.
    bool switchingLevel() const { return switchingLevel_; }

    // What the view's touches and floor changes ask of the camera.
    void scheduleGlide();
    // Fingers came down: the target starts where the view stands and the glide follows them.
    void fingersDown();
    void fingersUp();
    // Once the touches ended: the view glides back within its bounds if it left them.
    void settle();
    // A finger on an object or a preview moves that, not the view.
    void holdDrag() { gesture_.mayDrag = false; }
    void startFloorSwitch() { switchingLevel_ = true; }
    // Glides to the same spot `floorsDown` floors lower (negative: higher) at the same zoom.
    void glideToFloorChange(int floorsDown);

private:
    Camera::Floor cameraFloor() const;
    // The bounds at the view's scale with `slack` points of overshoot.
    Camera::Bound bound(float slack) const;

    GameLayer& view_;
    Camera::Target target_;
    Camera::Gesture gesture_;
    bool switchingLevel_ = false;
    bool touching_ = false;
    bool wheelZoom_ = false;  // a wheel zoom glides on to its target
};

}  // namespace boutique
