/*
 * Makes a menu layer a swallowing targeted touch handler at its own touch depth, one that claims
 * every touch that begins.
 */
#include "game/kit/ui/MenuLayer.h"

#include "engine/TouchDispatcher.h"
#include "foundation/Log.h"

namespace boutique {

MenuLayer::MenuLayer() = default;

void MenuLayer::registerWithTouchDispatcher() {
    // No delegate can be made without a shared owner. In that case the layer only logs and never
    // registers, so it takes no touches.
    auto delegate = asTargetedDelegate();
    if (!delegate) {
        log("MenuLayer: a layer must be held by a shared_ptr to take touches");
        return;
    }
    TouchDispatcher::get().addTargetedDelegate(delegate, touchDepthPriority(), true);
}

bool MenuLayer::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    return true;
}

}  // namespace boutique
