#pragma once
// "Tapjoy Sign Up": invites the player to the offer wall's sign-up page. "Cool" notes when it
// was pressed and opens the page through the desktop's opener; "No thanks" and the close
// button only close it. The application never schedules it on its own.

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class TapjoyMenu : public PopUpLayer {
public:
    static constexpr const char* kSignUpUrl =
        "https://www.tapjoy.example/signup/3f8e2a9c-5b1d-4c7e-9a60-2d4b8f1e7c35?referral=boutique";

    static std::shared_ptr<TapjoyMenu> create();

    void openTapjoy();
    void removeFromParentMenu();

private:
    void setAppearance();
};

}  // namespace boutique
