#pragma once
// A picture inside a texture: its rectangle (in points, turned by 90 degrees in the sheet
// when `rotated`), the offset of the trimmed picture from the centre of the original, and
// the original (untrimmed) size.

#include <memory>

#include "foundation/Geometry.h"

namespace boutique {

class Texture;

class SpriteFrame {
public:
    SpriteFrame(std::shared_ptr<Texture> texture, Rect rect);
    SpriteFrame(std::shared_ptr<Texture> texture, Rect rect, bool rotated, Point offset,
                Size originalSize);
    static std::shared_ptr<SpriteFrame> create(std::shared_ptr<Texture> texture, Rect rect) {
        return std::make_shared<SpriteFrame>(std::move(texture), rect);
    }

    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // In points.
    const Rect& getRect() const { return rect_; }
    Rect getRectInPixels() const;
    bool isRotated() const { return rotated_; }
    const Point& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Point offset_;
    Size originalSize_;
};

}  // namespace boutique
