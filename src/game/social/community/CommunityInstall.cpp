/*
 * Builds the community pop-up whenever the HUD asks for it. makeMenu takes the backend and host
 * from the factories when they are set, and otherwise uses the game's own. It picks the usage from
 * the screen variant, hands a new controller to the menu and opens it. install registers makeMenu
 * for the community screen kind; uninstall removes it and empties both factories.
 */
#include "game/social/community/CommunityInstall.h"

#include "game/play/HudScreens.h"
#include "game/social/community/CommunityMenu.h"
#include "game/social/community/GameCommunityHost.h"
#include "game/social/community/ServerCommunityBackend.h"
#include "game/store/Machine.h"

namespace boutique::social::community {

namespace {

// Function-local statics exist from first use, so setFactories works before or after install; an
// empty function means the game's default is built.
BackendFactory& backendFactory() {
    static BackendFactory factory;
    return factory;
}

HostFactory& hostFactory() {
    static HostFactory factory;
    return factory;
}

std::shared_ptr<Node> makeMenu(const ScreenArgs& args) {
    auto machine = std::dynamic_pointer_cast<Machine>(args.object);
    // Any variant other than "askHelp" gives normal usage; "tutorial" only sets the controller's
    // last flag.
    const bool askHelp = args.variant == "askHelp";
    auto backend =
        backendFactory() ? backendFactory()() : std::make_shared<ServerCommunityBackend>();
    auto host =
        hostFactory() ? hostFactory()(machine) : std::make_shared<GameCommunityHost>(machine);
    auto controller = std::make_unique<CommunityController>(
        std::move(backend), std::move(host),
        askHelp ? CommunityController::kUsageAskForHelp : CommunityController::kUsageNormal,
        args.variant == "tutorial");
    auto menu = CommunityMenu::create(std::move(controller));
    menu->open();
    return menu;
}

}  // namespace

void install() {
    HudScreens::add(ScreenKind::CommunityMenu, makeMenu);
}

void uninstall() {
    HudScreens::remove(ScreenKind::CommunityMenu);
    setFactories(nullptr, nullptr);
}

void setFactories(BackendFactory backend, HostFactory host) {
    backendFactory() = std::move(backend);
    hostFactory() = std::move(host);
}

}  // namespace boutique::social::community
