#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/TouchEvent.h"

namespace boutique {

struct TouchDispatcher::Handler {
    std::weak_ptr<TargetedTouchDelegate> targeted;
    std::weak_ptr<StandardTouchDelegate> standard;
    const void* identity = nullptr;
    int priority = 0;
    bool swallows = false;
    bool removed = false;
    std::vector<Touch*> claimed;
};

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher& TouchDispatcher::get() {
    return Director::get().getTouchDispatcher();
}

void TouchDispatcher::insertHandler(std::vector<std::unique_ptr<Handler>>& list,
                                    std::unique_ptr<Handler> handler) {
    // Before every handler of the same priority: the newest of equals is asked first.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& h) {
        return !h->removed && h->priority >= handler->priority;
    });
    list.insert(pos, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(std::shared_ptr<TargetedTouchDelegate> delegate,
                                          int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (isTargetedDelegate(delegate.get())) {
        std::fprintf(stderr, "TouchDispatcher: delegate already added to touch dispatcher\n");
        return;
    }
    auto handler = std::make_unique<Handler>();
    handler->identity = delegate.get();
    handler->targeted = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    if (locked_) {
        toAdd_.push_back(std::move(handler));
        return;
    }
    insertHandler(targeted_, std::move(handler));
}

void TouchDispatcher::addStandardDelegate(std::shared_ptr<StandardTouchDelegate> delegate,
                                          int priority) {
    if (!delegate) return;
    if (isStandardDelegate(delegate.get())) {
        std::fprintf(stderr, "TouchDispatcher: delegate already added to touch dispatcher\n");
        return;
    }
    auto handler = std::make_unique<Handler>();
    handler->identity = delegate.get();
    handler->standard = delegate;
    handler->priority = priority;
    if (locked_) {
        toAdd_.push_back(std::move(handler));
        return;
    }
    insertHandler(standard_, std::move(handler));
}

namespace {
template <class List>
void markRemoved(List& list, const void* identity) {
    for (auto& h : list) {
        if (h->identity == identity) h->removed = true;
    }
}
}  // namespace

void TouchDispatcher::removeDelegate(const TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    markRemoved(targeted_, delegate);
    std::erase_if(toAdd_,
                  [&](const auto& h) { return h->identity == delegate && !h->targeted.expired(); });
    if (!locked_) applyPending();
}

void TouchDispatcher::removeDelegate(const StandardTouchDelegate* delegate) {
    if (!delegate) return;
    markRemoved(standard_, delegate);
    std::erase_if(toAdd_,
                  [&](const auto& h) { return h->identity == delegate && !h->standard.expired(); });
    if (!locked_) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : targeted_) h->removed = true;
    for (auto& h : standard_) h->removed = true;
    toAdd_.clear();
    if (locked_) {
        quitAll_ = true;
        return;
    }
    applyPending();
}

namespace {
template <class List>
bool contains(const List& list, const void* identity) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& h) { return !h->removed && h->identity == identity; });
}
}  // namespace

bool TouchDispatcher::isTargetedDelegate(const TargetedTouchDelegate* delegate) const {
    if (contains(targeted_, delegate)) return true;
    return std::any_of(toAdd_.begin(), toAdd_.end(), [&](const auto& h) {
        return h->identity == delegate && !h->targeted.expired();
    });
}

bool TouchDispatcher::isStandardDelegate(const StandardTouchDelegate* delegate) const {
    if (contains(standard_, delegate)) return true;
    return std::any_of(toAdd_.begin(), toAdd_.end(), [&](const auto& h) {
        return h->identity == delegate && !h->standard.expired();
    });
}

std::size_t TouchDispatcher::targetedDelegateCount() const {
    return static_cast<std::size_t>(std::count_if(targeted_.begin(), targeted_.end(),
                                                  [](const auto& h) { return !h->removed; }));
}

