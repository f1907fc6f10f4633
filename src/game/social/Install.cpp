/*
 * Wires the social features into the game and takes them out again. install() gives GameServices a
 * new GameSocial and registers the HUD factories for the neighbour welcome, guest book and connect
 * menus, with the community part installed between them. uninstall() removes those screens, purges
 * the shared singletons and clears the social service.
 */
#include "game/social/Install.h"

#include <memory>

#include "game/kit/services/GameServices.h"
#include "game/play/HudScreens.h"
#include "game/social/FBConnectMenu.h"
#include "game/social/GameSocial.h"
#include "game/social/GuestBookMenu.h"
#include "game/social/NeighborWelcomeMenu.h"
#include "game/social/SavegameRestorer.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/ServerTimeControllerScene.h"
#include "game/social/SocialState.h"
#include "game/social/community/CommunityInstall.h"

namespace boutique::social {

void install() {
    auto social = std::make_shared<GameSocial>();
    GameServices::get().setSocial(social);
    HudScreens::add(ScreenKind::NeighborWelcomeMenu, [](const ScreenArgs& args) {
        return NeighborWelcomeMenu::initWithAvatarPartsAndName(args.avatarParts, args.text);
    });
    community::install();
    HudScreens::add(ScreenKind::GuestBookMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return GuestBookMenu::create();
    });
    HudScreens::add(ScreenKind::FBConnectMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return FBConnectMenu::create();
    });
}

void uninstall() {
    HudScreens::remove(ScreenKind::GuestBookMenu);
    HudScreens::remove(ScreenKind::FBConnectMenu);
    ServerTimeControllerScene::purge();
    community::uninstall();
    HudScreens::remove(ScreenKind::NeighborWelcomeMenu);
    GameServices::get().setSocial(nullptr);
    SavegameRestorer::purge();
    ServerCommunicator::purge();
}

// Read from ServerCommunicator's shared state rather than from the GameSocial that install() sets,
// so it does not depend on that object.
SocialState& state() {
    return ServerCommunicator::sharedState();
}

}  // namespace boutique::social
