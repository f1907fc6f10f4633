#pragma once
// A layer filled with one colour at an opacity (backdrops, dimming, strips). Its colour and
// opacity are its own and do not reach its children.

#include <memory>

#include "engine/Layer.h"
#include "engine/render/Renderer.h"

namespace boutique {

class LayerColor : public Layer {
public:
    explicit LayerColor(Color4B color);
    LayerColor(Color4B color, float width, float height);
    static std::shared_ptr<LayerColor> create(Color4B color) {
        return std::make_shared<LayerColor>(color);
    }
    static std::shared_ptr<LayerColor> create(Color4B color, float width, float height) {
        return std::make_shared<LayerColor>(color, width, height);
    }

    void setColor(Color3B color) override { color_ = color; }
    Color3B getColor() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override { opacity_ = opacity; }
    std::uint8_t getOpacity() const override { return opacity_; }
    BlendMode getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendMode blend) { blend_ = blend; }

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(DrawContext& context) override;

private:
    Color3B color_;
    std::uint8_t opacity_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace boutique
