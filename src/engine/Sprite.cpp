/*
 * Sprite keeps a texture rectangle in points and turns it into the four texture coordinates and
 * the draw offset it draws with. Changes of rectangle, flip or frame go through setTextureRect,
 * which stores the rectangle, stamps the frame, sets the content size and then recomputes
 * coordinates and offset. The colour and opacity setters keep quadColor_ in step with colour,
 * opacity and the premultiply switch. drawnBox reads the texture's pixels to find what is really
 * painted, recursing into visible sprite children, and draw emits one quad at offsetPosition_, or
 * two triangles when the texture repeats.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"

namespace boutique {

Sprite::Sprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
    // Builds quadColor_ from the default colour and the full opacity of 255.
    updateColor();
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    Rect rect;
    // A null texture leaves the rectangle empty, and draw returns at once for a zero size.
    if (texture) rect.size = texture->getContentSize();
    return createWithTexture(std::move(texture), rect);
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture, Rect rect) {
    auto sprite = std::make_shared<Sprite>();
    // The texture goes in first, because setTextureRect computes coordinates from the texture's
    // pixel size and skips that without a texture.
    sprite->setTexture(std::move(texture));
    sprite->setTextureRect(rect);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    auto sprite = std::make_shared<Sprite>();
    // A null frame gives a sprite with no texture and an empty rectangle.
    if (frame) sprite->setDisplayFrame(frame);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    auto sprite = createWithSpriteFrame(SpriteFrameCache::get().requiredSpriteFrame(name));
    if (sprite) sprite->pictureName_ = name;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithFile(const std::string& file) {
    auto texture = TextureCache::get().addImage(file);
    if (!texture) return nullptr;
    auto sprite = createWithTexture(std::move(texture));
    if (sprite) sprite->pictureName_ = file;
    return sprite;
}

void Sprite::stampFrame() {
    // One counter is shared by every sprite, and it is pre-incremented, so the first stamp is 1
    // and 0 means never set.
    static std::uint64_t lastStamp = 0;
    frameStamp_ = ++lastStamp;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    stampFrame();
}

void Sprite::setTextureRect(Rect rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(Rect rect, bool rotated, Size untrimmedSize) {
    // The rectangle and rotation are stored before the recomputations below, which read them.
    rect_ = rect;
    rectRotated_ = rotated;
    stampFrame();
    setContentSize(untrimmedSize);
    updateTextureCoords();
    updateOffset();
}

void Sprite::updateOffset() {
    Point relative = unflippedOffsetFromCenter_;
    if (flipX_) relative.x = -relative.x;
    if (flipY_) relative.y = -relative.y;
    // Centres the trimmed rectangle in the untrimmed content, then moves it by the flipped offset.
    // Example: content 100 x 80, rect 60 x 40, offset (5, -3) gives (25, 17).
    offsetPosition_ = Point(relative.x + (width() - rect_.size.width) / 2,
                            relative.y + (height() - rect_.size.height) / 2);
}

void Sprite::updateTextureCoords() {
    if (!texture_) return;
    float scale = Director::get().getContentScaleFactor();
    // Points times content scale give sheet pixels. Example: origin (10, 20), size (30, 40) at
    // scale 2 on a 256 x 128 texture gives left 20/256, right 80/256, top 40/128 and bottom
    // 120/128.
    Rect r(rect_.origin * scale, rect_.size * scale);
    float aw = float(texture_->getPixelsWide());
    float ah = float(texture_->getPixelsHigh());
    // A zero-sized texture keeps the previous coordinates instead of dividing by zero.
    if (aw <= 0 || ah <= 0) return;
    if (rectRotated_) {
        // The picture lies turned by 90 degrees in the sheet: its width runs down the sheet.
        float left = r.origin.x / aw;
        float right = left + r.size.height / aw;
        float top = r.origin.y / ah;
        float bottom = top + r.size.width / ah;
        // The picture's axes are turned in the sheet, so a horizontal flip swaps the sheet's
        // vertical bounds and a vertical flip swaps its horizontal ones.
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);
        uvs_[0] = Point(left, top);
        uvs_[1] = Point(left, bottom);
        uvs_[2] = Point(right, top);
        uvs_[3] = Point(right, bottom);
    } else {
        float left = r.origin.x / aw;
        float right = left + r.size.width / aw;
        float top = r.origin.y / ah;
        float bottom = top + r.size.height / ah;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        // V grows down the sheet, so the bottom corners take the larger v.
        uvs_[0] = Point(left, bottom);
        uvs_[1] = Point(right, bottom);
        uvs_[2] = Point(left, top);
        uvs_[3] = Point(right, top);
    }
}

void Sprite::setDisplayFrame(const std::shared_ptr<SpriteFrame>& frame) {
    if (!frame) return;
    // Nothing below lets go of a frame (a texture setter only takes a new texture), so the
    // caller's frame stays alive throughout.
    unflippedOffsetFromCenter_ = frame->getOffset();
    if (frame->getTexture() != texture_) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    // The offset and the original size are not compared; the texture is matched by pointer.
    return frame->getRect() == rect_ && frame->getTexture() == texture_ &&
           frame->isRotated() == rectRotated_;
}

std::shared_ptr<SpriteFrame> Sprite::displayedFrame() const {
    // The current content size stands as the frame's original size.
    return std::make_shared<SpriteFrame>(texture_, rect_, rectRotated_, unflippedOffsetFromCenter_,
                                         getContentSize());
}

void Sprite::setFrame(const std::string& frameName) {
    setDisplayFrame(SpriteFrameCache::get().requiredSpriteFrame(frameName));
    pictureName_ = frameName;
}

void Sprite::setFlipX(bool flip) {
    // An unchanged flip returns early, so the stamp and coordinates stay as they are.
    if (flipX_ == flip) return;
    flipX_ = flip;
    // Reapplies the same rectangle at the current content size, which mirrors the coordinates and
    // the offset and gives a new stamp.
    setTextureRect(rect_, rectRotated_, getContentSize());
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ == flip) return;
    flipY_ = flip;
    setTextureRect(rect_, rectRotated_, getContentSize());
}

void Sprite::setColor(Color3B color) {
    colorUnmodified_ = color;
    color_ = color;
    if (opacityModifyRGB_) {
        // Integer math. Example: 200 at opacity 128 gives 25600 / 255 = 100.
        color_.r = static_cast<std::uint8_t>(color.r * opacity_ / 255);
        color_.g = static_cast<std::uint8_t>(color.g * opacity_ / 255);
        color_.b = static_cast<std::uint8_t>(color.b * opacity_ / 255);
    }
    updateColor();
    // Node receives the unscaled colour.
    Node::setColor(color);
}

void Sprite::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    if (opacityModifyRGB_) {
        color_.r = static_cast<std::uint8_t>(colorUnmodified_.r * opacity / 255);
        color_.g = static_cast<std::uint8_t>(colorUnmodified_.g * opacity / 255);
        color_.b = static_cast<std::uint8_t>(colorUnmodified_.b * opacity / 255);
    }
    updateColor();
    Node::setOpacity(opacity);
}

void Sprite::setOpacityModifyRGB(bool modify) {
    if (opacityModifyRGB_ == modify) return;
    opacityModifyRGB_ = modify;
    // Starts again from the colour as set, so switching off restores it and switching on scales it
    // once, never twice.
    Color3B keep = colorUnmodified_;
    color_ = keep;
    if (modify) {
        color_.r = static_cast<std::uint8_t>(keep.r * opacity_ / 255);
        color_.g = static_cast<std::uint8_t>(keep.g * opacity_ / 255);
        color_.b = static_cast<std::uint8_t>(keep.b * opacity_ / 255);
    }
    updateColor();
}

void Sprite::updateColor() {
    quadColor_ = Color4B{color_.r, color_.g, color_.b, opacity_};
}

Rect Sprite::getFrameRect() const {
    // The offset is measured from the content's lower-left corner, so subtracting the anchor in
    // points makes it relative to the anchor.
    return Rect(offsetPosition_ - getAnchorPointInPoints(), rect_.size);
}

namespace {

// Below this alpha a pixel is haze (the soft edge of a shadow), not drawing.
constexpr std::uint8_t kDrawnAlpha = 32;

// Grows `box` (empty when its size is zero) to hold `more`.
void growDrawnBox(Rect& box, const Rect& more) {
    // A degenerate rectangle adds nothing, and an empty box is replaced instead of merged, so the
    // origin never enters the union.
    if (more.size.width <= 0 || more.size.height <= 0) return;
    if (box.size.width <= 0 || box.size.height <= 0) {
        box = more;
        return;
    }
    const float x0 = std::min(box.minX(), more.minX()), y0 = std::min(box.minY(), more.minY());
    const float x1 = std::max(box.maxX(), more.maxX()), y1 = std::max(box.maxY(), more.maxY());
    box = Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

Rect Sprite::drawnBox() const {
    Rect box;
    // At opacity 0 the sprite's own pixels count for nothing, but its children are still scanned.
    if (texture_ && opacity_ > 0) {
        // The frame's pixels on the sheet, each mapped back to where it is drawn (as the hit
        // test of a transparent button maps a point to its pixel, the other way round).
        const float scale = Director::get().getContentScaleFactor();
        const float w = rect_.size.width, h = rect_.size.height;
        // A turned frame spans its height across the sheet and its width down it.
        const float sheetW = rectRotated_ ? h : w, sheetH = rectRotated_ ? w : h;
        // Floor and ceil take in pixels only partly inside the rectangle at fractional edges.
        const int x0 = int(std::floor(rect_.origin.x * scale));
        const int y0 = int(std::floor(rect_.origin.y * scale));
        const int x1 = int(std::ceil((rect_.origin.x + sheetW) * scale));
        const int y1 = int(std::ceil((rect_.origin.y + sheetH) * scale));
        // The bounds start inverted, so if no pixel passes, the test below fails and the box stays
        // empty.
        float lowX = w, lowY = h, highX = 0, highY = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (texture_->pixelAt(x, y).a <= kDrawnAlpha) continue;
                // Back to points from the rectangle's corner in the sheet, one pixel being 1/scale
                // points wide.
                const float sx = float(x) / scale - rect_.origin.x;
                const float sy = float(y) / scale - rect_.origin.y;
                const float cell = 1 / scale;
                // The pixel's cell in the frame, origin at its lower left.
                float qx0 = rectRotated_ ? sy : sx;
                // Sheet rows grow downward and frame y grows upward, so y is mirrored. Example:
                // scale 2, h 10, sy 0 gives qy0 = 9.5, the topmost cell.
                float qy0 = rectRotated_ ? sx : h - sy - cell;
                if (flipX_) qx0 = w - qx0 - cell;
                if (flipY_) qy0 = h - qy0 - cell;
                lowX = std::min(lowX, qx0);
                lowY = std::min(lowY, qy0);
                highX = std::max(highX, qx0 + cell);
                highY = std::max(highY, qy0 + cell);
            }
        }
        if (highX > lowX && highY > lowY) {
            // Clipped to the frame, then moved by offsetPosition_ into the sprite's content space.
            box = Rect(offsetPosition_.x + std::max(lowX, 0.0f),
                       offsetPosition_.y + std::max(lowY, 0.0f),
                       std::min(highX, w) - std::max(lowX, 0.0f),
                       std::min(highY, h) - std::max(lowY, 0.0f));
        }
    }
    for (const auto& child : getChildren()) {
        auto sprite = std::dynamic_pointer_cast<Sprite>(child);
        // Non-sprite children are skipped along with anything below them.
        if (!sprite || !sprite->isVisible()) continue;
        const Rect inChild = sprite->drawnBox();
        if (inChild.size.width <= 0 || inChild.size.height <= 0) continue;
        // The child's box in this sprite's space: the box of its four corners there.
        float lowX = 0, lowY = 0, highX = 0, highY = 0;
        bool first = true;
        for (const Point corner :
             {Point(inChild.minX(), inChild.minY()), Point(inChild.maxX(), inChild.minY()),
              Point(inChild.minX(), inChild.maxY()), Point(inChild.maxX(), inChild.maxY())}) {
            // Going through world space carries the child's position, scale and rotation, so a
            // turned child gives the box around its turned corners.
            const Point p = convertToNodeSpace(sprite->convertToWorldSpace(corner));
            lowX = first ? p.x : std::min(lowX, p.x);
            lowY = first ? p.y : std::min(lowY, p.y);
            highX = first ? p.x : std::max(highX, p.x);
            highY = first ? p.y : std::max(highY, p.y);
            first = false;
        }
        growDrawnBox(box, Rect(lowX, lowY, highX - lowX, highY - lowY));
    }
    return box;
}

std::shared_ptr<Animate> Sprite::animateTagRepeatRestore(std::shared_ptr<Animation> animation,
                                                         int tag, bool repeat, bool restore) {
    auto animate = Animate::create(std::move(animation), restore);
    std::shared_ptr<Action> action = animate;
    if (repeat) action = RepeatForever::create(animate);
    // The tag goes on the outer action, so stopping by tag stops the whole repeat, while the
    // caller gets the inner animate.
    action->setTag(tag);
    runAction(action);
    return animate;
}

std::shared_ptr<Animate> Sprite::animateTagRepeatWithTargetSelector(
    std::shared_ptr<Animation> animation, int tag, int times, std::function<void()> done) {
    auto animate = Animate::create(std::move(animation), false);
    std::shared_ptr<FiniteTimeAction> action = animate;
    // Times of 1 or less run once. Example: 3 with a callback gives Sequence(Repeat(animate, 3),
    // CallFunc).
    if (times > 1) action = Repeat::create(animate, unsigned(times));
    if (done) action = Sequence::create({action, CallFunc::create(std::move(done))});
    action->setTag(tag);
    runAction(action);
    return animate;
}

std::shared_ptr<MultilineBitmapFontLabel> Sprite::addLabelWithBMFontPositionWidthAlignmentZ(
    const std::string& text, const std::string& fontFile, Point position, float width,
    int alignment, int z) {
    // On phones the image factor is 1 and the position is unchanged.
    return MultilineBitmapFontLabel::addToNode(*this, text, fontFile,
                                               position / ScreenProfile::getImageScaleFactor(),
                                               width, alignment, z);
}

void Sprite::draw(DrawContext& context) {
    if (rect_.size.width <= 0 || rect_.size.height <= 0) return;
    float x1 = offsetPosition_.x;
    float y1 = offsetPosition_.y;
    float x2 = x1 + rect_.size.width;
    float y2 = y1 + rect_.size.height;
    // Corners come in the uvs_ order: bottom-left, bottom-right, top-left, top-right.
    const Point corners[4] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
    if (texture_ && (texture_->getTexParams().wrapS == Texture::kRepeat ||
                     texture_->getTexParams().wrapT == Texture::kRepeat)) {
        // A repeating texture tiles a rectangle larger than itself.
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Vertex{corners[i].x, corners[i].y, quadColor_, uvs_[i].x, uvs_[i].y};
        }
        // Two triangles, 0-1-2 and 2-1-3, cover the quad from its four corners.
        const int indices[6] = {0, 1, 2, 2, 1, 3};
        context.drawTriangles(texture_.get(), v, indices, blend_);
        return;
    }
    const Color4B colors[4] = {quadColor_, quadColor_, quadColor_, quadColor_};
    context.drawQuad(texture_.get(), corners, uvs_, colors, blend_);
}

}  // namespace boutique
