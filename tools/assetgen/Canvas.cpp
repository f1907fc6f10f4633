/*
 * Draws the placeholder art into a straight-alpha pixel buffer and writes it out as a PNG. Each
 * filled shape gives cover a bounding box and an inside test; cover samples every pixel in that
 * box on a 4 x 4 grid, takes the paint's colour for the row and hands the share of hits to blend,
 * which composites over what is already there. Other pictures and SDL surfaces, including text
 * that TextRenderer renders, go through the same blend at full coverage. Pixels are stored row by
 * row from the top, at index y * width + x.
 */
#include "assetgen/Canvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assetgen/FontCalls.h"
#include "assetgen/TextRenderer.h"

namespace boutique::assetgen {
namespace {

// Samples per side of a pixel, so coverage comes in steps of 1/16.
constexpr int kSamples = 4;

// Even-odd crossing test: each edge that straddles y and crosses it to the right of x flips the
// flag. Horizontal edges never pass the straddle test, so the division never sees b.y == a.y.
// Callers pass at least three corners, as fillPolygon checks.
bool insidePolygon(const std::vector<Point>& poly, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

// Sizes below 1 are raised to 1, so the buffer is never empty; every pixel starts as transparent
// black.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, Rgba{0, 0, 0, 0}) {}

// Reads outside the picture give transparent black instead of failing.
Rgba Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgba{0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::setRow(int y, const std::vector<Rgba>& row) {
    // A row of the wrong length, or a y outside the picture, is silently ignored.
    if (y < 0 || y >= height_ || row.size() != static_cast<size_t>(width_)) return;
    std::copy(row.begin(), row.end(), pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
}

// Source-over in straight alpha: coverage scales the source alpha, the result alpha is sa + da(1 -
// sa), and each channel is the alpha-weighted mix divided by that alpha. Example: opaque red at
// coverage 0.5 over transparent gives sa = 0.5, da = 0, oa = 0.5, red 255 * 0.5 / 0.5 = 255 and
// alpha 128.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    Rgba& d = pixels_[static_cast<size_t>(y) * width_ + x];
    float sa = c.a / 255.0f * coverage;
    float da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    // Both sides transparent: nothing to write, and the division by oa below is avoided.
    if (oa <= 0) return;
    auto channel = [&](std::uint8_t s, std::uint8_t dst) {
        float v = (s * sa + dst * da * (1 - sa)) / oa;
        return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    d = Rgba{channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b),
             static_cast<std::uint8_t>(std::clamp(oa * 255 + 0.5f, 0.0f, 255.0f))};
}

template <class Inside>
void Canvas::cover(float x0, float y0, float x1, float y1, Inside inside, const Paint& paint) {
    // The box is clipped to the picture, so shapes may reach past its edges.
    int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    int px1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    int py1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    // At least one pixel, so a flat shape does not divide by zero. The row colour runs from top at
    // y0 to bottom at y1, judged at the row's centre: with y0 = 10 and height 20, row 19 takes t =
    // 9.5 / 20 = 0.475.
    float span = std::max(y1 - y0, 1.0f);
    for (int y = py0; y < py1; ++y) {
        Rgba color = mix(paint.top, paint.bottom, std::clamp((y + 0.5f - y0) / span, 0.0f, 1.0f));
        for (int x = px0; x < px1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the centres of the 4 x 4 sub-cells, offsets 0.125, 0.375,
                    // 0.625 and 0.875.
                    if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
                }
            }
            // For example 12 hits of 16 blend at coverage 0.75.
            blend(x, y, color, static_cast<float>(hits) / (kSamples * kSamples));
        }
    }
}

// Fewer than three corners draw nothing; the corners' extremes give the box to sample.
void Canvas::fillPolygon(const std::vector<Point>& corners, Paint paint) {
    if (corners.size() < 3) return;
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    cover(
        x0, y0, x1, y1, [&](float x, float y) { return insidePolygon(corners, x, y); }, paint);
}

// The radius is held to half the shorter side, so w = 10, h = 4, radius 5 becomes 2 and the ends
// turn into half circles. A point's distance past the rectangle inset by the radius must be within
// the radius; with radius 0 that is the plain rectangle.
void Canvas::fillRoundedRect(float x, float y, float w, float h, float radius, Paint paint) {
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    auto inside = [&](float px, float py) {
        float dx = std::max({x + radius - px, 0.0f, px - (x + w - radius)});
        float dy = std::max({y + radius - py, 0.0f, py - (y + h - radius)});
        return dx * dx + dy * dy <= radius * radius;
    };
    cover(x, y, x + w, y + h, inside, paint);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Paint paint) {
    // A zero or negative radius draws nothing.
    if (rx <= 0 || ry <= 0) return;
    auto inside = [&](float px, float py) {
        float dx = (px - cx) / rx;
        float dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
    cover(cx - rx, cy - ry, cx + rx, cy + ry, inside, paint);
}

// Full coverage, so the source's own alpha decides; pixels that land outside are dropped by blend.
void Canvas::draw(const Canvas& other, int x, int y) {
    for (int sy = 0; sy < other.height_; ++sy) {
        for (int sx = 0; sx < other.width_; ++sx) blend(x + sx, y + sy, other.pixel(sx, sy), 1);
    }
}

// Each 32-bit pixel is read as alpha in the top byte, then red, green, blue, as ARGB8888. Rows are
// stepped by pitch, which may be wider than w * 4; the caller keeps the surface.
void Canvas::drawSurface(SDL_Surface* argb, int x, int y) {
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int sy = 0; sy < argb->h; ++sy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<size_t>(sy) * argb->pitch);
        for (int sx = 0; sx < argb->w; ++sx) {
            std::uint32_t p = row[sx];
            blend(x + sx, y + sy,
                  Rgba{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                       static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)},
                  1);
        }
    }
    SDL_UnlockSurface(argb);
}

