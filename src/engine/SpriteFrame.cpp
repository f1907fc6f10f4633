/*
 * A rectangle of a texture in points, with its rotation in the sheet, offset and untrimmed size.
 * The two-argument form takes the rectangle's size as the original size; getRectInPixels
 * multiplies by the content scale.
 */
#include "engine/SpriteFrame.h"

#include "engine/Director.h"
#include "engine/Texture.h"

namespace boutique {

SpriteFrame::SpriteFrame(std::shared_ptr<Texture> texture, Rect rect)
    : texture_(std::move(texture)), rect_(rect), originalSize_(rect.size) {}

SpriteFrame::SpriteFrame(std::shared_ptr<Texture> texture, Rect rect, bool rotated, Point offset,
                         Size originalSize)
    : texture_(std::move(texture)),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {}

Rect SpriteFrame::getRectInPixels() const {
    float scale = Director::get().getContentScaleFactor();
    return Rect(rect_.origin * scale, rect_.size * scale);
}

}  // namespace boutique
