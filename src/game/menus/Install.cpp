#include "game/menus/Install.h"

#include <memory>

#include "game/kit/services/GameServices.h"
#include "game/menus/StartMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"

namespace boutique::menus {

namespace {
class Menus : public MenuService {
public:
    void showInternetHUD() override { StartMenu::showInternetHUD(); }
    bool openMainMenu() override {
        auto hud = HudLayer::existing();
        if (!hud) return false;
        if (auto layer = GameLayer::existing()) layer->setVisible(false);
        hud->addChild(StartMenu::createFromGame(), StartMenu::kTagInGame);
        return true;
    }
};
}  // namespace

void install() {
    GameServices::get().setMenus(std::make_shared<Menus>());
}

void uninstall() {
    GameServices::get().setMenus(nullptr);
    StartMenu::setUrlOpener(nullptr);
}

}  // namespace boutique::menus
