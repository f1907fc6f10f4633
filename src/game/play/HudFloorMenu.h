#pragma once
// The HUD's floor menu: opening, closing and rebuilding it, choosing a floor and buying the
// next locked one. It shows the floors of the store on screen (the visited one during a
// visit): a tap on an unlocked floor shows it, a tap on a locked floor of the own store offers
// the lowest locked one. The menu's buttons stand where the HUD's left column does, which
// steps aside while the menu is up. The HUD owns it and is the node it is shown on. Main
// thread only.

#include <memory>

namespace boutique {

class FloorMenu;
class HudLayer;
class Level;
class MenuItem;

class HudFloorMenu {
public:
    explicit HudFloorMenu(HudLayer& hud) : hud_(hud) {}
    HudFloorMenu(const HudFloorMenu&) = delete;
    HudFloorMenu& operator=(const HudFloorMenu&) = delete;

    // Opens the menu when it is closed; closes it when it is open (the left column comes
    // back at once, the buttons sink and go).
    void openCloseFloorMenu();
    // Opens the menu when it is closed, rebuilds it in place (no animation) when it is open.
    void openRefreshFloorButtons();
    // Takes the menu away at once; the side buttons stay as they are.
    void hideFloorMenuItems();
    // Open from the opening until the closing has begun, or the menu was taken away.
    bool getIsFloorMenuOpened() const { return isFloorMenuOpened_; }
    // The HUD's buttons went away: the menu counts as closed, whatever is left on screen.
    void setIsFloorMenuOpened(bool opened) { isFloorMenuOpened_ = opened; }

private:
    friend class HudFloorMenuTestPeer;

    void makeFloorButtons();
    void chooseFloor(MenuItem* button);
    // The Yes of the "Floor locked" question, with the floor that question offered.
    void unlockUpperFloor(const std::shared_ptr<Level>& floor);
    std::weak_ptr<HudLayer> weakHud() const;
    // The own store's left expand arrows stand in the column the floor buttons rise into:
    // they step aside while the buttons are on the screen.
    static void showLeftExpandArrows(bool shown);

    HudLayer& hud_;
    bool isFloorMenuOpened_ = false;
    std::shared_ptr<FloorMenu> floorMenu_;
};

}  // namespace boutique
