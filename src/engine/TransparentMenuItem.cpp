#include "engine/TransparentMenuItem.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace boutique {

std::shared_ptr<TransparentMenuItem> TransparentMenuItem::itemFromNormalImage(
    const std::string& normal, const std::string& selected, const std::string& disabled,
    Callback callback) {
    auto item = std::make_shared<TransparentMenuItem>();
    item->initFromNormalImageSelectedImageDisabledImageTargetSelector(normal, selected, disabled,
                                                                      std::move(callback));
    return item;
}

bool TransparentMenuItem::isPointInRect(Point worldPoint) const {
    Point local = convertToNodeSpace(worldPoint);
    if (!Rect(Point(), getContentSize()).containsPoint(local)) return false;
    return !isTransparentWithSpritePointInNodeSpace(getNormalImage().get(), local);
}

bool TransparentMenuItem::isTransparentWithSpritePointInNodeSpace(const Sprite* sprite,
                                                                  Point point) const {
    return isTransparentAt(*this, sprite, point);
}

bool TransparentMenuItem::isTransparentAt(const Node& owner, const Sprite* sprite, Point point) {
    if (!sprite) return true;
    return isTransparentInSprite(*sprite,
                                 sprite->convertToNodeSpace(owner.convertToWorldSpace(point)));
}

bool TransparentMenuItem::isTransparentInSprite(const Sprite& sprite, Point inSprite) {
    if (!sprite.getTexture() || sprite.getOpacity() == 0) return true;
    Point q = inSprite - sprite.getOffsetPosition();
    const Rect& rect = sprite.getTextureRect();
    float w = rect.size.width;
    float h = rect.size.height;
    if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) return true;
    if (sprite.isFlipX()) q.x = w - q.x;
    if (sprite.isFlipY()) q.y = h - q.y;
    // Texture rows run from the top; a turned frame lies with its width down the sheet.
    float px = 0;
    float py = 0;
    if (sprite.isTextureRectRotated()) {
        px = rect.origin.x + q.y;
        py = rect.origin.y + q.x;
    } else {
        px = rect.origin.x + q.x;
        py = rect.origin.y + (h - q.y);
    }
    float scale = Director::get().getContentScaleFactor();
    int x = int(std::floor(px * scale));
    int y = int(std::floor(py * scale));
    // The top edge of a picture falls just past its last row.
    const Texture& texture = *sprite.getTexture();
    if (y >= texture.getPixelsHigh()) y = texture.getPixelsHigh() - 1;
    return texture.pixelAt(x, y).a == 0;
}

}  // namespace boutique
