/*
 * Builds and runs the sign-up invitation pop-up. create turns on touch and lays out the art, and
 * the three buttons call openTapjoy or removeFromParentMenu. openTapjoy records the press in the
 * user defaults, opens the sign-up address and then closes the pop-up the same way the other two
 * buttons do. How it closes depends on the host: inside the HUD, the HUD's pop-up list takes it
 * out; anywhere else it detaches itself.
 */
#include "game/commerce/TapjoyMenu.h"

#include <cmath>

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/kit/ui/TextButton.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

std::shared_ptr<TapjoyMenu> TapjoyMenu::create() {
    auto menu = std::make_shared<TapjoyMenu>();
    menu->setIsTouchEnabled(true);
    menu->setAppearance();
    return menu;
}

void TapjoyMenu::setAppearance() {
    // k scales design-space positions, e the label wrap widths and i the background art; every
    // later child hangs on the background, so it inherits the background's scale.
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    auto background = art::picture("bg_big.png");
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(popUpNode_->getPosition());
    background->setScale(i);
    popUpNode_->addChild(background);
    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    header->setPosition(Point(240 * k, 260 * k));
    background->addChild(header, 2);
    if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
            "Tapjoy Sign Up",
            art::font("Cooper Std_black_white_18.fnt", "Cooper Std_black_white_36.fnt"),
            Point(176 * k, 27 * k), 240 * e, MultilineBitmapFontLabel::kCenter, 10)) {
        title->setColor(Color3B{109, 74, 92});
    }
    if (auto text = background->addLabelWithBMFontPositionWidthAlignmentZ(
            "Sign up to TapJoy and start earning free gems!",
            art::font("Myriad_Pro_White_Regular_13.fnt", "Myriad_Pro_White_Regular_26.fnt"),
            Point(230 * k, 213 * k), 360 * e, MultilineBitmapFontLabel::kCenter, 10)) {
        text->setColor(Color3B{244, 240, 237});
    }
    auto logo = art::picture("tapjoy_logo.png");
    logo->setAnchorPoint(Point(0.5f, 0.5f));
    logo->setPosition(Point(240 * k, 135 * k));
    logo->setScale(0.8f);
    background->addChild(logo, 1);
    auto cool =
        TextButton::bigButtonWithStringTargetSelector("Cool", weakCall(&TapjoyMenu::openTapjoy));
    cool->setPosition(Point(300 * k, 45 * k));
    auto no = TextButton::bigButtonWithStringTargetSelector(
        "No thanks", weakCall(&TapjoyMenu::removeFromParentMenu));
    no->setPosition(Point(170 * k, 45 * k));
    auto close = art::button("x_button_round.png", "x_button_round_selected.png",
                             weakCall(&TapjoyMenu::removeFromParentMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(Point(420 * k, 272 * k));
    // The menu sits at the background's origin, so each button's position above is read in the
    // background's own coordinates; z 10 keeps the buttons over the header (2) and the logo (1).
    auto menu = Menu::menuWithItems({cool, no, close});
    menu->setPosition(Point(0, 0));
    background->addChild(menu, 10);
}

void TapjoyMenu::openTapjoy() {
    auto& defaults = UserDefaults::standard();
    // Overwritten on every press with the communicator's time, truncated toward zero.
    defaults.setIntegerForKey(static_cast<std::int64_t>(std::trunc(ServerCommunicator::time())),
                              "firstTapJoyClicked");
    // Set to 1, not counted up, however often the button is pressed.
    defaults.setIntegerForKey(1, "nOfTapJoyClicked");
    const std::string url = kSignUpUrl;
    if (!StartMenu::openUrl(url)) log(std::string("Failed to open url:") + url);
    removeFromParentMenu();
}

void TapjoyMenu::removeFromParentMenu() {
    auto parent = getParent();
    // A pop-up not yet attached, or already closed, has nothing to do.
    if (!parent) return;
    auto hud = HudLayer::get();
    // Inside the HUD the pop-up is removed through the HUD's pop-up list rather than detached
    // directly, and the function stops there.
    if (hud && parent == hud.get()) {
        hud->popUps().removeCallBack(this);
        return;
    }
    removeFromParent(true);
}

}  // namespace boutique
