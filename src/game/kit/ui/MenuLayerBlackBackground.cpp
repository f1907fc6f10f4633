/*
 * Builds the black backdrop once, at construction, and adds it as a child at z -5, behind the
 * layer's content.
 */
#include "game/kit/ui/MenuLayerBlackBackground.h"

#include "engine/Director.h"
#include "engine/Sprite.h"

namespace boutique {

MenuLayerBlackBackground::MenuLayerBlackBackground() : backdrop_(makeBackdrop()) {
    addChild(backdrop_, kBackdropZ);
}

std::shared_ptr<Sprite> MenuLayerBlackBackground::makeBackdrop() {
    // The texture rect takes the window size at the moment of the call. Anchored at the lower-left
    // corner, it covers the window as it was then.
    Size win = Director::get().getWinSize();
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, win.width, win.height));
    sprite->setPosition(0, 0);
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setColor(Color3B{0, 0, 0});
    sprite->setOpacity(kBackdropOpacity);
    return sprite;
}

}  // namespace boutique
