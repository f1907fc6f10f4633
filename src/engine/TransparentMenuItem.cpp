/*
 * Decides whether a point falls on something a player can see. isPointInRect checks the item's
 * content box, then the alpha of its normal picture. isTransparentAt carries a point from an owner
 * node's space through world space into the sprite's space. isTransparentInSprite then turns that
 * point into one texture pixel, undoing the frame offset, flips and rotation and applying the
 * content scale, and reads that pixel's alpha. drawsAt applies these tests to a whole node tree.
 */
#include "engine/TransparentMenuItem.h"

#include <cmath>
#include <vector>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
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
    // With no sprite there is nothing to see, so the point counts as transparent and nothing is
    // hit.
    if (!sprite) return true;
    return isTransparentInSprite(*sprite,
                                 sprite->convertToNodeSpace(owner.convertToWorldSpace(point)));
}

bool TransparentMenuItem::isTransparentInSprite(const Sprite& sprite, Point inSprite) {
    // With no texture, or with opacity zero, nothing is drawn however opaque the pixels are.
    if (!sprite.getTexture() || sprite.getOpacity() == 0) return true;
    // The offset is where the frame's rectangle sits inside the sprite's box, so q is measured
    // from the frame's corner.
    Point q = inSprite - sprite.getOffsetPosition();
    const Rect& rect = sprite.getTextureRect();
    float w = rect.size.width;
    float h = rect.size.height;
    // Points in the trimmed margin or past the frame are transparent; the far edges (q.x == w, q.y
    // == h) already count as outside.
    if (q.x < 0 || q.y < 0 || q.x >= w || q.y >= h) return true;
    // A flip mirrors the point inside the frame: with w = 10, q.x = 2 becomes 8.
    if (sprite.isFlipX()) q.x = w - q.x;
    if (sprite.isFlipY()) q.y = h - q.y;
    // Texture rows run from the top; a turned frame lies with its width down the sheet.
    float px = 0;
    float py = 0;
    // Worked case, not rotated: with h = 20 and q.y = 5, py is origin.y + 15, because point y runs
    // up and texture rows run down.
    if (sprite.isTextureRectRotated()) {
        px = rect.origin.x + q.y;
        py = rect.origin.y + q.x;
    } else {
        px = rect.origin.x + q.x;
        py = rect.origin.y + (h - q.y);
    }
    // Frame rectangles are in points and the texture in pixels: with scale 2, px = 10.3 gives x =
    // floor(20.6) = 20.
    float scale = Director::get().getContentScaleFactor();
    int x = int(std::floor(px * scale));
    int y = int(std::floor(py * scale));
    // The top edge of a picture falls just past its last row.
    const Texture& texture = *sprite.getTexture();
    // With q.y = 0 and no rotation, py is origin.y + h, one row past a frame that ends at the
    // sheet's bottom, so y is pulled back onto the last row.
    if (y >= texture.getPixelsHigh()) y = texture.getPixelsHigh() - 1;
    // Only a pixel whose alpha is exactly zero is see-through; any faint alpha counts as a hit.
    return texture.pixelAt(x, y).a == 0;
}

namespace {

// Whether the part of its picture a progress timer shows holds a point of its own space: the
// triangles its drawing fills, over the picture's quad as a unit square.
bool timerShows(const ProgressTimer& timer, Point local) {
    const Sprite& sprite = *timer.getSprite();
    const Rect& rect = sprite.getTextureRect();
    // A frame with no width or height shows nothing, and the check also keeps the division below
    // from using zero.
    if (rect.size.width <= 0 || rect.size.height <= 0) return false;
    const Point offset = sprite.getOffsetPosition();
    // The point is scaled into the quad's unit square: a width of 50 with 25 points past the
    // offset gives p.x = 0.5.
    const Point p((local.x - offset.x) / rect.size.width, (local.y - offset.y) / rect.size.height);
    const std::vector<Point> shape = timer.shownPolygon();
    // Fewer than three corners enclose no area.
    if (shape.size() < 3) return false;
    auto inTriangle = [&](Point a, Point b, Point c) {
        auto side = [&](Point u, Point v) {
            return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
        };
        // The point lies inside when all three edge tests share a sign, so either winding is
        // accepted and a point on an edge counts as inside.
        const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
        return (ab >= 0 && bc >= 0 && ca >= 0) || (ab <= 0 && bc <= 0 && ca <= 0);
    };
    const bool radial = timer.getType() == ProgressTimer::Type::RadialCW ||
                        timer.getType() == ProgressTimer::Type::RadialCCW;
    // Bar timers give a quad as four corners, split into the triangles (0,1,2) and (2,1,3).
    if (!radial)
        return inTriangle(shape[0], shape[1], shape[2]) || inTriangle(shape[2], shape[1], shape[3]);
    // Radial timers give a fan around shape[0], and each neighbouring pair of corners closes one
    // triangle.
    for (std::size_t i = 1; i + 1 < shape.size(); ++i) {
        if (inTriangle(shape[0], shape[i], shape[i + 1])) return true;
    }
    return false;
}

}  // namespace

bool TransparentMenuItem::drawsAt(const Node& node, Point worldPoint) {
    // A hidden node ends the walk for its whole subtree.
    if (!node.isVisible()) return false;
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        // Passing the sprite as its own owner sends the point to world space and back, so the
        // pixel test sees the same point.
        if (!isTransparentAt(*sprite, sprite, sprite->convertToNodeSpace(worldPoint))) return true;
    } else if (const auto* label = dynamic_cast<const BitmapFontLabel*>(&node)) {
        const Point at = label->convertToNodeSpace(worldPoint);
        // A label with opacity zero draws nothing itself, but its children are still checked
        // below.
        if (label->getOpacity() > 0) {
            for (const auto& glyph : label->glyphs()) {
                if (glyph.rect.containsPoint(at)) return true;
            }
        }
    } else if (const auto* layer = dynamic_cast<const LayerColor*>(&node)) {
        // A colour layer fills its whole content rectangle, so only opacity and the box decide.
        if (layer->getOpacity() > 0 && Rect(Point(), layer->getContentSize())
                                           .containsPoint(layer->convertToNodeSpace(worldPoint)))
            return true;
    } else if (const auto* timer = dynamic_cast<const ProgressTimer*>(&node)) {
        // The timer draws its picture as that picture would lie in the timer's own space.
        const Point local = timer->convertToNodeSpace(worldPoint);
        // A timer with no picture draws nothing itself, but its children are still tried.
        const Sprite* picture = timer->getSprite().get();
        if (picture && timerShows(*timer, local) && !isTransparentAt(*picture, picture, local))
            return true;
    }
    // Children are checked whether or not the node itself drew, and the first hit ends the search.
    for (const auto& child : node.getChildren()) {
        if (drawsAt(*child, worldPoint)) return true;
    }
    return false;
}

}  // namespace boutique
