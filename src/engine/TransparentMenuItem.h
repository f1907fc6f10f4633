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
    // Whether `node` or anything it holds draws at a point of the screen (world points): a
    // sprite on a pixel of its picture that is not wholly see-through, a progress timer on
    // such a pixel of the part it shows, a bitmap-font label in the box of one of its
    // letters, a colour layer anywhere on its rectangle. A hidden node draws nothing, nor
    // does anything it holds; a faded-out one draws nothing itself.
    static bool drawsAt(const Node& node, Point worldPoint);
    // isTransparentAt for a point in the sprite's own space (for a caller that looks at many
    // points through one transform).
    static bool isTransparentInSprite(const Sprite& sprite, Point inSprite);
};

}  // namespace boutique
