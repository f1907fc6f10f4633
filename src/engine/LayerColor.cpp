/*
 * Splits a Color4B into its own colour and opacity fields and draws them as one untextured quad
 * the size of the content.
 */
#include "engine/LayerColor.h"

#include "engine/DrawContext.h"

namespace boutique {

LayerColor::LayerColor(Color4B color) : color_{color.r, color.g, color.b}, opacity_(color.a) {}

LayerColor::LayerColor(Color4B color, float width, float height) : LayerColor(color) {
    setContentSize(Size(width, height));
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, height()));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(width(), height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

void LayerColor::draw(DrawContext& context) {
    // Nothing is drawn for a zero or negative width or height, or at opacity 0.
    if (width() <= 0 || height() <= 0 || opacity_ == 0) return;
    // The corners are in strip order and each gets the same colour; no texture is passed, and the
    // texture coordinates are all zero.
    const Point corners[4] = {{0, 0}, {width(), 0}, {0, height()}, {width(), height()}};
    const Point uvs[4] = {};
    Color4B c{color_.r, color_.g, color_.b, opacity_};
    const Color4B colors[4] = {c, c, c, c};
    context.drawQuad(nullptr, corners, uvs, colors, blend_);
}

}  // namespace boutique
