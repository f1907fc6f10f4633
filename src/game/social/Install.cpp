#include "game/social/Install.h"

#include <memory>

#include "game/kit/services/GameServices.h"
#include "game/social/GameSocial.h"
#include "game/social/SavegameRestorer.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/ServerTimeControllerScene.h"
#include "game/social/Social.h"
#include "game/social/community/CommunityInstall.h"

namespace boutique::social {

void install() {
    auto social = std::make_shared<GameSocial>();
    Social::install(social);
    GameServices::get().setSocial(social);
    community::install();
}

void uninstall() {
    ServerTimeControllerScene::purge();
    community::uninstall();
    GameServices::get().setSocial(nullptr);
    Social::install(nullptr);
    SavegameRestorer::purge();
    ServerCommunicator::purge();
}

}  // namespace boutique::social
