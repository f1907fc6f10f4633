#pragma once
// Something a Menu can pick: it is selected while a finger rests on it and fires its
// call-back when the finger lifts on it.
//
// Two game-wide rules apply to every item: while the scripted tutorial runs only items
// marked tutorial-enabled fire, and firing plays the click sound first. The engine sits below
// the game and knows neither the tutorial nor the game's sounds, so the game hands both in
// through the two hooks below: the application shell at launch, in the running game. They
// are the one way down from the game into every menu item, not a stand-in for tests; tests
// set their own where they check the rule itself (tests/engine/MenuTest, the kit's
// UiFixture, ShopMenuTest and TutorialTest) and SoundTest sees the shell's at launch.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

namespace boutique {

class MultilineBitmapFontLabel;

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    MenuItem();
    explicit MenuItem(Callback callback);
    static std::shared_ptr<MenuItem> create(Callback callback = {}) {
        return std::make_shared<MenuItem>(std::move(callback));
    }

    // A call-back that reaches `target` only while it is alive (the menu may outlive it).
    template <class T>
    static Callback bind(const std::shared_ptr<T>& target, void (T::*operation)(MenuItem*)) {
        std::weak_ptr<T> weak = target;
        return [weak, operation](MenuItem* item) {
            if (auto t = weak.lock()) (t.get()->*operation)(item);
        };
    }
    template <class T>
    static Callback bind(const std::shared_ptr<T>& target, void (T::*operation)()) {
        std::weak_ptr<T> weak = target;
        return [weak, operation](MenuItem*) {
            if (auto t = weak.lock()) (t.get()->*operation)();
        };
    }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool hasCallback() const { return static_cast<bool>(callback_); }
    // The operation name a layout file bound the item to (empty when none).
    const std::string& getSelectorName() const { return selectorName_; }
    void setSelectorName(std::string name) { selectorName_ = std::move(name); }

    bool isEnabled() const { return isEnabled_; }
    virtual void setIsEnabled(bool enabled) { isEnabled_ = enabled; }
    bool isSelected() const { return isSelected_; }
    virtual void selected() { isSelected_ = true; }
    virtual void unselected() { isSelected_ = false; }

    bool isTutorialEnabled() const { return tutorialEnabled_; }
    void setTutorialEnabled(bool enabled) { tutorialEnabled_ = enabled; }
    bool getCropToTextureRect() const { return cropToTextureRect_; }
    void setCropToTextureRect(bool crop) { cropToTextureRect_ = crop; }

    // Fires when enabled outside the tutorial, or whenever tutorial-enabled: the click
    // sound, then the call-back. Otherwise nothing happens, not even the sound.
    virtual void activate();

    // The item itself when it is visible, enabled and under the point.
    std::shared_ptr<Node> itemForTouchPoint(Point worldPoint) override;
    // The item's rectangle in its parent's space.
    Rect rect() const;

    // A multiline bitmap-font label as a child, positioned as given; alignment 0 centres
    // (anchor x 0.5), 1 aligns left (x 0), any other right (x 1).
    std::shared_ptr<MultilineBitmapFontLabel> addLabelWithBMFontPositionWidthAlignmentZ(
        const std::string& text, const std::string& fontFile, Point position, float width,
        int alignment, int z);

    // The game's rules: whether the tutorial runs, and the click sound. Kept as hooks because
    // the engine knows no game: the shell sets them (AppDelegate); MenuTest counts clicks and
    // sets the tutorial through them, and the HUD, shop and tutorial suites (UiFixture,
    // HudFixture, ShopMenuTest, TutorialTest) give the tutorial lock they drive.
    static void setTutorialCheck(std::function<bool()> isInTutorial);
    static void setClickSound(std::function<void()> playClick);

private:
    Callback callback_;
    std::string selectorName_;
    bool isEnabled_ = true;
    bool isSelected_ = false;
    bool tutorialEnabled_ = false;
    bool cropToTextureRect_ = false;
};

}  // namespace boutique
