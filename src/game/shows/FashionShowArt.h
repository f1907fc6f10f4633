#pragma once
// Names and measures the fashion-show screens share: a picture with its pad twin (an empty
// sprite when the file is missing, so a screen still lays out), a font with its HD twin, the
// slide by which the stages leave downwards, and the HUD's places for them.

#include <memory>
#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/kit/ui/TextColors.h"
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

// The catwalk's notices: the big panel centred on the pop-up's node, under the "Fashion show"
// header. Their content goes on the panel, laid out in the panel's own measure.
inline std::shared_ptr<Sprite> noticePanel(Node& popUpNode) {
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float f = E / I;
    auto panel = picture("bg_big.png");
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(popUpNode.getPosition());
    panel->setScale(I);
    popUpNode.addChild(panel);
    auto header = picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    header->setPosition(Point(225 * f, 260 * f));
    header->setScale(I);
    panel->addChild(header, 3);
    if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
            "Fashion show",
            font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
            Point(175 * f, 26 * f), 240 * E, MultilineBitmapFontLabel::kCenter, 10)) {
        title->setColor(kInkText);
        title->setScale(title->getScale() / 0.75f);
    }
    return panel;
}

}  // namespace boutique::showart
