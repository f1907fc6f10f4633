#include "game/kit/ui/TextButton.h"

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
    // to the icon's seat, one height wide, at the right end.
    const float left = size.height * 0.4f, right = size.width - size.height;
    caption.setPosition(Point((left + right) / 2, faceMiddle(size).y));
    const float room = right - left;
    const float wide = caption.getContentSize().width * caption.getScaleX();
    if (wide > room && wide > 0) {
        const float by = room / wide;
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
