/*
 * Builds the two-picture toggle: both sprites are stacked at the button's origin and only their
 * visibility changes. A press flips the selection and hands the button to its call-back. The
 * owning menu hit-tests the button through itemForTouchPoint.
 */
#include "game/kit/ui/SelectionButton.h"

#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {
// A file that yields no sprite gives an empty one instead, so both pictures exist right after
// construction and the constructor can use them without checks.
std::shared_ptr<Sprite> pictureOrEmpty(const std::string& file) {
    auto sprite = Sprite::createWithFile(file);
    return sprite ? sprite : Sprite::create();
}
}  // namespace

SelectionButton::SelectionButton(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback)
    : normalImage_(pictureOrEmpty(normalImage)),
      selectedImage_(pictureOrEmpty(selectedImage)),
      callback_(std::move(callback)) {
    for (const auto& image : {normalImage_, selectedImage_}) {
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    selectedImage_->setVisible(false);
    // The button's size, and so the area itemForTouchPoint tests, comes from the normal picture
    // alone.
    setContentSize(normalImage_->getContentSize());
}

void SelectionButton::setIsSelected(bool selected) {
    isSelected_ = selected;
    if (normalImage_) normalImage_->setVisible(!selected);
    if (selectedImage_) selectedImage_->setVisible(selected);
}

void SelectionButton::buttonPressed() {
    bool inTutorial = GameServices::get().progression().isInTutorial();
    // Example: disabled, no tutorial, tutorial flag off → nothing happens. The same button with
    // the tutorial flag on → it toggles and fires. Enabled, outside the tutorial → it always
    // fires.
    if ((!isEnabled_ || inTutorial) && !tutorialEnabled_) return;
    setIsSelected(!isSelected_);
    callback_(this);
}

std::shared_ptr<MultilineBitmapFontLabel>
SelectionButton::addLabelWithBMFontPositionWidthAlignmentZ(const std::string& text,
                                                           const std::string& fontFile,
                                                           Point position, float width,
                                                           int alignment, int z) {
    return MultilineBitmapFontLabel::addToNode(*this, text, fontFile, position, width, alignment,
                                               z);
}

std::shared_ptr<Node> SelectionButton::itemForTouchPoint(Point worldPoint) {
    if (isVisible() && isPointInRect(worldPoint)) return shared_from_this();
    return nullptr;
}

}  // namespace boutique
