#include "game/kit/ui/MenuLayer.h"

#include <cstdio>

#include "engine/TouchDispatcher.h"

namespace boutique {

MenuLayer::MenuLayer() = default;

void MenuLayer::registerWithTouchDispatcher() {
    auto delegate = asTargetedDelegate();
    if (!delegate) {
        std::fprintf(stderr, "MenuLayer: a layer must be held by a shared_ptr to take touches\n");
        return;
    }
    TouchDispatcher::get().addTargetedDelegate(delegate, touchDepthPriority(), true);
}

bool MenuLayer::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    return true;
}

}  // namespace boutique
