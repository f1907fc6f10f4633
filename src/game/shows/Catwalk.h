#pragma once
// The catwalk: the store item on which fashion shows are held. It remembers from when its
// next show may start (kept in the save as "nextShow"), plays a show of 14 lights while a
// show is waiting, and opens the show's theme intro when tapped, or, while no show is due,
// the offer to make it due at once for 5 gems.
//
// A new catwalk is available at once; one taken out of storage waits half its period; a
// visited show puts the next one a whole period ahead. The period is the catalogue's
// "fashionShowPeriodSeconds" of the catwalk's record, 0 for an id the catalogue lacks.
//
// A show begun is used on screen at once, but the save keeps the catwalk as it was until the
// show is counted: when it goes to judging, in the save that owes its award, or when the
// player leaves the dressing stage. A game ended in between has its show back whole.
//
// The light operations touch the lights alone (tags 0 to 13): the item's picture, its light
// rig, its like heart and the like particles keep their state and actions.

#include <memory>
#include <optional>
#include <string>

#include "game/shows/CatwalkLights.h"
#include "game/store/FashionShowVenue.h"
#include "game/store/Item.h"

namespace boutique {

class FashionShowThemeObject;

class Catwalk : public Item, public FashionShowVenue {
public:
    static constexpr int kInstantShowGems = 5;
    static constexpr int kInstantShowXp = 5;
    static constexpr float kCheckInterval = 2.0f;
    static constexpr float kChangeAnimationInterval = 15.0f;
    static constexpr float kInstantShowDelay = 0.6f;
    static constexpr int kLightZ = 2;
    static constexpr int kUpperLightsZ = 3;
    static constexpr int kUpperLightsTag = 100;
    // Achievement counter of a visited show.
    static constexpr int kShowVisitedCounter = 2;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Catwalk || Item::isKindOf(kind);
    }
    std::string className() const override { return "Catwalk"; }

    void initWithId(int id) override;
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;
    void setSprite(int direction) override;
    // Where light `index` stands on the catwalk's stage, in points of the picture's 1x
    // drawing from the middle of its footprint (y up), the picture mirrored or not.
    static Point lightPlace(int index, bool mirrored);
    void editingModeEnter() override;
    void editingModeExit() override;

    // --- Shows --------------------------------------------------------------------------
    // Strictly after nextShow by the game clock.
    bool isFashionShowAvailable() const override;
    // The theme intro when the show is due, else the instant-show pop-up; deselects.
    void goToFashionShow() override;
    // The player began the show: the next show one period ahead and the lights off; the save
    // keeps the show due until fashionShowCounted.
    void fashionShowVisited();
    // The show begun is counted, once: the achievement counter, the next theme (written with
    // the save), and from now on the save holds the next show a period ahead.
    void fashionShowCounted();
    bool showUnderWay() const { return nextShowSaved_.has_value(); }
    // Out of storage: half a period to wait, lights off.
    void placeFromStorage() override;
    // Makes the show due at once for 5 gems and opens it 0.6 s later; with fewer gems a
    // message offers to buy some.
    void instantFashionShow();
    void showBuyGemsMenu();
    // The catalogue's period of this catwalk; 0 for an unknown id.
    int fashionShowPeriodSeconds() const;

    double nextShow() const { return nextShow_; }
    void setNextShow(double unixTime) { nextShow_ = unixTime; }
    const std::shared_ptr<FashionShowThemeObject>& nextTheme() const { return nextTheme_; }
    void setNextTheme(std::shared_ptr<FashionShowThemeObject> theme) {
        nextTheme_ = std::move(theme);
    }

    // --- Lights -------------------------------------------------------------------------
    void checkForNewFashionShow();
    void startNewLightsAnimation();
    void stopLightsAnimation();
    void animationController();
    void changeAnimation();
    bool animationRunning() const { return animationRunning_; }
    int currentAnimationIndex() const { return currentAnimation_; }
    int currentStep() const { return currentStep_; }
    void turnLightsOff();
    void turnLightsOn();
    void turnLightOn(int light);
    void turnLightOff(int light);
    void fadeInLight(int light, float duration);
    void fadeOutLight(int light, float duration);
    void applyToLight(int light, bool show, bool fade, float duration);
    void setLightsPositions(int direction);
    std::shared_ptr<Sprite> light(int index) const;
    const std::shared_ptr<Sprite>& upperLights() const { return upperLights_; }

private:
    std::shared_ptr<Catwalk> self();
    void scheduleCheck();

    std::shared_ptr<Sprite> upperLights_;
    std::shared_ptr<FashionShowThemeObject> nextTheme_;
    int currentStep_ = 0;
    int currentAnimation_ = 0;
    bool shouldChangeAnimation_ = false;
    bool animationRunning_ = false;
    bool lightsBuilt_ = false;
    double nextShow_ = 0;
    // While a show begun is not yet counted: the next show as the save keeps it.
    std::optional<double> nextShowSaved_;
};

}  // namespace boutique