std::size_t TouchDispatcher::standardDelegateCount() const {
    return static_cast<std::size_t>(std::count_if(standard_.begin(), standard_.end(),
                                                  [](const auto& h) { return !h->removed; }));
}

void TouchDispatcher::setPriority(int priority, const TargetedTouchDelegate* delegate) {
    for (auto& h : targeted_) {
        if (h->removed || h->identity != delegate) continue;
        auto moved = std::make_unique<Handler>(*h);
        moved->priority = priority;
        h->removed = true;
        if (locked_) {
            toAdd_.push_back(std::move(moved));
        } else {
            applyPending();
            insertHandler(targeted_, std::move(moved));
        }
        return;
    }
}

void TouchDispatcher::setPriority(int priority, const StandardTouchDelegate* delegate) {
    for (auto& h : standard_) {
        if (h->removed || h->identity != delegate) continue;
        auto moved = std::make_unique<Handler>(*h);
        moved->priority = priority;
        h->removed = true;
        if (locked_) {
            toAdd_.push_back(std::move(moved));
        } else {
            applyPending();
            insertHandler(standard_, std::move(moved));
        }
        return;
    }
}

void TouchDispatcher::applyPending() {
    auto dead = [](const auto& h) {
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
        auto& list = h->targeted.expired() ? standard_ : targeted_;
        insertHandler(list, std::move(h));
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    if (!dispatchEvents_ || touches.empty()) return;
    if (locked_) {
        std::fprintf(stderr, "TouchDispatcher: touches handed out while handing out touches\n");
        return;
    }
    locked_ = true;
    TouchSet all;
    for (auto& [id, touch] : active_) all.push_back(touch);
    if (all.empty()) all = touches;
    TouchEvent event(all);
    TouchSet left = touches;

    for (const auto& touch : touches) {
        for (std::size_t i = 0; i < targeted_.size(); ++i) {
            Handler* h = targeted_[i].get();
            if (h->removed) continue;
            auto delegate = h->targeted.lock();
            if (!delegate) continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = delegate->ccTouchBeganWithEvent(touch.get(), &event);
                if (claimed && !h->removed) h->claimed.push_back(touch.get());
            } else {
                auto it = std::find(h->claimed.begin(), h->claimed.end(), touch.get());
                if (it != h->claimed.end()) {
                    claimed = true;
                    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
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
    applyPending();
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<TouchInput>& inputs) {
    TouchSet touches;
    for (const auto& input : inputs) {
        auto it = active_.find(input.id);
        if (phase == TouchPhase::Began) {
            if (it != active_.end()) {
                std::fprintf(stderr, "TouchDispatcher: finger %d began twice; ignored\n", input.id);
                continue;
            }
            auto touch = std::make_shared<Touch>(input.id, input.locationInView);
            active_[input.id] = touch;
            touches.push_back(touch);
        } else {
            if (it == active_.end()) continue;  // a finger we never saw begin
            if (it->second->getLocationInView() != input.locationInView) {
                it->second->moveTo(input.locationInView);
            }
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    dispatch(phase, touches);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const auto& touch : touches) active_.erase(touch->getID());
    }
}

void TouchDispatcher::touchBegan(int id, Point locationInView) {
    handleTouches(TouchPhase::Began, {{id, locationInView}});
}

void TouchDispatcher::touchMoved(int id, Point locationInView) {
    handleTouches(TouchPhase::Moved, {{id, locationInView}});
}

void TouchDispatcher::touchEnded(int id, Point locationInView) {
    handleTouches(TouchPhase::Ended, {{id, locationInView}});
}

void TouchDispatcher::touchCancelled(int id, Point locationInView) {
    handleTouches(TouchPhase::Cancelled, {{id, locationInView}});
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<TouchInput> inputs;
    for (auto& [id, touch] : active_) inputs.push_back({id, touch->getLocationInView()});
    if (!inputs.empty()) handleTouches(TouchPhase::Cancelled, inputs);
}

}  // namespace boutique
