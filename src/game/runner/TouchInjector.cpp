/*
 * Queues gestures, each with a start time, a duration and its fingers. update advances every
 * gesture that is due: it sends Began at the start points stamped with the start time, then Moved
 * at interpolated points, then Ended once the gesture is complete, and drops it. A tap is a
 * zero-second drag, so it goes down and up in one update. cancelAll sends Cancelled for fingers
 * already down and drops every gesture. Finger ids keep counting up from 100, so gestures running
 * together never share an id.
 */
#include "game/runner/TouchInjector.h"

#include <algorithm>

#include "engine/TouchDispatcher.h"

namespace boutique {

int TouchInjector::nextFingerId() {
    return nextId_++;
}

void TouchInjector::tap(double now, Point at) {
    drag(now, at, at, 0);
}

void TouchInjector::drag(double now, Point from, Point to, double seconds) {
    // A negative duration is clamped to 0, which plays the drag like a tap at `from`, ending at
    // `to`.
    gestures_.push_back(Gesture{now, std::max(0.0, seconds), {{nextFingerId(), from, to}}});
}

void TouchInjector::pinch(double now, Point centre, float scale) {
    // Example: half is 40 and scale 2 gives end 80, so the fingers move from centre±40 to
    // centre±80 over 0.25 s.
    float half = kPinchStartDistance / 2;
    float end = half * scale;
    gestures_.push_back(
        Gesture{now,
                kPinchSeconds,
                {{nextFingerId(), centre - Point(half, 0), centre - Point(end, 0)},
                 {nextFingerId(), centre + Point(half, 0), centre + Point(end, 0)}}});
}

void TouchInjector::update(double now) {
    TouchDispatcher& touches = TouchDispatcher::get();
    for (auto it = gestures_.begin(); it != gestures_.end();) {
        Gesture& g = *it;
        // Gestures that are not yet due stay queued without touching the dispatcher.
        if (now < g.start) {
            ++it;
            continue;
        }
        // Each step carries the time the gesture's finger was there, not the frame's: a slow
        // frame hands over late what a finger did between two frames.
        std::vector<TouchDispatcher::TouchInput> inputs;
        if (!g.down) {
            for (const Finger& f : g.fingers) inputs.push_back({f.id, f.from, g.start});
            touches.handleTouches(TouchPhase::Began, inputs);
            g.down = true;
            inputs.clear();
        }
        // Example: a 0.5 s drag started at 1.0, updated at 1.2, gives t 0.4: the finger is 40%
        // along and stamped 1.2. A zero-length gesture completes at once.
        double t = g.seconds <= 0 ? 1.0 : std::clamp((now - g.start) / g.seconds, 0.0, 1.0);
        for (const Finger& f : g.fingers) {
            inputs.push_back({f.id, f.from + (f.to - f.from) * float(t), g.start + t * g.seconds});
        }
        // No Moved is sent when the gesture first lands at its start time (t 0) or when it has no
        // length, so a tap is just Began then Ended.
        if (t > 0 && g.seconds > 0) touches.handleTouches(TouchPhase::Moved, inputs);
        if (t >= 1.0) {
            touches.handleTouches(TouchPhase::Ended, inputs);
            it = gestures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TouchInjector::cancelAll() {
    std::vector<TouchDispatcher::TouchInput> inputs;
    for (const Gesture& g : gestures_) {
        if (!g.down) continue;
        // Fingers not yet down get no Cancelled, since the dispatcher never saw them begin.
        for (const Finger& f : g.fingers) inputs.push_back({f.id, f.to, {}});
    }
    if (!inputs.empty()) TouchDispatcher::get().handleTouches(TouchPhase::Cancelled, inputs);
    gestures_.clear();
}

}  // namespace boutique
