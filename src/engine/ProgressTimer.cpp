/*
 * Draws part of a sprite's picture as a growing bar or pie. shownPolygon() turns percentage_ and
 * type_ into points of a unit square laid over the sprite's quad, and draw() maps each point to a
 * position and a texture coordinate within the sprite's texture rectangle and draws triangles with
 * the sprite's texture, colour, opacity and blend. Colour and opacity are passed on to the sprite,
 * which the drawing reads back.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace boutique {

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

std::shared_ptr<ProgressTimer> ProgressTimer::progressWithSprite(std::shared_ptr<Sprite> sprite) {
    auto timer = std::make_shared<ProgressTimer>();
    timer->setSprite(std::move(sprite));
    return timer;
}

std::shared_ptr<ProgressTimer> ProgressTimer::progressWithFile(const std::string& file) {
    auto sprite = Sprite::createWithFile(file);
    if (!sprite) return nullptr;
    return progressWithSprite(std::move(sprite));
}

void ProgressTimer::setSprite(std::shared_ptr<Sprite> sprite) {
    sprite_ = std::move(sprite);
    // A null sprite leaves a zero content size.
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN and infinities become 0; everything is clamped to 0..100.
    if (!std::isfinite(percentage)) percentage = 0;
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setColor(Color3B color) {
    if (sprite_) sprite_->setColor(color);
    Node::setColor(color);
}

Color3B ProgressTimer::getColor() const {
    // Read from the sprite; without one, white and 255.
    return sprite_ ? sprite_->getColor() : Color3B::white();
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    if (sprite_) sprite_->setOpacity(opacity);
    Node::setOpacity(opacity);
}

std::uint8_t ProgressTimer::getOpacity() const {
    return sprite_ ? sprite_->getOpacity() : 255;
}

std::vector<Point> ProgressTimer::shownPolygon() const {
    const float p = percentage_ / 100.0f;
    // At 0 the shape is empty and draw() draws nothing.
    if (p <= 0) return {};
    switch (type_) {
        // Bars give the two bottom corners then the two top ones, in the order the triangles 0,1,2
        // and 2,1,3 expect.
        case Type::HorizontalBarLR:
            return {{0, 0}, {p, 0}, {0, 1}, {p, 1}};
        case Type::HorizontalBarRL:
            return {{1 - p, 0}, {1, 0}, {1 - p, 1}, {1, 1}};
        case Type::VerticalBarBT:
            return {{0, 0}, {1, 0}, {0, p}, {1, p}};
        case Type::VerticalBarTB:
            return {{0, 1 - p}, {1, 1 - p}, {0, 1}, {1, 1}};
        case Type::RadialCW:
        case Type::RadialCCW:
            break;
    }
    // Clockwise from twelve o'clock; the other way is the mirror image.
    const float mirror = type_ == Type::RadialCW ? 1.0f : -1.0f;
    // Scales the direction so its longer component reaches the square's edge: 45° gives (1, 1),
    // 90° gives (1, 0.5); mirror flips x for RadialCCW.
    auto onEdge = [&](float degrees) {
        float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        float dx = std::sin(radians) * mirror;
        float dy = std::cos(radians);
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Point(std::clamp(0.5f + dx * t, 0.0f, 1.0f), std::clamp(0.5f + dy * t, 0.0f, 1.0f));
    };
    // The fan starts at the centre and at the middle of the top edge.
    std::vector<Point> fan{{0.5f, 0.5f}, {0.5f, 1.0f}};
    const float sweep = p * 360.0f;
    // Corners the sweep has passed keep the fan on the square's outline: 50% adds 45° and 135°,
    // then the edge at 180°, (0.5, 0), five points in all.
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        if (corner < sweep) fan.push_back(onEdge(corner));
    }
    fan.push_back(onEdge(sweep));
    return fan;
}

void ProgressTimer::draw(DrawContext& context) {
    if (!sprite_ || !sprite_->getTexture()) return;
    std::vector<Point> shape = shownPolygon();
    // Bars give four points and a pie at least three, so only an empty shape stops here.
    if (shape.size() < 3) return;
    const Texture& texture = *sprite_->getTexture();
    const float texW = float(texture.getPixelsWide());
    const float texH = float(texture.getPixelsHigh());
    if (texW <= 0 || texH <= 0) return;
    // The texture rectangle is in points; times the content scale over the texture's pixels it
    // becomes 0..1 coordinates.
    const float scale = Director::get().getContentScaleFactor();
    const Rect& rect = sprite_->getTextureRect();
    const Point offset = sprite_->getOffsetPosition();
    const Color3B c = sprite_->getColor();
    const Color4B color{c.r, c.g, c.b, sprite_->getOpacity()};
    const bool rotated = sprite_->isTextureRectRotated();

    std::vector<Vertex> vertices;
    vertices.reserve(shape.size());
    for (Point n : shape) {
        // The unit square spans the picture's quad; texture rows run from the top.
        float qx = n.x * rect.size.width;
        float qy = n.y * rect.size.height;
        float px = rotated ? rect.origin.x + qy : rect.origin.x + qx;
        float py = rotated ? rect.origin.y + qx : rect.origin.y + (rect.size.height - qy);
        vertices.push_back(
            Vertex{offset.x + qx, offset.y + qy, color, px * scale / texW, py * scale / texH});
    }
    std::vector<int> indices;
    if (type_ == Type::RadialCW || type_ == Type::RadialCCW) {
        // A fan of five points gives three triangles from the centre.
        for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
            indices.insert(indices.end(), {0, int(i), int(i + 1)});
        }
    } else {
        indices = {0, 1, 2, 2, 1, 3};
    }
    context.drawTriangles(sprite_->getTexture().get(), vertices, indices, sprite_->getBlendFunc());
}

}  // namespace boutique
