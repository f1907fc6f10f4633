#pragma once
// The subsystems the application shell calls into, each behind a small seam.
// A seam nobody installed is the empty one (every call a no-operation), which is
// how the shell treats a subsystem that does not exist yet or a shared object
// that is missing.

#include <memory>

#include "game/kit/StoreViewServices.h"
#include "game/kit/UpdateClient.h"
#include "game/shell/CommerceServices.h"
#include "game/shell/GameDataServices.h"
#include "game/shell/SocialServices.h"
#include "game/shell/StoreMenuServices.h"

namespace boutique {

class ShellServices {
public:
    static ShellServices& get();
    // Back to the empty seams (between tests).
    static void purge();

    // Kept by StoreViewServices itself, where the lower parts find it.
    StoreViewServices& storeView() { return StoreViewServices::installed(); }
    StoreMenuServices& storeMenu() { return *storeMenu_; }
    SocialServices& social() { return *social_; }
    CommerceServices& commerce() { return *commerce_; }
    GameDataServices& gameData() { return *gameData_; }
    // Kept by UpdateClient itself, where the player data installs its client.
    UpdateClient& updates() { return UpdateClient::installed(); }

    // A null argument puts the empty seam back.
    void setStoreView(std::shared_ptr<StoreViewServices> s);
    void setStoreMenu(std::shared_ptr<StoreMenuServices> s);
    void setSocial(std::shared_ptr<SocialServices> s);
    void setCommerce(std::shared_ptr<CommerceServices> s);
    void setGameData(std::shared_ptr<GameDataServices> s);
    void setUpdates(std::shared_ptr<UpdateClient> s);

private:
    std::shared_ptr<StoreMenuServices> storeMenu_ = std::make_shared<StoreMenuServices>();
    std::shared_ptr<SocialServices> social_ = std::make_shared<SocialServices>();
    std::shared_ptr<CommerceServices> commerce_ = std::make_shared<CommerceServices>();
    std::shared_ptr<GameDataServices> gameData_ = std::make_shared<GameDataServices>();
};

}  // namespace boutique
