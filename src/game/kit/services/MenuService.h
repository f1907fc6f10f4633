#pragma once
// What the application shell asks of the title menu. The menus part answers once it exists;
// until then every call is empty.

namespace boutique {

class MenuService {
public:
    virtual ~MenuService() = default;

    // StartMenu::showInternetHUD: shows or hides the "Internet Required" overlay.
    virtual void showInternetHUD() {}
};

}  // namespace boutique
