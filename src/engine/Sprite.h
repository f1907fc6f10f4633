#pragma once
// A picture on the stage: a texture rectangle (optionally turned in its sheet), flipped or
// not, tinted by a colour and faded by an opacity, drawn with normal or additive blending.
// Anchored at its centre.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/render/Renderer.h"

namespace boutique {

class Animate;
class Animation;
class MultilineBitmapFontLabel;
class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    Sprite();
    static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }
    // The whole texture, or a rectangle of it (in points).
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture, Rect rect);
    static std::shared_ptr<Sprite> createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    // A frame of the shared sprite-frame cache; a missing one is a fatal error.
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& name);
    // A picture file through the texture cache; null when it cannot be read.
    static std::shared_ptr<Sprite> createWithFile(const std::string& file);

    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    virtual void setTexture(std::shared_ptr<Texture> texture);
    // The rectangle of the texture shown, in points; the content size becomes its size.
    void setTextureRect(Rect rect);
    void setTextureRect(Rect rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    const Point& getOffsetPosition() const { return offsetPosition_; }

    // The frame is read, not kept: the sprite takes its texture, rectangle and offset.
    void setDisplayFrame(const std::shared_ptr<SpriteFrame>& frame);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // Changes whenever the texture or its rectangle is set, and is never the same for two
    // settings of any two sprites: whoever remembers it knows whether the picture shown is
    // still the one it last saw.
    std::uint64_t getFrameStamp() const { return frameStamp_; }
    std::shared_ptr<SpriteFrame> displayedFrame() const;
    // Shows the named frame of the shared sprite-frame cache.
    void setFrame(const std::string& frameName);
    // The picture file or frame name the sprite was made from or last set to by name (empty
    // when it was made from a texture or frame object): what scripts and dumps find it by.
    const std::string& getPictureName() const { return pictureName_; }
    void setPictureName(std::string name) { pictureName_ = std::move(name); }

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip);
    void setFlipY(bool flip);

    // The colour as set; the quad's colour when opacity modifies it (pictures with
    // premultiplied alpha, not ours) is scaled by the opacity.
    void setColor(Color3B color) override;
    Color3B getColor() const override { return colorUnmodified_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override { return opacity_; }
    void setOpacityModifyRGB(bool modify);
    bool doesOpacityModifyRGB() const { return opacityModifyRGB_; }
    // Colour and opacity as the quad's corners carry them.
    Color4B quadColor() const { return quadColor_; }
    void updateColor();

    BlendMode getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendMode blend) { blend_ = blend; }

    // The shown picture's rectangle relative to the anchor point, in points.
    Rect getFrameRect() const;
    // The box, in this sprite's own space, of what it and its visible sprite children really
    // draw: their pixels that are more than a faint haze, not their frames, which may be
    // mostly empty. An empty rectangle when nothing draws (or no pixels are at hand).
    Rect drawnBox() const;

    // Runs the animation under the tag, forever when `repeat`; with `restore` the frame
    // shown before comes back when it stops. Answers the animate action.
    std::shared_ptr<Animate> animateTagRepeatRestore(std::shared_ptr<Animation> animation, int tag,
                                                     bool repeat, bool restore);
    // Runs the animation `times` times (once below 1), then calls `done` when given.
    std::shared_ptr<Animate> animateTagRepeatWithTargetSelector(
        std::shared_ptr<Animation> animation, int tag, int times, std::function<void()> done);

    // A multiline bitmap-font label on this picture: the position is in the phone's layout
    // and is divided by the image scale factor, as pictures from the HD art are scaled.
    std::shared_ptr<MultilineBitmapFontLabel> addLabelWithBMFontPositionWidthAlignmentZ(
        const std::string& text, const std::string& fontFile, Point position, float width,
        int alignment, int z);

    void draw(DrawContext& context) override;

private:
    void updateTextureCoords();
    void updateOffset();
    void stampFrame();

    std::shared_ptr<Texture> texture_;
    std::string pictureName_;
    Rect rect_;
    bool rectRotated_ = false;
    std::uint64_t frameStamp_ = 0;
    Point offsetPosition_;
    Point unflippedOffsetFromCenter_;
    bool flipX_ = false;
    bool flipY_ = false;
    Color3B colorUnmodified_;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    bool opacityModifyRGB_ = false;
    Color4B quadColor_;
    BlendMode blend_ = BlendMode::Normal;
    Point uvs_[4];  // bottom-left, bottom-right, top-left, top-right
};

}  // namespace boutique
