#pragma once
// The wheel of fortune: eight 45-degree sectors turned by dragging with a finger. A drag too
// slow turns the wheel a little ("Too slow!"); the first fast one is the spin that counts, and
// where the wheel stops under the pointer decides the prize of coins or gems, paid when it
// stops. Touches are taken in the wheel's own space, so the wheel follows the finger on every
// screen.

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class Menu;
class Sprite;

class FortuneMenu : public PopUpLayer {
public:
    FortuneMenu();
    // A new wheel, built (init), ready for the pop-up queue. `storedSpin`: the wheel of a free
    // spin owed in the save (GameState::numOfFreeWheelSpins), which its paid spin uses up;
    // until then the save keeps the spin, also when the game stops with the wheel queued.
    static std::shared_ptr<FortuneMenu> create(bool storedSpin = false);
    // Whether this wheel still stands for a spin owed in the save (made for one, not paid yet).
    bool owesSpin() const { return storedSpin_; }

    void init();
    void setAppearance();
    void createWheel();

    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchMovedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;

    void rotateWheel();
    void updateRotation(float dt);
    void rotationEnded();
    void calculateEarnings(int angle);
    void displayEarnings();

    // What the wheel pays at rest at an integer angle (0 to 359; nothing on a multiple of 45).
    struct Prize {
        int gems = 0;
        int coins = 0;
    };
    static Prize prizeForAngle(int angle);
    // The prize written on the slice that lies `slice` (0 to 7) eighths of a turn clockwise
    // from the wheel picture's top: the prize of every angle at which the wheel brings that
    // slice under the pointer.
    static Prize prizeOfSlice(int slice);

    // Geometry, as the drag uses it.
    static float distanceBetweenPointAndPoint(Point p, Point q);
    static float linCoefBetweenPointAndPoint(Point p, Point q);
    static float angleForCoefAndCoef2(float k1, float k2);
    // The spin step of one tick at speed v (degrees per tick).
    static float decelerationStep(float v);
    // The integer angle the wheel rests at after a stop at `rotation` (never a sector edge).
    static int restingAngle(float rotation);
    // The release speed of a drag over `distance` points in `seconds`.
    static float releaseSpeed(float distance, double seconds);
    static constexpr float kCountingSpeed = 20;

    const std::shared_ptr<Sprite>& getWheel() const { return wheel_; }
    const std::shared_ptr<Sprite>& getBackground() const { return background_; }
    const std::shared_ptr<Menu>& getButtons() const { return buttons_; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    void setDirection(int direction) { direction_ = direction; }
    bool getIsRotating() const { return isRotating_; }
    bool getSpinAllowed() const { return spinAllowed_; }
    void setSpinAllowed(bool allowed) { spinAllowed_ = allowed; }
    int getGemsEarned() const { return gemsEarned_; }
    int getCoinsEarned() const { return coinsEarned_; }

    static constexpr int kCloseTag = 12;
    static constexpr int kTooSlowTag = 13;
    static constexpr int kSpinAgainTag = 14;
    static constexpr int kSpinTheWheelTag = 15;
    // The prize written on slice s is the wheel's child of tag kSliceTag + s.
    static constexpr int kSliceTag = 40;

private:
    static Point onBackground(Point at);
    // Writes each slice's prize on the wheel, turning with it.
    void writePrizesOnSlices();
    // A touch in `background`'s space (where the wheel's position is).
    Point inWheelSpace(const Touch& touch) const;

    std::shared_ptr<Sprite> wheel_;
    std::shared_ptr<Sprite> wheelTile_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Menu> buttons_;
    float speed_ = 0;
    float time_ = 0;
    float deceleration_ = 0;
    bool isRotating_ = false;
    bool isTap_ = false;
    bool isWheelTouched_ = false;
    bool spinAllowed_ = true;
    bool storedSpin_ = false;
    Point beginLocation_;   // in world points, for the release speed
    Point newLocation_;     // in the wheel's space, for the angles
    double beginTime_ = 0;  // the first touch's own time (Touch::getTimestamp)
    int direction_ = 1;
    int gemsEarned_ = 0;
    int coinsEarned_ = 0;
    int soundEffectId_ = 0;
};

}  // namespace boutique
