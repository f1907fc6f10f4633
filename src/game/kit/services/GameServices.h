#pragma once
// The one registry through which a part asks a question that only a part above it can
// answer: one service per answering part. A service nobody installed is the default one,
// which does nothing, or answers zero values, and never reaches up the layers; the answering
// part installs its own in its install() and takes it back in uninstall(). Main thread only.

#include <memory>

#include "game/kit/services/CommerceService.h"
#include "game/kit/services/MenuService.h"
#include "game/kit/services/ProgressionService.h"
#include "game/kit/services/SocialService.h"
#include "game/kit/services/StoreViewService.h"

namespace boutique {

class GameServices {
public:
    static GameServices& get();
    // Every service back to its default (between tests, after a session).
    static void reset();

    StoreViewService& storeView() { return *storeView_; }
    ProgressionService& progression() { return *progression_; }
    MenuService& menus() { return *menus_; }
    SocialService& social() { return *social_; }
    CommerceService& commerce() { return *commerce_; }

    // A null argument puts the default back.
    void setStoreView(std::shared_ptr<StoreViewService> service);
    void setProgression(std::shared_ptr<ProgressionService> service);
    void setMenus(std::shared_ptr<MenuService> service);
    void setSocial(std::shared_ptr<SocialService> service);
    void setCommerce(std::shared_ptr<CommerceService> service);

private:
    std::shared_ptr<StoreViewService> storeView_ = std::make_shared<StoreViewService>();
    std::shared_ptr<ProgressionService> progression_ = std::make_shared<ProgressionService>();
    std::shared_ptr<MenuService> menus_ = std::make_shared<MenuService>();
    std::shared_ptr<SocialService> social_ = std::make_shared<SocialService>();
    std::shared_ptr<CommerceService> commerce_ = std::make_shared<CommerceService>();
};

}  // namespace boutique
