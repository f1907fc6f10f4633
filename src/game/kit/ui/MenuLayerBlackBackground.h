#pragma once
// A modal layer that dims the whole window behind its content with a black backdrop.

#include <memory>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class Sprite;

class MenuLayerBlackBackground : public MenuLayer {
public:
    static constexpr std::uint8_t kBackdropOpacity = 140;
    static constexpr int kBackdropZ = -5;

    MenuLayerBlackBackground();
    static std::shared_ptr<MenuLayerBlackBackground> create() {
        return std::make_shared<MenuLayerBlackBackground>();
    }

    const std::shared_ptr<Sprite>& getBackdrop() const { return backdrop_; }

    // A texture-less black sprite over the window as it is now, at z -5. Pop-ups make the
    // same one.
    static std::shared_ptr<Sprite> makeBackdrop();

private:
    std::shared_ptr<Sprite> backdrop_;
};

}  // namespace boutique
