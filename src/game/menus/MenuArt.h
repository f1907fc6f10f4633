#pragma once
// Picture and font names of the store menus: the pad's "-hd" picture, the HD screens' font.

#include <string>

#include "engine/ScreenProfile.h"

namespace boutique::menuart {

// "name.png" on a phone, "name-hd.png" on a pad.
inline std::string picture(const std::string& normal) {
    const auto dot = normal.rfind('.');
    const std::string hd = dot == std::string::npos
                               ? normal + "-hd"
                               : normal.substr(0, dot) + "-hd" + normal.substr(dot);
    return ScreenProfile::chooseResourceHdImage(normal, hd);
}

inline std::string font(const std::string& normal, const std::string& hd) {
    return ScreenProfile::chooseFontResourceHdImage(normal, hd);
}

}  // namespace boutique::menuart
