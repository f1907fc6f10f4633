#pragma once
// A two-picture toggle used as a tab. It takes no touches itself: the menu that owns it finds
// it with itemForTouchPoint and calls buttonPressed. Keeping one tab of a group selected is
// the owner's business.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "game/kit/ui/WeakCallback.h"

namespace boutique {

class MultilineBitmapFontLabel;
class Sprite;

class SelectionButton : public Node {
public:
    using Callback = WeakCallback<SelectionButton*>;

    SelectionButton(const std::string& normalImage, const std::string& selectedImage,
                    Callback callback = {});
    static std::shared_ptr<SelectionButton> buttonWithNormalImageSelectedImage(
        const std::string& normalImage, const std::string& selectedImage) {
        return std::make_shared<SelectionButton>(normalImage, selectedImage);
    }
    static std::shared_ptr<SelectionButton> buttonWithNormalImageSelectedImageTargetSelector(
        const std::string& normalImage, const std::string& selectedImage, Callback callback) {
        return std::make_shared<SelectionButton>(normalImage, selectedImage, std::move(callback));
    }

    const std::shared_ptr<Sprite>& getNormalImage() const { return normalImage_; }
    void setNormalImage(std::shared_ptr<Sprite> image) { normalImage_ = std::move(image); }
    const std::shared_ptr<Sprite>& getSelectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Sprite> image) { selectedImage_ = std::move(image); }
    const Callback& getCallback() const { return callback_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    bool getIsSelected() const { return isSelected_; }
    // The normal picture shows exactly when not selected, the selected one when selected.
    void setIsSelected(bool selected);
    bool getIsEnabled() const { return isEnabled_; }
    void setIsEnabled(bool enabled) { isEnabled_ = enabled; }
    bool getTutorialEnabled() const { return tutorialEnabled_; }
    void setTutorialEnabled(bool enabled) { tutorialEnabled_ = enabled; }

    // Toggles and calls the target with the button, unless the button is disabled or the
    // tutorial runs; a tutorial-enabled button fires in every case.
    void buttonPressed();

    // A multiline bitmap-font caption as a child at the position as given; alignment 0
    // centres it, 1 aligns it left, any other right. Null (logged) without the font.
    std::shared_ptr<MultilineBitmapFontLabel> addLabelWithBMFontPositionWidthAlignmentZ(
        const std::string& text, const std::string& fontFile, Point position, float width,
        int alignment, int z);

    // The button itself when visible and under the point.
    std::shared_ptr<Node> itemForTouchPoint(Point worldPoint) override;

private:
    std::shared_ptr<Sprite> normalImage_;
    std::shared_ptr<Sprite> selectedImage_;
    Callback callback_;
    bool isSelected_ = false;
    bool isEnabled_ = true;
    bool tutorialEnabled_ = false;
};

}  // namespace boutique
