#include "game/kit/ui/TextButton.h"

#include <algorithm>
#include <string>

#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"

namespace boutique {

std::shared_ptr<TextButton> TextButton::buttonWithStringTargetSelector(const std::string& caption,
                                                                       Callback callback) {
    auto button = std::make_shared<TextButton>();
    button->initWithStringTargetSelector(caption, std::move(callback));
    return button;
}

std::shared_ptr<TextButton> TextButton::bigButtonWithStringTargetSelector(
    const std::string& caption, Callback callback) {
    auto button = std::make_shared<TextButton>();
    button->initBigWithStringTargetSelector(caption, std::move(callback));
    return button;
}

Point TextButton::faceMiddle(const Size& size) {
    return Point(size.width / 2, size.height * 0.55f);
}

void TextButton::seatCaptionBesideIcon(Node& caption, const Size& size) {
    // The room the asset generator leaves for words beside an icon: from the rounded left end
    // to the icon's seat, one height wide, at the right end; and the face's height above its
    // lip.
    const float left = size.height * 0.4f, right = size.width - size.height;
    caption.setPosition(Point((left + right) / 2, faceMiddle(size).y));
    const float room = right - left;
    const float face = size.height * 0.75f;
    // A caption's letters shrunk below this lose their strokes where the fonts' strokes are one
    // texel thin, drawn a texel to a pixel (the plain phone's fonts): such a caption is laid on
    // two lines when that lets it be drawn larger. The retina phones lay it out as the plain
    // phone does, so that a phone of either kind shows it at the same size in points (shrunk
    // onto one line it stood at two thirds of the plain phone's); the pad's button holds it on
    // one line.
    constexpr float kSmallestShrink = 0.85f;
    const bool phone = !ScreenProfile::isPad();
    const float wide = caption.getContentSize().width * caption.getScaleX();
    float by = wide > room && wide > 0 ? room / wide : 1;
    auto* label = dynamic_cast<MultilineBitmapFontLabel*>(&caption);
    const std::string text = label ? label->getString() : std::string();
    const std::size_t space = text.find(' ', text.size() / 2) != std::string::npos
                                  ? text.find(' ', text.size() / 2)
                                  : text.rfind(' ');
    if (phone && by < kSmallestShrink && label && space != std::string::npos &&
        text.find('\n') == std::string::npos) {
        label->setWidth(0);
        label->setAlignment(MultilineBitmapFontLabel::kCenter);
        label->setString(text.substr(0, space) + "\n" + text.substr(space + 1));
        const Size two = label->getContentSize();
        const float byTwo = std::min({1.0f, room / (two.width * label->getScaleX()),
                                      face / (two.height * label->getScaleY())});
        if (byTwo > by) {
            by = byTwo;
        } else {
            label->setString(text);
        }
    }
    if (by < 1) {
        caption.setScaleX(caption.getScaleX() * by);
        caption.setScaleY(caption.getScaleY() * by);
    }
}

void TextButton::initWithStringTargetSelector(const std::string& caption, Callback callback) {
    const float f = ScreenProfile::getFontScaleFactor();
    initWithArt("button1.png", "button1-hd.png", "button1_selected.png", "button1_selected-hd.png",
                caption, faceMiddle(Size(84, 26)) * f,
                54 * ScreenProfile::getEnlargingScaleFactor(), std::move(callback));
}

void TextButton::initBigWithStringTargetSelector(const std::string& caption, Callback callback) {
    const float f = ScreenProfile::getFontScaleFactor();
    initWithArt("button2.png", "button2-hd.png", "button2_selected.png", "button2_selected-hd.png",
                caption, faceMiddle(Size(108, 30)) * f,
                100 * ScreenProfile::getEnlargingScaleFactor(), std::move(callback));
}

void TextButton::initWithArt(const std::string& normal, const std::string& normalPad,
                             const std::string& selected, const std::string& selectedPad,
                             const std::string& caption, Point captionPosition, float captionWidth,
                             Callback callback) {
    initFromNormalImageSelectedImageDisabledImageTargetSelector(
        ScreenProfile::chooseResourceHdImage(normal, normalPad),
        ScreenProfile::chooseResourceHdImage(selected, selectedPad), {}, std::move(callback));
    std::string font = ScreenProfile::chooseFontResourceHdImage("Cooper_Std_White_Regular_15.fnt",
                                                                "Cooper_Std_White_Regular_30.fnt");
    caption_ = addLabelWithBMFontPositionWidthAlignmentZ(caption, font, captionPosition,
                                                         captionWidth, 0, kCaptionZ);
    if (caption_) caption_->setColor(kCaptionColor);
}

}  // namespace boutique
