#pragma once
// An image menu item that a touch hits only on the visible pixels of its normal picture,
// for pictures with see-through corners that overlap their neighbours. The picture's alpha
// is read from the texture's pixels, which stay on the CPU.

#include <memory>
#include <string>

#include "engine/ImageMenuItem.h"

namespace boutique {

class Sprite;

class TransparentMenuItem : public ImageMenuItem {
public:
    TransparentMenuItem() = default;
    static std::shared_ptr<TransparentMenuItem> itemFromNormalImage(
        const std::string& normal, const std::string& selected = {},
        const std::string& disabled = {}, Callback callback = {});

    // The content rectangle, and a visible pixel of the normal picture there.
    bool isPointInRect(Point worldPoint) const override;
    // Whether the sprite shows nothing at the point (in this item's space): outside its
    // picture, on a fully transparent pixel, or faded out entirely.
    bool isTransparentWithSpritePointInNodeSpace(const Sprite* sprite, Point point) const;
    // The same test for a point in the space of any node `owner`.
    static bool isTransparentAt(const Node& owner, const Sprite* sprite, Point point);
    // The same test for a point in the sprite's own space (for a caller that looks at many
    // points through one transform).
    static bool isTransparentInSprite(const Sprite& sprite, Point inSprite);
};

}  // namespace boutique
