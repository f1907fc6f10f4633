#pragma once
// A small kit of the maker's: an alert with one button, drawn as the game's other notices are
// (the dark plate under a rose ribbon with its title, a rose button), and a spinning activity
// indicator laid over the game's view, whatever scene runs. One indicator at most is shown at a
// time. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Layer.h"

namespace boutique {

class Sprite;
class TextLabel;

// The alert: a dark panel with the title, the message and one button, over a dimmed view. It
// takes every touch while it shows; a tap on the button closes it and tells the delegate the
// button's index (0).
class QuorAlertView : public Layer {
public:
    using Delegate = std::function<void(int buttonIndex)>;

    QuorAlertView(std::string title, std::string message, std::string buttonText,
                  Delegate delegate);

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& buttonText() const { return buttonText_; }
    // The button's rectangle in the view, as laid out.
    Rect buttonRect() const { return button_; }
    // Closes the alert as a tap on its button would.
    void dismiss();

    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    void draw(DrawContext& context) override;

private:
    void layout();

    std::string title_, message_, buttonText_;
    Delegate delegate_;
    std::shared_ptr<TextLabel> titleLabel_, messageLabel_, buttonLabel_;
    std::shared_ptr<Sprite> panelPicture_, header_, buttonPicture_;
    Rect panel_, button_;
    bool dismissed_ = false;
};

// The large activity indicator: twelve turning ticks in a colour (white at first), centred on
// the view. It takes no touches.
class QuorActivityIndicator : public Node {
public:
    static constexpr float kSize = 37;

    QuorActivityIndicator();
    void setColor(Color3B color) override { color_ = color; }
    Color3B getColor() const override { return color_; }
    float turn() const { return turn_; }

    void update(float dt) override;
    void draw(DrawContext& context) override;

private:
    Color3B color_{255, 255, 255};
    float turn_ = 0;
};

class QuorKit {
public:
    static std::shared_ptr<QuorAlertView> showAlertViewWithTitle(const std::string& title,
                                                                 const std::string& message,
                                                                 const std::string& buttonText,
                                                                 QuorAlertView::Delegate delegate);
    // Hides any indicator shown before, then shows a new white one.
    static void showActivityIndicator();
    static void showActivityIndicatorWithColor(Color3B color);
    // Nothing happens when none is shown.
    static void hideActivityIndicator();
    // The indicator shown, or null.
    static std::shared_ptr<QuorActivityIndicator> activityIndicator();
};

}  // namespace boutique
