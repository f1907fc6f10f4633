#pragma once
// Names and measures the fashion-show screens share: a picture with its pad twin (an empty
// sprite when the file is missing, so a screen still lays out), a font with its HD twin, the
// slide by which the stages leave downwards, and the HUD's places for them.

#include <memory>
#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/play/PopUpArt.h"

namespace boutique::showart {

// The HUD's depths and tags of the stages.
constexpr int kStageZ = 55;
constexpr int kJudgingZ = 54;
constexpr int kSelectMenuTag = 116;
constexpr int kJudgingTag = 102;

inline std::shared_ptr<Sprite> picture(const std::string& name) {
    return art::picture(name);
}

inline std::string font(const std::string& normal, const std::string& hd) {
    return art::font(normal, hd);
}

inline Size win() {
    return Director::get().getWinSize();
}

// Below the screen, where the stages slide in from and leave to.
inline Point below() {
    return Point(0, -320 * ScreenProfile::getVerticalScaleFactor());
}

inline std::shared_ptr<FiniteTimeAction> slide(float seconds, Point to) {
    return EaseInOut::create(MoveTo::create(seconds, to), 2.0f);
}

}  // namespace boutique::showart
