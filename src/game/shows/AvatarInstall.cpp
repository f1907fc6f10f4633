/*
 * Registers builders for the dressing room and the avatar figure in the HUD's screen table, and
 * hooks avatar-picture drawing onto saves; uninstallAvatar undoes each of these three steps.
 */
#include "game/shows/AvatarInstall.h"

#include <memory>

#include "game/data/AvatarPartsObject.h"
#include "game/data/GameState.h"
#include "game/play/HudScreens.h"
#include "game/shows/AvatarMenu.h"
#include "game/shows/AvatarModel.h"
#include "game/shows/AvatarPicture.h"

namespace boutique::shows {

void installAvatar() {
    AvatarPicture::drawAfterSaves();
    HudScreens::add(ScreenKind::AvatarMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return AvatarMenu::create();
    });
    HudScreens::add(ScreenKind::AvatarModel, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        // The state is read each time the screen is built, not at install, so the figure shows the
        // parts stored at that moment.
        auto state = GameState::get();
        // With no game state, or no stored parts, the builder gives nullptr instead of a figure.
        if (!state || !state->profile.avatarParts) return nullptr;
        return AvatarModel::initWithAvatarPartsObjectAndClip(*state->profile.avatarParts, false);
    });
}

void uninstallAvatar() {
    AvatarPicture::removeDrawingAfterSaves();
    HudScreens::remove(ScreenKind::AvatarMenu);
    HudScreens::remove(ScreenKind::AvatarModel);
}

}  // namespace boutique::shows
