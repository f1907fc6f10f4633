#pragma once
// What the application shell and the HUD ask of the menus part: the title menu, and the
// screens the HUD opens (the city map, the store expansion pop-up, the settings and profile
// menus). The menus part answers once it exists; until then every call is empty and the
// screens are none.

#include <memory>

#include "foundation/Geometry.h"

namespace boutique {

class Node;
class PopUpLayer;

class MenuService {
public:
    virtual ~MenuService() = default;

    // StartMenu::showInternetHUD: shows or hides the "Internet Required" overlay.
    virtual void showInternetHUD() {}
    // The HUD's main-menu button: the title menu over the running game. NO when there is no
    // title menu to show.
    virtual bool openMainMenu() { return false; }

    // A new city map (CityMenu), built and counted as opened; the HUD adds it at z 65 with
    // tag 122 and takes it away again when the map asks (HudLayer::removeCityMenu).
    virtual std::shared_ptr<Node> createCityMenu() { return nullptr; }
    // A new store expansion pop-up (ExpandStoreMenu) for a floor size, ready for the HUD's
    // pop-up queue (call appear() first).
    virtual std::shared_ptr<PopUpLayer> createExpandStoreMenu(Size size) {
        (void)size;
        return nullptr;
    }
    // A new settings menu (SettingsMenu) or profile menu (ProfileMenu), full-screen modal
    // layers that remove themselves when closed.
    virtual std::shared_ptr<Node> createSettingsMenu() { return nullptr; }
    virtual std::shared_ptr<Node> createProfileMenu() { return nullptr; }
};

}  // namespace boutique
