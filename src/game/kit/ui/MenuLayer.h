#pragma once
// The base of every full-screen menu and pop-up: once a kind turns its touches on, the layer
// claims every touch that begins while it is on the stage, so nothing below it reacts. Its
// own menus still work: they register after it at the same touch depth and are asked first.

#include <memory>

#include "engine/Layer.h"

namespace boutique {

class MenuLayer : public Layer {
public:
    MenuLayer();
    static std::shared_ptr<MenuLayer> create() { return std::make_shared<MenuLayer>(); }

    // A targeted handler at the touch depth that swallows what it claims.
    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    // A kind that claims touches in a part of the window only answers no.
    bool takesEveryTouch() const override { return true; }
};

}  // namespace boutique
