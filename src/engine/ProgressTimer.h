#pragma once
// Shows part of a sprite's picture by a percentage: a sector swept from twelve o'clock
// (radial, either way round) or a bar growing from one side. Clocks, experience bars and
// production bars use it.

#include <cstdint>
#include <memory>

#include "engine/Node.h"

namespace boutique {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type {
        RadialCCW,
        RadialCW,
        HorizontalBarLR,
        HorizontalBarRL,
        VerticalBarBT,
        VerticalBarTB,
    };

    ProgressTimer();
    static std::shared_ptr<ProgressTimer> progressWithSprite(std::shared_ptr<Sprite> sprite);
    // A picture file through the texture cache; null when it cannot be read.
    static std::shared_ptr<ProgressTimer> progressWithFile(const std::string& file);

    const std::shared_ptr<Sprite>& getSprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite);
    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    float getPercentage() const { return percentage_; }
    // Kept between 0 and 100.
    void setPercentage(float percentage);

    void setColor(Color3B color) override;
    Color3B getColor() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;

    // The shown part as a polygon in the picture's unit square (0..1 each way), centre
    // first for the radial kinds: what draw() fills.
    std::vector<Point> shownPolygon() const;

    void draw(DrawContext& context) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::RadialCCW;
    float percentage_ = 0;
};

}  // namespace boutique
