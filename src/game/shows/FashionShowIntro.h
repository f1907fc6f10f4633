#pragma once
// The first stage of a fashion show: "Your theme is:" and the theme's title, which grows in
// over a second, then BEGIN. BEGIN holds back the HUD's pop-ups until the show ends, counts
// the show on its catwalk (from then on it is held whatever the player does) and opens the
// dressing stage; when the catwalk's show is no longer due (held since the intro opened) BEGIN
// only leaves. The red close button leaves without counting it: the catwalk keeps its
// theme and its show stays due. Each way out happens once. The HUD holds one intro at a time.
//
// The intro is given its catwalk directly and holds it weakly: a catwalk sold or stored while
// the intro is open is simply not counted.

#include <memory>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class Catwalk;
class FashionShowThemeObject;
class ImageMenuItem;
class MultilineBitmapFontLabel;
class Sprite;

class FashionShowIntro : public MenuLayer {
public:
    static constexpr float kTitleTime = 0.5f;
    static constexpr float kLeaveTime = 0.5f;

    static std::shared_ptr<FashionShowIntro> initWithThemeObject(
        std::shared_ptr<FashionShowThemeObject> theme, const std::shared_ptr<Catwalk>& catwalk);

    void onEnter() override;
    void showTheme();
    void showButton();
    // BEGIN: on to the dressing stage.
    void goToFashionShowSelectMenu();
    // The close button: leaves without counting the show.
    void exitMenu();

    const std::shared_ptr<FashionShowThemeObject>& themeObject() const { return themeObject_; }
    const std::shared_ptr<ImageMenuItem>& beginButton() const { return beginButton_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& titleLabel() const { return titleLabel_; }
    bool exitInProgress() const { return exitInProgress_; }

private:
    void setAppearance();
    // Tests and sets the one-way-out flag; false when a way out already began.
    bool beginExit();
    // Slides out and leaves the HUD.
    void leave();
    // The point over the plate's middle `share` of its drawn height above it.
    Point onPlate(float share) const;

    bool exitInProgress_ = false;
    bool themeShown_ = false;
    std::shared_ptr<FashionShowThemeObject> themeObject_;
    std::weak_ptr<Catwalk> catwalk_;
    std::shared_ptr<ImageMenuItem> beginButton_;
    std::shared_ptr<MultilineBitmapFontLabel> titleLabel_;
    std::shared_ptr<Sprite> plate_;
    int offset_ = 0;
};

}  // namespace boutique
