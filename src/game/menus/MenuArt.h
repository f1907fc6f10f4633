#pragma once
// Picture and font names of the store menus: the pad's "-hd" picture, the HD screens' font.

#include <memory>
#include <string>

#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"

namespace boutique::menuart {

// "name.png" on a phone, "name-hd.png" on a pad.
inline std::string picture(const std::string& normal) {
    const auto dot = normal.rfind('.');
    const std::string hd = dot == std::string::npos
                               ? normal + "-hd"
                               : normal.substr(0, dot) + "-hd" + normal.substr(dot);
    return ScreenProfile::chooseResourceHdImage(normal, hd);
}

// The sprite of picture(normal); a blank sprite when the file is missing, so a menu still
// lays out.
inline std::shared_ptr<Sprite> pictureOrBlank(const std::string& normal) {
    auto sprite = Sprite::createWithFile(picture(normal));
    return sprite ? sprite : Sprite::create();
}

inline std::string font(const std::string& normal, const std::string& hd) {
    return ScreenProfile::chooseFontResourceHdImage(normal, hd);
}

}  // namespace boutique::menuart