// Tries each whole size from maxHeight down to 6 and returns the first whose width fits; maxHeight
// 9.7 starts at 9. The result is 0 when a font will not load or nothing fits. The font lock is
// held for the whole search.
int Canvas::fittingTextSize(TextRenderer& text, const std::string& face, const std::string& line,
                            float maxWidth, float maxHeight) {
    FontLock lock;
    for (int size = static_cast<int>(maxHeight); size >= 6; --size) {
        TTF_Font* font = text.font(face, size);
        if (!font) return 0;
        int w = 0, h = 0;
        if (ttf::sizeUtf8(font, line, &w, &h) && w <= maxWidth) return size;
    }
    return 0;
}

void Canvas::drawText(TextRenderer& text, const std::string& face, const std::string& line,
                      float cx, float cy, float maxWidth, float maxHeight, Rgba ink) {
    if (line.empty()) return;
    // The rendered surface is centred by rounding half its size, then freed here.
    const int size = fittingTextSize(text, face, line, maxWidth, maxHeight);
    if (size == 0) return;
    SDL_Surface* rendered = text.render(line, face, size, ink);
    if (!rendered) return;
    drawSurface(rendered, static_cast<int>(std::lround(cx - rendered->w / 2.0f)),
                static_cast<int>(std::lround(cy - rendered->h / 2.0f)));
    SDL_FreeSurface(rendered);
}

// Pixel (x, y) goes to row x, column height - 1 - y: in a 3 x 2 picture the top left ends up at
// the top right of the 2 x 3 result.
Canvas Canvas::rotatedClockwise() const {
    Canvas turned(height_, width_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            turned.pixels_[static_cast<size_t>(x) * turned.width_ + (height_ - 1 - y)] =
                pixel(x, y);
        }
    }
    return turned;
}

// Packs pixels in the same ARGB8888 layout drawSurface reads; on failure it prints the SDL_image
// error and returns false.
bool Canvas::savePng(const std::filesystem::path& path) const {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < width_; ++x) {
            Rgba c = pixel(x, y);
            row[x] = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) |
                     (std::uint32_t{c.g} << 8) | c.b;
        }
    }
    bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace boutique::assetgen
