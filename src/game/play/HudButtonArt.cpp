#include "game/play/HudButtonArt.h"

#include "engine/ImageMenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/PopUpArt.h"

namespace boutique::hudart {

namespace {

std::string captionFont() {
    return ScreenProfile::chooseFontResourceHdImage("Cooper Std_black_white_11.fnt",
                                                    "Cooper Std_black_white_22.fnt");
}

}  // namespace

std::string image(const std::string& name) {
    return name.empty() ? name : ScreenProfile::chooseResourceHdImage(name, art::hdName(name));
}

std::shared_ptr<MenuItem> imageButton(const std::string& normal, const std::string& selected,
                                      MenuItem::Callback callback, Point anchor, Point position,
                                      int tag) {
    std::shared_ptr<MenuItem> item =
        ImageMenuItem::itemFromNormalImage(image(normal), image(selected), std::move(callback));
    if (!item) item = MenuItem::create();
    item->setScale(ScreenProfile::getImageScaleFactor());
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    item->setTag(tag);
    return item;
}

void addCaption(MenuItem& button, const std::string& caption, Point position) {
    auto label = button.addLabelWithBMFontPositionWidthAlignmentZ(caption, captionFont(), position,
                                                                  80, 0, 1);
    if (!label) return;
    // Ink on the pale round buttons (the font is white), a little smaller than the font and
    // shrunk about its middle, so that the longest caption stays off the button's dark rim
    // and off the icon under it.
    label->setColor(kInkText);
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(label->getPosition() +
                       Point(0, label->getContentSize().height * label->getScaleY() * 0.6f));
    label->setScale(label->getScale() * 0.8f);
}

}  // namespace boutique::hudart
