#pragma once
// What the HUD asks of the menus part: the title menu. The menus part answers once it exists; until
// then every call is empty. The menus' screens the HUD opens are in the HUD's own table of screens
// (HudScreens).

namespace boutique {

class MenuService {
public:
    virtual ~MenuService() = default;

    // The HUD's main-menu button: the title menu over the running game. NO when there is no
    // title menu to show.
    virtual bool openMainMenu() { return false; }
};

}  // namespace boutique
