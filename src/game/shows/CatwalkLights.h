#pragma once
// The catwalk's light show, apart from its sprites: 14 lights, two animations of steps, each
// step a list of light commands played together. A command is "light:show:fade:seconds": the
// light index (0 to 13), "S" (any case) to show it or any other letter to hide it, "F" (any
// case) to fade over the seconds or any other letter to switch at once (the seconds are then
// not read).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boutique {

struct LightCommand {
    int light = 0;
    bool show = false;
    bool fade = false;
    float duration = 0;  // 0 when not fading
};

struct LightAnimation {
    float stepInterval = 0;                       // seconds between steps
    std::vector<std::vector<std::string>> steps;  // the commands of each step
};

class CatwalkLights {
public:
    static constexpr int kLightCount = 14;

    // The command, or none for one we cannot follow: fewer than three fields, a light that
    // is no number or lies outside 0..13, a fade without a readable time.
    static std::optional<LightCommand> parse(std::string_view command);
    // The sweep (0.2 s a step) and the blink (0.5 s), built once.
    static const std::vector<LightAnimation>& animations();
};

}  // namespace boutique
