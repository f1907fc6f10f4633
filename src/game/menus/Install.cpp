#include "game/menus/Install.h"

#include <memory>

#include "game/kit/services/GameServices.h"
#include "game/menus/CityMenu.h"
#include "game/menus/ExpandStoreMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/ShopMenu.h"
#include "game/menus/StartMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"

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
    std::shared_ptr<Node> createCityMenu() override { return CityMenu::create(); }
    std::shared_ptr<PopUpLayer> createExpandStoreMenu(Size size) override {
        return ExpandStoreMenu::initWithSize(size);
    }
    std::shared_ptr<Node> createSettingsMenu() override { return SettingsMenu::create(); }
    std::shared_ptr<Node> createProfileMenu() override { return ProfileMenu::create(); }
};
}  // namespace

void install() {
    GameServices::get().setMenus(std::make_shared<Menus>());
    HudScreens::add("FunctionalItemsMenu", [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return FunctionalItemsMenu::node();
    });
}

void uninstall() {
    GameServices::get().setMenus(nullptr);
    HudScreens::remove("FunctionalItemsMenu");
    StartMenu::setUrlOpener(nullptr);
}

}  // namespace boutique::menus
