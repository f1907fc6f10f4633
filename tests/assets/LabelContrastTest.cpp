// Labels the game writes on pictures read against them: each case is a label the store and its
// menus place on a generated picture (its colour and the rectangle it covers, from the code
// that places it), and every pixel of the picture under it keeps a contrast of 4.5:1 or more.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "support/CheckoutPaths.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Relative luminance of an sRGB colour (WCAG 2).
double luminance(Rgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct LabelCase {
    const char* label;
    const char* picture;
    Rgb ink;
    // The label's rectangle on the picture, in its 1x pixels from the top left.
    int x, y, w, h;
};

class LabelOnPicture : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelOnPicture, ReadsAtFourAndAHalfToOne) {
    const LabelCase& c = GetParam();
    SDL_Surface* loaded = IMG_Load((boutique::test::resourcesDir() / c.picture).string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> picture(
        SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    SDL_FreeSurface(loaded);
    ASSERT_LE(c.x + c.w, picture->w);
    ASSERT_LE(c.y + c.h, picture->h);
    double worst = 100;
    for (int y = c.y; y < c.y + c.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(picture->pixels) + size_t(y) * picture->pitch);
        for (int x = c.x; x < c.x + c.w; ++x) {
            const std::uint32_t p = row[x];
            ASSERT_EQ(p >> 24, 255u)
                << "the picture under the label is see-through at " << x << "," << y;
            worst = std::min(
                worst, contrast(c.ink, Rgb{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}));
        }
    }
    EXPECT_GE(worst, 4.5) << c.label << " on " << c.picture;
}

// Positions are the code's, in the picture's own pixels (the code gives them from the bottom
// left); the label's box is its text's width and a line's height around that point.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelOnPicture,
    ::testing::Values(
        // The locked shop card's "Level N" (plum, centred at 38,67 of 76 x 76).
        LabelCase{"Level 6", "item_bg_locked.png", {132, 87, 110}, 12, 4, 52, 11},
        LabelCase{"Level 6", "machine_bg_locked.png", {132, 87, 110}, 20, 4, 70, 11},
        // The calendar's "Today" and "Tommorow" under the cells (white, at 79 + 93 c, 83).
        LabelCase{"Today", "bg_big.png", {255, 255, 255}, 59, 211, 40, 12},
        LabelCase{"Tommorow", "bg_big.png", {255, 255, 255}, 142, 211, 60, 12},
        // The level-up pop-up's "You have unlocked:" (light pink, at 235,200 of 460 x 300).
        LabelCase{"You have unlocked:", "bg_big.png", {248, 203, 223}, 175, 93, 120, 14},
        // The wheel's "Spin the wheel!" on its panel (white, at 170,231 of 300 x 240).
        LabelCase{"Spin the wheel!", "smaler-bg.png", {255, 255, 255}, 120, 4, 100, 12},
        // The reputation number on its board (white, at 76,65 of 330 x 120).
        LabelCase{"reputation", "reputation_bg.png", {255, 255, 255}, 60, 47, 32, 16}));

}  // namespace
