/*
 * Routes finger input to registered handlers. handleTouches keeps one Touch per finger id in
 * active_ and updates it; dispatch then offers each touch to the targeted handlers in list order,
 * and the touches no one swallowed go to the standard handlers. Handlers sit in two lists sorted
 * by priority and are found by their delegate's address, while the delegate itself is held weakly.
 * While dispatch runs, locked_ is set: removals only mark handlers, and additions and priority
 * changes wait in toAdd_ until applyPending runs after the event. Wheel handlers use a separate
 * list with no deferral.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/TouchEvent.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

// One registration. Exactly one of the two weak pointers is set, and identity keeps the delegate's
// address so the handler can still be found after the delegate is gone.
struct TouchDispatcher::Handler {
    std::weak_ptr<TargetedTouchDelegate> targeted;
    std::weak_ptr<StandardTouchDelegate> standard;
    const void* identity = nullptr;
    int priority = 0;
    bool swallows = false;
    // Marked instead of erased, so that dispatch, which walks the lists by index, never has them
    // shift under it; applyPending does the erasing.
    bool removed = false;
    // Touches this targeted handler claimed at Began. Later phases of a touch go only to handlers
    // that hold it, and Ended or Cancelled release it.
    std::vector<Touch*> claimed;
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher& TouchDispatcher::get() {
    return Director::get().getTouchDispatcher();
}

// Keeps each list in ascending priority, ignoring marked entries when choosing the spot. Example:
// with live priorities -1, 0, 0, 5, a new 0 lands at index 1, ahead of both existing 0s.
void TouchDispatcher::insertHandler(std::vector<std::unique_ptr<Handler>>& list,
                                    std::unique_ptr<Handler> handler) {
    // Before every handler of the same priority: the newest of equals is asked first.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& h) {
        return !h->removed && h->priority >= handler->priority;
    });
    // Except that an open modal layer takes every touch: a node it is drawn over (a shop's
    // cards built again under an open pop-up) goes after the last such layer among its
    // equals. The layer's own menus, registered after it, still come first.
    const auto delegate = handler->targeted.lock();
    const Node* node = delegate ? delegate->touchNode() : nullptr;
    // The walk stops at the first different priority, so a modal layer at another priority never
    // moves the new handler; a handler without a touch node skips the walk.
    for (auto it = pos; node && it != list.end(); ++it) {
        if ((*it)->removed) continue;
        if ((*it)->priority != handler->priority) break;
        const auto other = (*it)->targeted.lock();
        if (!other || !other->takesEveryTouch()) continue;
        const Node* modal = other->touchNode();
        if (modal && !modal->isAncestorOf(node) && modal->isDrawnOver(*node)) pos = it + 1;
    }
    list.insert(pos, std::move(handler));
}

namespace {
// Whether a handler serves a delegate of the kind named; one whose delegate is gone serves none.
template <class Handler>
bool isOfKind(const Handler& h, bool targeted) {
    return targeted ? !h->targeted.expired() : !h->standard.expired();
}
}  // namespace

void TouchDispatcher::addHandler(std::unique_ptr<Handler> handler, bool targeted) {
    // Duplicates are checked against live and pending entries of the same kind. A handler that is
    // only marked removed does not count, so re-adding it within one event is accepted.
    if (hasHandler(handler->identity, targeted)) {
        log("TouchDispatcher: delegate already added to touch dispatcher");
        return;
    }
    // Inserting now would shift the list that dispatch is walking by index, so the handler waits
    // for applyPending after the event.
    if (locked_) {
        toAdd_.push_back(std::move(handler));
        return;
    }
    insertHandler(targeted ? targeted_ : standard_, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(std::shared_ptr<TargetedTouchDelegate> delegate,
                                          int priority, bool swallowsTouches) {
    if (!delegate) return;
    auto handler = std::make_unique<Handler>();
    handler->identity = delegate.get();
    handler->targeted = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    addHandler(std::move(handler), true);
}

void TouchDispatcher::addStandardDelegate(std::shared_ptr<StandardTouchDelegate> delegate,
                                          int priority) {
    if (!delegate) return;
    auto handler = std::make_unique<Handler>();
    handler->identity = delegate.get();
    handler->standard = delegate;
    handler->priority = priority;
    addHandler(std::move(handler), false);
}

void TouchDispatcher::removeHandler(const void* identity, bool targeted) {
    if (!identity) return;
    // Marking takes effect at once because dispatch skips marked handlers. A pending add of the
    // same delegate and kind is dropped as well, so it never appears.
    for (auto& h : targeted ? targeted_ : standard_) {
        if (h->identity == identity) h->removed = true;
    }
    std::erase_if(toAdd_,
                  [&](const auto& h) { return h->identity == identity && isOfKind(h, targeted); });
    if (!locked_) applyPending();
}

void TouchDispatcher::removeDelegate(const TargetedTouchDelegate* delegate) {
    removeHandler(delegate, true);
}

void TouchDispatcher::removeDelegate(const StandardTouchDelegate* delegate) {
    removeHandler(delegate, false);
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : targeted_) h->removed = true;
    for (auto& h : standard_) h->removed = true;
    toAdd_.clear();
    wheel_.clear();
    // Inside dispatch the lists are only marked. quitAll_ makes applyPending empty both lists
    // before it inserts pending adds, so a handler added later in the same event is still
    // registered.
    if (locked_) {
        quitAll_ = true;
        return;
    }
    applyPending();
}

bool TouchDispatcher::hasHandler(const void* identity, bool targeted) const {
    const auto& list = targeted ? targeted_ : standard_;
    auto live = [&](const auto& h) { return !h->removed && h->identity == identity; };
    auto pending = [&](const auto& h) { return h->identity == identity && isOfKind(h, targeted); };
    return std::any_of(list.begin(), list.end(), live) ||
           std::any_of(toAdd_.begin(), toAdd_.end(), pending);
}

bool TouchDispatcher::isTargetedDelegate(const TargetedTouchDelegate* delegate) const {
    return hasHandler(delegate, true);
}

bool TouchDispatcher::isStandardDelegate(const StandardTouchDelegate* delegate) const {
    return hasHandler(delegate, false);
}

namespace {
template <class List>
std::size_t liveCount(const List& list) {
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& h) { return !h->removed; }));
}
}  // namespace

std::size_t TouchDispatcher::targetedDelegateCount() const {
    return liveCount(targeted_);
}

std::size_t TouchDispatcher::standardDelegateCount() const {
    return liveCount(standard_);
}

void TouchDispatcher::changePriority(int priority, const void* identity, bool targeted) {
    auto& list = targeted ? targeted_ : standard_;
    for (auto& h : list) {
        // Only the first live match is moved; an unknown delegate changes nothing.
        if (h->removed || h->identity != identity) continue;
        // The copy keeps swallows and claimed, so a touch the handler already holds keeps reaching
        // it at the new priority.
        auto moved = std::make_unique<Handler>(*h);
        moved->priority = priority;
        h->removed = true;
        if (locked_) {
            toAdd_.push_back(std::move(moved));
        } else {
            // Flushing first erases the marked original, along with anything else pending, before
            // the copy is placed.
            applyPending();
            insertHandler(list, std::move(moved));
        }
        return;
    }
}

void TouchDispatcher::setPriority(int priority, const TargetedTouchDelegate* delegate) {
    changePriority(priority, delegate, true);
}

void TouchDispatcher::setPriority(int priority, const StandardTouchDelegate* delegate) {
    changePriority(priority, delegate, false);
}

void TouchDispatcher::applyPending() {
    auto dead = [](const auto& h) {
        // A handler whose weak delegate has expired is dead too, so delegates destroyed without
        // being removed are swept here.
        return h->removed || (h->targeted.expired() && h->standard.expired());
    };
    std::erase_if(targeted_, dead);
    std::erase_if(standard_, dead);
    if (quitAll_) {
        targeted_.clear();
        standard_.clear();
        quitAll_ = false;
    }
    auto pending = std::move(toAdd_);
    toAdd_.clear();
    for (auto& h : pending) {
        if (dead(h)) continue;
        // A targeted handler never has its standard pointer set, so a live targeted pointer
        // selects the targeted list.
        auto& list = h->targeted.expired() ? standard_ : targeted_;
        insertHandler(list, std::move(h));
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    // A call from inside a handler's callback is logged, and its touches are not handed out.
    if (!dispatchEvents_ || touches.empty()) return;
    if (locked_) {
        log("TouchDispatcher: touches handed out while handing out touches");
        return;
    }
    locked_ = true;
    TouchSet all;
    // The event lists every finger that is down, including fingers not in this phase. When no
    // fingers are tracked, as in a direct call, it lists only the given touches.
    for (auto& [id, touch] : active_) all.push_back(touch);
    if (all.empty()) all = touches;
    TouchEvent event(all);
    TouchSet left = touches;

    for (const auto& touch : touches) {
        // Each touch goes down the whole targeted list in order. Indexing relies on the list not
        // growing during dispatch, which the deferral in addHandler and changePriority keeps.
        for (std::size_t i = 0; i < targeted_.size(); ++i) {
            Handler* h = targeted_[i].get();
            if (h->removed) continue;
            auto delegate = h->targeted.lock();
            if (!delegate) continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = delegate->ccTouchBeganWithEvent(touch.get(), &event);
                // A handler removed inside its own Began callback does not record the claim, but
                // the claim still counts for swallowing below.
                if (claimed && !h->removed) h->claimed.push_back(touch.get());
            } else {
                // After Began, only handlers that hold the touch hear of it; the others are passed
                // over.
                auto it = std::find(h->claimed.begin(), h->claimed.end(), touch.get());
                if (it != h->claimed.end()) {
                    claimed = true;
                    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                        // The claim is dropped before the call, so the handler no longer holds the
                        // touch while it reacts to the touch's end.
                        h->claimed.erase(it);
                    }
                    switch (phase) {
                        case TouchPhase::Moved:
                            delegate->ccTouchMovedWithEvent(touch.get(), &event);
                            break;
                        case TouchPhase::Ended:
                            delegate->ccTouchEndedWithEvent(touch.get(), &event);
                            break;
                        case TouchPhase::Cancelled:
                            delegate->ccTouchCancelledWithEvent(touch.get(), &event);
                            break;
                        case TouchPhase::Began:
                            break;
                    }
                }
            }
            // A claim by a non-swallowing handler leaves the touch to later handlers, which may
            // also claim it at Began. A swallowing claim ends the walk for this touch and hides
            // the touch from standard handlers.
            if (claimed && h->swallows) {
                std::erase(left, touch);
                break;
            }
        }
    }

    if (!left.empty()) {
        for (std::size_t i = 0; i < standard_.size(); ++i) {
            Handler* h = standard_[i].get();
            if (h->removed) continue;
            auto delegate = h->standard.lock();
            if (!delegate) continue;
            switch (phase) {
                case TouchPhase::Began:
                    delegate->ccTouchesBeganWithEvent(left, &event);
                    break;
                case TouchPhase::Moved:
                    delegate->ccTouchesMovedWithEvent(left, &event);
                    break;
                case TouchPhase::Ended:
                    delegate->ccTouchesEndedWithEvent(left, &event);
                    break;
                case TouchPhase::Cancelled:
                    delegate->ccTouchesCancelledWithEvent(left, &event);
                    break;
            }
        }
    }

    locked_ = false;
    // Deferred additions, priority moves and removals take effect only after the whole event has
    // been handed out.
    applyPending();
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<TouchInput>& inputs) {
    TouchSet touches;
    for (const auto& input : inputs) {
        const double timestamp = input.timestamp ? *input.timestamp : Clock::monotonic();
        auto it = active_.find(input.id);
        if (phase == TouchPhase::Began) {
            // A second Began for a finger that is still down is ignored, which keeps the first
            // Touch and its claims.
            if (it != active_.end()) {
                log(stringWithFormat("TouchDispatcher: finger %d began twice; ignored", input.id));
                continue;
            }
            auto touch = std::make_shared<Touch>(input.id, input.locationInView, timestamp);
            active_[input.id] = touch;
            touches.push_back(touch);
        } else {
            if (it == active_.end()) continue;  // a finger we never saw begin
            // Moving only on a real change keeps the previous location useful. A finger moved from
            // (10,10) to (12,10) that then ends at (12,10) still reports (10,10) as previous.
            if (it->second->getLocationInView() != input.locationInView) {
                it->second->moveTo(input.locationInView);
            }
            it->second->setTimestamp(timestamp);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    // A touch meets the scene as the next frame would show it.
    if (Director* director = Director::current()) director->layOutPending();
    dispatch(phase, touches);
    // Fingers are forgotten only after dispatch, so the event still lists the fingers that are
    // ending.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const auto& touch : touches) active_.erase(touch->getID());
    }
}

void TouchDispatcher::touchBegan(int id, Point locationInView, std::optional<double> timestamp) {
    handleTouches(TouchPhase::Began, {{id, locationInView, timestamp}});
}

void TouchDispatcher::touchMoved(int id, Point locationInView, std::optional<double> timestamp) {
    handleTouches(TouchPhase::Moved, {{id, locationInView, timestamp}});
}

void TouchDispatcher::touchEnded(int id, Point locationInView, std::optional<double> timestamp) {
    handleTouches(TouchPhase::Ended, {{id, locationInView, timestamp}});
}

void TouchDispatcher::touchCancelled(int id, Point locationInView,
                                     std::optional<double> timestamp) {
    handleTouches(TouchPhase::Cancelled, {{id, locationInView, timestamp}});
}

void TouchDispatcher::addWheelDelegate(std::shared_ptr<WheelDelegate> delegate, int priority) {
    // A null or already registered delegate is ignored. Wheel handlers are inserted at once, since
    // handleWheel walks a copy.
    if (!delegate || isWheelDelegate(delegate.get())) return;
    // Before every handler of the same priority, as with touches.
    auto pos = std::find_if(wheel_.begin(), wheel_.end(),
                            [&](const WheelHandler& h) { return h.priority >= priority; });
    wheel_.insert(pos, WheelHandler{delegate, delegate.get(), priority});
}

void TouchDispatcher::removeWheelDelegate(const WheelDelegate* delegate) {
    std::erase_if(wheel_, [&](const WheelHandler& h) { return h.identity == delegate; });
}

bool TouchDispatcher::isWheelDelegate(const WheelDelegate* delegate) const {
    return std::any_of(wheel_.begin(), wheel_.end(), [&](const WheelHandler& h) {
        return h.identity == delegate && !h.delegate.expired();
    });
}

bool TouchDispatcher::handleWheel(Point locationInView, float notches) {
    if (!dispatchEvents_ || notches == 0) return false;
    Point location = Director::get().convertToGL(locationInView);
    // A copy: a handler may add or remove handlers (a zoom that opens a menu).
    auto handlers = wheel_;
    for (const WheelHandler& h : handlers) {
        auto delegate = h.delegate.lock();
        // Re-checked against the live list, so a handler removed by an earlier one during this
        // turn is not asked.
        if (!delegate || !isWheelDelegate(h.identity)) continue;
        if (delegate->wheelScrolledAt(location, notches)) return true;
    }
    return false;
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<TouchInput> inputs;
    // Each finger is cancelled at its last location with no timestamp, so it is stamped with the
    // clock now. handleTouches forgets these fingers even while dispatch is off.
    for (auto& [id, touch] : active_) inputs.push_back({id, touch->getLocationInView(), {}});
    if (!inputs.empty()) handleTouches(TouchPhase::Cancelled, inputs);
}

}  // namespace boutique
