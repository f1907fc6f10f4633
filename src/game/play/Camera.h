#pragma once
// The store view's camera arithmetic, apart from the layers: the zoom limits, the default view,
// the bounds that keep the floor on screen, the zoom about an anchor, the pinch step, the
// glide step and the fingers' gesture from move to move. The store view's "camera" is nothing
// but its own position and scale; GameLayer and the neighbour's store view (NeighborGameLayer)
// hold them and ask these rules what to do with them.

#include <functional>

#include "engine/Touch.h"
#include "foundation/Geometry.h"

namespace boutique {

class Level;

class Camera {
public:
    // The screen's factors (ScreenProfile): horizontal, vertical, reducing, retina, font.
    struct Screen {
        float H = 1, V = 1, r = 1, t = 1, f = 1;
    };
    // The floor shown: its drawn size with the walls, the vertical offset of its drawing,
    // its tiles across and down and the size of one tile.
    struct Floor {
        Size realSize;
        float floorOffset = 0;
        Size mapSize;
        Size tileSize;
    };

    static Screen screen();
    static Floor floor(const Level& level);

    // The margin around the floor (180 r).
    static float margin(const Screen& s) { return 180 * s.r; }
    static float maxScale(const Screen& s) { return 2 * s.t * s.f; }
    static float minScale(const Screen& s, const Floor& f);
    static float defaultScale(const Screen& s) { return s.t * s.f; }
    // The default view's position at `scale`.
    static Point initialPosition(const Screen& s, const Floor& f, float scale);

    // The store view's first frame: the whole floor diamond in the part of the screen the HUD
    // leaves clear (under its top bar, with room for what stands on the back corner; the
    // buttons in the lower corners fall outside the diamond), at the default zoom or further
    // out when the floor needs it, never beyond the zoom limits or the floor's bounds.
    struct Target;
    static Target defaultView(const Screen& s, const Floor& f);

    // The position kept within the floor's bounds at the layer's `scale`, `slack` points of
    // overshoot allowed; where the floor is smaller than the screen the lower bound wins.
    static Point bounded(Point position, float slack, float scale, const Screen& s, const Floor& f);
    // The position that keeps `anchor` still on screen while the zoom goes from `from` to `to`.
    static Point adjustZoomPosition(Point position, Point anchor, float from, float to);

    // One pinch step. `lastDistance` is the finger distance of the step before, `distance`
    // the present one; `centre` and `lastCentre` the pinch centres (screen points). A change
    // of the distance by more than 1 % zooms 5 % toward the limit (the target kept about
    // the centre), else the target pans by the centre's move; at a limit nothing moves.
    struct Target {
        Point position;
        float zoom = 1;
    };
    using Bound = std::function<Point(Point position)>;
    static Target pinchStep(const Target& target, float lastDistance, float distance, Point centre,
                            Point lastCentre, float minScale, float maxScale, const Bound& bound);

    // One glide step toward the target: a quarter of the way, at least 4 points, snapping
    // within 4 points and a zoom difference of 0.01.
    struct Glide {
        Point position;
        float scale = 1;
        bool arrived = false;  // position and zoom were already at the target
        // The position (within 4 points) or the zoom (within 0.01) jumped to its target in
        // this step; a part already there counts as jumped.
        bool positionSnapped = false;
        bool zoomSnapped = false;
    };
    static Glide glideStep(Point position, float scale, const Target& target);

    // The fingers lifted with the view at `position`: true when the view stands outside the
    // bounds and the glide must take it back (the target is set to the bounded position);
    // else, while `gliding`, a target a drag left on the overshoot is brought inside.
    static bool settle(Point position, bool gliding, Target& target, const Bound& bound);

    // A point on screen on the floor's drawing, and back, for a view at `position` and
    // `scale`.
    static Point toFloor(Point screenPoint, Point position, float scale);
    static Point toScreen(Point floorPoint, Point position, float scale);

    // How far one finger's drag may carry the view past the bounds, times the reducing factor.
    static constexpr float kDragSlack = 20;

    // One finger dragging the view and two pinching it, followed from move to move: each move
    // steps the target by what changed since the move before.
    struct Gesture {
        Point oneFingerStart;     // the dragging finger at the last move; 0 when not known
        Point twoFingerStart;     // the pinch centre at the last move; 0 when not known
        float pinchDistance = 0;  // the two fingers' distance at the last move (view points)
        bool mayDrag = true;

        // Fingers touched down: the drag starts again; two fingers start a pinch.
        void begin(const TouchSet& touches);
        // The finger moved to `location`: the target (the view's `position` while no target is
        // set) moves with it, kept within `bound`.
        void drag(Point location, Point position, Target& target, const Bound& bound);
        // Two fingers moved: one pinch step about their centre.
        void pinch(const TouchSet& touches, Target& target, float minScale, float maxScale,
                   const Bound& bound);
    };
};

}  // namespace boutique
