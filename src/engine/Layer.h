#pragma once
// A window-sized node that can take touches. With touches on, it registers with the touch
// dispatcher while it is on the stage: as a standard handler at the touch depth (minus the
// summed vertex z of it and its ancestors, truncated), unless a kind registers otherwise.

#include <memory>

#include "engine/Node.h"
#include "engine/StandardTouchDelegate.h"
#include "engine/TargetedTouchDelegate.h"

namespace boutique {

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    Layer();
    ~Layer() override;
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    bool getIsTouchEnabled() const { return isTouchEnabled_; }
    void setIsTouchEnabled(bool enabled);

    // Registers this layer with the touch dispatcher; kinds override it to register as a
    // targeted handler or at another priority.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();
    // The touch-depth priority: minus getAbsoluteZ, truncated toward zero.
    int touchDepthPriority() const;

    void onEnter() override;
    void onExit() override;

    // A targeted layer claims nothing unless its kind says otherwise.
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;

protected:
    // For registering: this layer as either kind of handler, sharing its ownership.
    std::shared_ptr<TargetedTouchDelegate> asTargetedDelegate();
    std::shared_ptr<StandardTouchDelegate> asStandardDelegate();

private:
    bool isTouchEnabled_ = false;
};

}  // namespace boutique
