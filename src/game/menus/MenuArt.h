#pragma once
// Picture and font names of the store menus: the pad's "-hd" picture, the HD screens' font.
// The names and the blank fallback are the pop-ups' own (game/play/PopUpArt.h).

#include <memory>
#include <string>

#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/play/PopUpArt.h"

namespace boutique::menuart {

// "name.png" on a phone, "name-hd.png" on a pad.
inline std::string picture(const std::string& normal) {
    return ScreenProfile::chooseResourceHdImage(normal, art::hdName(normal));
}

// The sprite of picture(normal); a blank sprite when the file is missing, so a menu still
// lays out.
inline std::shared_ptr<Sprite> pictureOrBlank(const std::string& normal) {
    return art::picture(normal);
}

inline std::string font(const std::string& normal, const std::string& hd) {
    return art::font(normal, hd);
}

}  // namespace boutique::menuart
