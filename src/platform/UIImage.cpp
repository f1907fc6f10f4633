/*
 * Keeps a picture as packed RGBA bytes, four per pixel row by row, with a scale that divides pixel
 * size into point size. Images come from raw bytes or a Texture. crop and resizeImageToSize take
 * points, multiply them by the screen scale (never below 1), and return a new image or null.
 * Texture, PNG and JPEG output all go through a Texture built from these pixels.
 */
#include "platform/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ScreenProfile.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

// A picture larger than this on a side is not one the game makes.
constexpr int kMaxSide = 8192;

float screenScale() {
    return std::max(1.0f, ScreenProfile::screenScale());
}

}  // namespace

// Negative sizes become 0 and a non-positive scale becomes 1; the buffer is cut or zero-padded to
// width*height*4 bytes, so pixelAt never reads past it. A 2x3 image given 10 bytes ends with 24,
// the last 14 zero.
UIImage::UIImage(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, float scale)
    : width_(std::max(0, pixelWidth)),
      height_(std::max(0, pixelHeight)),
      pixels_(std::move(rgba)),
      scale_(scale > 0 ? scale : 1) {
    pixels_.resize(std::size_t(width_) * std::size_t(height_) * 4, 0);
}

std::shared_ptr<UIImage> UIImage::imageWithTexture(const Texture& texture, float scale) {
    const auto pixels = texture.pixels();
    return std::make_shared<UIImage>(texture.getPixelsWide(), texture.getPixelsHigh(),
                                     std::vector<std::uint8_t>(pixels.begin(), pixels.end()),
                                     scale);
}

// Point size: a 200x100 pixel image at scale 2 is 100x50.
Size UIImage::size() const {
    return Size(float(width_) / scale_, float(height_) / scale_);
}

Color4B UIImage::pixelAt(int x, int y) const {
    // Coordinates outside the picture answer transparent black instead of reading the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    const std::uint8_t* p = &pixels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

std::shared_ptr<UIImage> UIImage::crop(Rect rect) const {
    float s = screenScale();
    // The rect is in points; at screen scale 2, origin (10,10) size (20,20) becomes origin (20,20)
    // size (40,40) in pixels.
    if (s > 1) rect = Rect(rect.origin * s, rect.size * s);
    if (!std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) ||
        !std::isfinite(rect.size.width) || !std::isfinite(rect.size.height)) {
        return nullptr;
    }
    // Edges widen to whole pixels (floor at the start, ceil at the end) and are clipped to the
    // picture; x from 1.5 to 3.2 covers pixels 1 through 3.
    int x0 = std::max(0, int(std::floor(rect.minX())));
    int y0 = std::max(0, int(std::floor(rect.minY())));
    int x1 = std::min(width_, int(std::ceil(rect.maxX())));
    int y1 = std::min(height_, int(std::ceil(rect.maxY())));
    // An empty, inverted or fully outside rect gives null.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    int w = x1 - x0;
    int h = y1 - y0;
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from =
            &pixels_[(std::size_t(y0 + y) * std::size_t(width_) + std::size_t(x0)) * 4];
        std::copy(from, from + std::size_t(w) * 4, &out[std::size_t(y) * std::size_t(w) * 4]);
    }
    // The crop keeps this image's scale, not the screen's.
    return std::make_shared<UIImage>(w, h, std::move(out), scale_);
}

std::shared_ptr<UIImage> UIImage::resizeImageToSize(Size size) const {
    float s = screenScale();
    float fw = size.width * s;
    float fh = size.height * s;
    // The negated test also rejects NaN, since every comparison with NaN is false; an empty source
    // has no pixels to sample.
    if (!(fw >= 1 && fh >= 1 && fw <= kMaxSide && fh <= kMaxSide) || width_ == 0 || height_ == 0) {
        log(stringWithFormat("Image: refusing to resize to %gx%g", double(size.width),
                             double(size.height)));
        return nullptr;
    }
    int w = int(std::lround(fw));
    int h = int(std::lround(fh));
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    // Each new pixel samples the old picture between its four nearest pixels.
    for (int y = 0; y < h; ++y) {
        // The new pixel's centre (y+0.5) is mapped into the old height, moved back by 0.5 and
        // clamped to the valid rows. Halving 4 rows to 2, new row 0 samples at 0.5, midway between
        // old rows 0 and 1.
        float sy = std::clamp((float(y) + 0.5f) * float(height_) / float(h) - 0.5f, 0.0f,
                              float(height_ - 1));
        int y0 = int(sy);
        // On the last row y1 repeats y0, so sampling never goes past the edge.
        int y1 = std::min(y0 + 1, height_ - 1);
        float ty = sy - float(y0);
        for (int x = 0; x < w; ++x) {
            float sx = std::clamp((float(x) + 0.5f) * float(width_) / float(w) - 0.5f, 0.0f,
                                  float(width_ - 1));
            int x0 = int(sx);
            int x1 = std::min(x0 + 1, width_ - 1);
            float tx = sx - float(x0);
            Color4B a = pixelAt(x0, y0), b = pixelAt(x1, y0), c = pixelAt(x0, y1),
                    d = pixelAt(x1, y1);
            // Blends along each of the two rows by tx, then between the rows by ty, rounding to a
            // byte.
            auto mix = [&](std::uint8_t p, std::uint8_t q, std::uint8_t r, std::uint8_t t) {
                float top = float(p) + (float(q) - float(p)) * tx;
                float bottom = float(r) + (float(t) - float(r)) * tx;
                return std::uint8_t(std::lround(top + (bottom - top) * ty));
            };
            std::uint8_t* o = &out[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            o[0] = mix(a.r, b.r, c.r, d.r);
            o[1] = mix(a.g, b.g, c.g, d.g);
            o[2] = mix(a.b, b.b, c.b, d.b);
            o[3] = mix(a.a, b.a, c.a, d.a);
        }
    }
    // The result takes the screen scale, since its pixel size was points times that scale.
    return std::make_shared<UIImage>(w, h, std::move(out), s);
}

std::shared_ptr<Texture> UIImage::texture() const {
    return std::make_shared<Texture>(width_, height_, pixels_);
}

bool UIImage::savePNG(const std::filesystem::path& path) const {
    return texture()->savePNG(path);
}

std::optional<std::vector<std::uint8_t>> UIImage::JPEGRepresentation(float quality) const {
    // Quality is clamped to 0..1 and mapped to 0..100; 0.85 gives 85.
    return texture()->encodeJPEG(int(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100)));
}

}  // namespace boutique
