#pragma once
// What kind of screen the game runs on, worked out once at launch from the screen's pixel
// size, and the factors layout code multiplies its 480 x 320 point design by. The shell's
// AppDelegate answers the same questions through its static operations.
//
// The desktop has no device of its own: the runners pick one of the device screens below
// (retina phone unless told otherwise) and the window scales its picture.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/Geometry.h"

namespace boutique {

class ScreenProfile {
public:
    // A screen the game can pretend to run on, by its landscape pixel size.
    struct Device {
        std::string_view name;
        int pixelWidth = 0;
        int pixelHeight = 0;
    };
    static constexpr std::string_view kDefaultDevice = "retina";
    static std::span<const Device> devices();
    static std::optional<Device> deviceNamed(std::string_view name);

    // Fills the profile from the screen's pixel size (either orientation; the larger side
    // counts as the width).
    static void initGameParameters(float pixelWidth, float pixelHeight);
    static void initGameParameters(const Device& device);
    // Back to the values before launch (between tests).
    static void reset();

    static Size pixelSize();
    // Pixels per point of the device's screen: 2 on retina phones and the retina pad.
    static float screenScale();
    // The window in points: retina phones and the retina pad show twice the pixels of
    // their plain twins in the same points.
    static Size pointSize();

    static bool isRetina();
    static bool isPad();
    static bool isPadRetina();
    static bool isHD();
    static bool isIPhone5();

    static float getDoubleOnIpadScaleFactor();
    static float getReducingScaleFactor();
    static float getEnlargingScaleFactor();
    static float getHorizontalScaleFactor();
    static float getVerticalScaleFactor();
    static float getImageScaleFactor();
    static float getImageHorizontalScaleFactor();
    static float getImageVerticalScaleFactor();
    static float getFontScaleFactor();
    static float getRetinaScaleFactor();

    static Point getScreenMiddle();
    // The engine's content scale: 2 on retina phones only (pads draw at scale 1).
    static float contentScaleFactor();
    // The picture the game draws, in pixels: the points at the content scale. The retina pad
    // draws its points as the plain pad does; its screen shows that picture at twice the size.
    static Size drawnSize();
    // The frame interval, 1/60 s.
    static float idealInterval();

    // Pads name their own art; retina phones get "-hd" art through the path resolution.
    static std::string chooseResourceHdImage(std::string_view normal, std::string_view pad);
    static std::string chooseFontResourceHdImage(std::string_view normal, std::string_view hd);
};

}  // namespace boutique
