#pragma once
// Hands touches to the game. Targeted handlers are asked first, each touch on its own, by
// priority (lower first; among equal priorities the one registered last is asked first); a
// swallowing handler that claims a touch keeps it from everyone after it. Standard handlers
// then get the touches left, all of one event together. An open modal layer (a handler that
// takes every touch) keeps its place over what it is drawn over: a node under it that
// registers later at its priority is put after it, not first.
//
// The mouse wheel has handlers of its own (WheelDelegate), asked one after another in the
// same priority order until one takes the notch; touch handlers never see it.
//
// Handlers are held weakly. Adding a handler while touches are being handed out takes effect
// after that event; removing one takes effect at once.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/StandardTouchDelegate.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/Touch.h"
#include "engine/WheelDelegate.h"

namespace boutique {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // The Director's shared dispatcher.
    static TouchDispatcher& get();

    void addTargetedDelegate(std::shared_ptr<TargetedTouchDelegate> delegate, int priority,
                             bool swallowsTouches);
    void addStandardDelegate(std::shared_ptr<StandardTouchDelegate> delegate, int priority);
    void removeDelegate(const TargetedTouchDelegate* delegate);
    void removeDelegate(const StandardTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, const TargetedTouchDelegate* delegate);
    void setPriority(int priority, const StandardTouchDelegate* delegate);
    bool isTargetedDelegate(const TargetedTouchDelegate* delegate) const;
    bool isStandardDelegate(const StandardTouchDelegate* delegate) const;
    std::size_t targetedDelegateCount() const;
    std::size_t standardDelegateCount() const;

    // Off during scene transitions: touches are dropped.
    bool isDispatchEvents() const { return dispatchEvents_; }
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }

    // Input from the window or from tests: fingers by id, locations in view points (origin
    // top left). The dispatcher keeps one Touch per finger from its beginning to its end.
    // `timestamp`: when the finger was there (see Touch); none stamps it with the game's
    // monotonic clock as it is handed over.
    struct TouchInput {
        int id = 0;
        Point locationInView;
        std::optional<double> timestamp = std::nullopt;
    };
    void handleTouches(TouchPhase phase, const std::vector<TouchInput>& touches);
    void touchBegan(int id, Point locationInView, std::optional<double> timestamp = {});
    void touchMoved(int id, Point locationInView, std::optional<double> timestamp = {});
    void touchEnded(int id, Point locationInView, std::optional<double> timestamp = {});
    void touchCancelled(int id, Point locationInView, std::optional<double> timestamp = {});
    // Ends every finger still down with a cancel (the window lost focus).
    void cancelAllTouches();

    // The wheel turned `notches` with the pointer at a point of the view (origin top left).
    // True when a handler took it. Dropped, like touches, while events are off.
    void addWheelDelegate(std::shared_ptr<WheelDelegate> delegate, int priority);
    void removeWheelDelegate(const WheelDelegate* delegate);
    bool isWheelDelegate(const WheelDelegate* delegate) const;
    bool handleWheel(Point locationInView, float notches);

    // Hands out touches that already exist.
    void dispatch(TouchPhase phase, const TouchSet& touches);

private:
    struct Handler;
    void insertHandler(std::vector<std::unique_ptr<Handler>>& list,
                       std::unique_ptr<Handler> handler);
    void applyPending();
    // The two kinds of handler share their bookkeeping; `targeted` names the kind.
    void addHandler(std::unique_ptr<Handler> handler, bool targeted);
    void removeHandler(const void* identity, bool targeted);
    bool hasHandler(const void* identity, bool targeted) const;
    void changePriority(int priority, const void* identity, bool targeted);

    std::vector<std::unique_ptr<Handler>> targeted_;
    std::vector<std::unique_ptr<Handler>> standard_;
    std::vector<std::unique_ptr<Handler>> toAdd_;
    bool locked_ = false;
    bool quitAll_ = false;
    bool dispatchEvents_ = true;
    std::map<int, std::shared_ptr<Touch>> active_;
    struct WheelHandler {
        std::weak_ptr<WheelDelegate> delegate;
        const WheelDelegate* identity = nullptr;
        int priority = 0;
    };
    std::vector<WheelHandler> wheel_;
};

}  // namespace boutique
