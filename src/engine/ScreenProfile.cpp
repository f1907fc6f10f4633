/*
 * Works out the screen kind and layout scale factors from a pixel size and keeps them in one
 * process-wide Profile that every static getter reads. initGameParameters builds a fresh Profile
 * and replaces the stored one whole, so nothing from an earlier call survives; reset puts the
 * defaults back. The devices table lists the five screens a runner can pick by name.
 */
#include "engine/ScreenProfile.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace boutique {

namespace {

// The pad factors are the game's exact floats: a hair above 32/15 and 16/15.
constexpr float kPadEnlarging = std::bit_cast<float>(std::uint32_t{0x4008888B});
constexpr float kPadImage = std::bit_cast<float>(std::uint32_t{0x3F88888B});

// Defaults are the plain phone's: scale 1, every factor 1, no flags set, and zero sizes until a
// launch fills them.
struct Profile {
    float pixelWidth = 0;
    float pixelHeight = 0;
    float screenScale = 1;
    bool retina = false;
    bool pad = false;
    bool padRetina = false;
    bool hd = false;
    bool iPhone5 = false;
    float doubleOnIpad = 1;
    float enlarging = 1;
    float horizontal = 1;
    float vertical = 1;
    float image = 1;
    float imageHorizontal = 1;
    float imageVertical = 1;
    float font = 1;
    float reducing = 1;
    Point screenMiddle;
};

// Function-local static, built on first use; getters called before initGameParameters see the
// defaults.
Profile& profile() {
    static Profile p;
    return p;
}

constexpr std::array<ScreenProfile::Device, 5> kDevices{{
    {"phone", 480, 320},
    {"retina", 960, 640},
    {"tall", 1136, 640},
    {"pad", 1024, 768},
    {"pad-retina", 2048, 1536},
}};

}  // namespace

std::span<const ScreenProfile::Device> ScreenProfile::devices() {
    return kDevices;
}

// Linear, exact and case-sensitive match on the table's names; an unknown name gives nullopt.
std::optional<ScreenProfile::Device> ScreenProfile::deviceNamed(std::string_view name) {
    for (const Device& d : kDevices) {
        if (d.name == name) return d;
    }
    return std::nullopt;
}

void ScreenProfile::initGameParameters(const Device& device) {
    initGameParameters(float(device.pixelWidth), float(device.pixelHeight));
}

void ScreenProfile::initGameParameters(float pixelWidth, float pixelHeight) {
    Profile p;
    // The larger side becomes the width, so a portrait 640 x 1136 is stored as 1136 x 640.
    if (pixelWidth <= pixelHeight) std::swap(pixelWidth, pixelHeight);
    p.pixelWidth = pixelWidth;
    p.pixelHeight = pixelHeight;
    // The kind is chosen by width alone; a width not in the device table, such as 800, is neither
    // retina nor pad and keeps the phone factors.
    if (pixelWidth == 960 || pixelWidth == 1136) {
        p.retina = true;
    } else if (pixelWidth == 1024 || pixelWidth == 2048) {
        p.pad = true;
        p.padRetina = pixelWidth == 2048;
    }
    // Any width above 480 counts as HD, so retina phones, both pads and unlisted larger screens
    // all do.
    p.hd = pixelWidth > 480;
    if (pixelWidth == 1136) {
        p.iPhone5 = true;
    } else if (p.pad) {
        p.doubleOnIpad = 2.0f;
        p.enlarging = kPadEnlarging;
        p.horizontal = kPadEnlarging;
        p.vertical = 2.4f;
        p.image = kPadImage;
        p.imageHorizontal = kPadImage;
        p.imageVertical = 1.2f;
        p.font = 2.0f;
    }
    // Only retina phones (960 and 1136 wide) halve; the retina pad keeps 1.
    if (p.retina) p.reducing = 0.5f;
    p.screenScale = (p.retina || p.padRetina) ? 2.0f : 1.0f;
    // In points: 1136 x 640 at scale 2 gives (284, 160); 2048 x 1536 at scale 2 and 1024 x 768 at
    // scale 1 both give (512, 384).
    p.screenMiddle = Point(pixelWidth / p.screenScale / 2, pixelHeight / p.screenScale / 2);
    profile() = p;
}

void ScreenProfile::reset() {
    profile() = Profile{};
}

Size ScreenProfile::pixelSize() {
    return Size(profile().pixelWidth, profile().pixelHeight);
}

float ScreenProfile::screenScale() {
    return profile().screenScale;
}

// Example: 960 x 640 at scale 2 gives 480 x 320; before launch it is 0 x 0.
Size ScreenProfile::pointSize() {
    const Profile& p = profile();
    return Size(p.pixelWidth / p.screenScale, p.pixelHeight / p.screenScale);
}

bool ScreenProfile::isRetina() {
    return profile().retina;
}
bool ScreenProfile::isPad() {
    return profile().pad;
}
bool ScreenProfile::isPadRetina() {
    return profile().padRetina;
}
bool ScreenProfile::isHD() {
    return profile().hd;
}
bool ScreenProfile::isIPhone5() {
    return profile().iPhone5;
}

float ScreenProfile::getDoubleOnIpadScaleFactor() {
    return profile().doubleOnIpad;
}
float ScreenProfile::getReducingScaleFactor() {
    return profile().reducing;
}
float ScreenProfile::getEnlargingScaleFactor() {
    return profile().enlarging;
}
float ScreenProfile::getHorizontalScaleFactor() {
    return profile().horizontal;
}
float ScreenProfile::getVerticalScaleFactor() {
    return profile().vertical;
}
float ScreenProfile::getImageScaleFactor() {
    return profile().image;
}
float ScreenProfile::getImageHorizontalScaleFactor() {
    return profile().imageHorizontal;
}
float ScreenProfile::getImageVerticalScaleFactor() {
    return profile().imageVertical;
}
float ScreenProfile::getFontScaleFactor() {
    return profile().font;
}

float ScreenProfile::getRetinaScaleFactor() {
    return profile().reducing == 0.5f ? 1.0f : 0.5f;
}

Point ScreenProfile::getScreenMiddle() {
    return profile().screenMiddle;
}

// Unlike screenScale, the retina pad answers 1 here.
float ScreenProfile::contentScaleFactor() {
    return profile().retina ? 2.0f : 1.0f;
}

// 960 x 640: 480 x 320 points times 2 gives 960 x 640. 2048 x 1536: 1024 x 768 points times 1
// stays 1024 x 768.
Size ScreenProfile::drawnSize() {
    return pointSize() * contentScaleFactor();
}

float ScreenProfile::idealInterval() {
    return 1.0f / 60.0f;
}

std::string ScreenProfile::chooseResourceHdImage(std::string_view normal, std::string_view pad) {
    return std::string(isPad() ? pad : normal);
}

// Both pads and retina phones take the hd name, since isHD holds for each of them.
std::string ScreenProfile::chooseFontResourceHdImage(std::string_view normal, std::string_view hd) {
    return std::string(isHD() ? hd : normal);
}

}  // namespace boutique
