#pragma once
// A picture in memory (straight-alpha RGBA, rows from the top) with the scale of the
// screen it was made for: the avatar picture is drawn off screen, cut, shrunk and encoded
// with these.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Color.h"
#include "foundation/Geometry.h"

namespace boutique {

class Texture;

class UIImage {
public:
    UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, float scale = 1);
    static std::shared_ptr<UIImage> imageWithTexture(const Texture& texture, float scale = 1);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float scale() const { return scale_; }
    // In points: pixels over the scale.
    Size size() const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    Color4B pixelAt(int x, int y) const;

    // The part inside the rectangle (points, origin top left); on a screen of scale above 1
    // the rectangle is first multiplied by it. The part outside the picture is cut away;
    // null when nothing is left.
    std::shared_ptr<UIImage> crop(Rect rect) const;
    // The picture drawn to fill a new one of that size in points at the screen's scale;
    // null for an empty size.
    std::shared_ptr<UIImage> resizeImageToSize(Size size) const;

    std::shared_ptr<Texture> texture() const;
    bool savePNG(const std::filesystem::path& path) const;
    // The picture as JPEG bytes, quality 0 to 1 as the platform's encoder takes it; none when
    // it cannot be encoded.
    std::optional<std::vector<std::uint8_t>> JPEGRepresentation(float quality) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    float scale_;
};

}  // namespace boutique
