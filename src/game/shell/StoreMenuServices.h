#pragma once
// What the application shell asks of the title menu. Empty until the title menu
// exists; it installs its own implementation in ShellServices.

namespace boutique {

class StoreMenuServices {
public:
    virtual ~StoreMenuServices() = default;

    // StartMenu::showInternetHUD: shows or hides the "Internet Required" overlay.
    virtual void startMenuShowInternetHUD() {}
};

}  // namespace boutique
