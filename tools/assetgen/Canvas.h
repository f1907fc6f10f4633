#pragma once
// A straight-alpha ARGB picture with the few anti-aliased shapes the placeholder art is made
// of. Shapes are covered by 4 x 4 samples a pixel, which is plenty for flat, clean art.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assetgen/Palette.h"

namespace boutique::assetgen {

class TextRenderer;

struct Point {
    float x = 0;
    float y = 0;
};

// A fill that runs from `top` to `bottom` over the height of the shape it fills.
struct Paint {
    Rgba top;
    Rgba bottom;
    Paint(Rgba flat) : top(flat), bottom(flat) {}  // a flat colour converts to a paint
    Paint(Rgba t, Rgba b) : top(t), bottom(b) {}
};

class Canvas {
public:
    // A fully transparent picture.
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba pixel(int x, int y) const;
    // Replaces row y with `row` (as many pixels as the picture is wide).
    void setRow(int y, const std::vector<Rgba>& row);

    void fillPolygon(const std::vector<Point>& corners, Paint paint);
    void fillRoundedRect(float x, float y, float w, float h, float radius, Paint paint);
    void fillEllipse(float cx, float cy, float rx, float ry, Paint paint);
    // Draws `other` with its top left corner at (x, y), blending over what is there.
    void draw(const Canvas& other, int x, int y);
    void drawSurface(SDL_Surface* argb, int x, int y);
    // Writes `text` centred on (cx, cy), at the largest size up to `maxHeight` pixels that fits
    // `maxWidth`; nothing when even the smallest size does not fit.
    void drawText(TextRenderer& text, const std::string& face, const std::string& line, float cx,
                  float cy, float maxWidth, float maxHeight, Rgba ink);
    // The size drawText writes `line` at in that box: 0 when even the smallest does not fit.
    static int fittingTextSize(TextRenderer& text, const std::string& face, const std::string& line,
                               float maxWidth, float maxHeight);
    // The picture turned a quarter turn clockwise (width and height swap).
    Canvas rotatedClockwise() const;

    bool savePng(const std::filesystem::path& path) const;

private:
    template <class Inside>
    void cover(float x0, float y0, float x1, float y1, Inside inside, const Paint& paint);
    void blend(int x, int y, Rgba color, float coverage);

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

}  // namespace boutique::assetgen
