#pragma once
// Plays gestures into the touch dispatcher frame by frame on the game's own time: a tap,
// a one-finger drag along a straight line, and a two-finger pinch about a point. Each touch
// is stamped with the gesture's own time for it (see Touch), whatever the frame rate. The
// headless runner's script and the window's trackpad pinch both go through it.
//
// Points are view points (origin at the top left of the device screen).

#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class TouchInjector {
public:
    // How long a pinch takes, and how far apart its fingers start.
    static constexpr double kPinchSeconds = 0.25;
    static constexpr float kPinchStartDistance = 80;

    void tap(double now, Point at);
    void drag(double now, Point from, Point to, double seconds);
    // `scale` above 1 spreads the fingers, below 1 brings them together.
    void pinch(double now, Point centre, float scale);

    // Moves every gesture on to `now`: fingers go down, move and lift as their time comes.
    void update(double now);
    bool busy() const { return !gestures_.empty(); }
    // Lifts every finger still down (a quit in the middle of a gesture).
    void cancelAll();

private:
    struct Finger {
        int id;
        Point from;
        Point to;
    };
    struct Gesture {
        double start;
        double seconds;
        std::vector<Finger> fingers;
        bool down = false;
    };
    int nextFingerId();

    std::vector<Gesture> gestures_;
    int nextId_ = 100;
};

}  // namespace boutique
