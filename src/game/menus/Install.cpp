/*
 * Wires the menus into the game. install sets the menu service, registers one builder per HUD
 * screen kind and points the walkthrough's link opener at the start menu's. Each builder turns
 * ScreenArgs into a node, and a builder that returns nullptr leaves its screen unshown. uninstall
 * removes the same ten kinds, then clears the service and both link openers.
 */
#include "game/menus/Install.h"

#include <memory>

#include "foundation/Log.h"
#include "game/kit/services/GameServices.h"
#include "game/menus/AchievmentsMenu.h"
#include "game/menus/CityMenu.h"
#include "game/menus/ExpandStoreMenu.h"
#include "game/menus/MachineMenu.h"
#include "game/menus/MerchStatusMenu.h"
#include "game/menus/NewLevelMerchAndItemMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/ShopMenu.h"
#include "game/menus/StartMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/Machine.h"

namespace boutique::menus {

namespace {
class Menus : public MenuService {
public:
    // Hides the game layer, if there is one, and adds the start menu onto the HUD; without a HUD
    // nothing changes and false is returned.
    bool openMainMenu() override {
        auto hud = HudLayer::existing();
        if (!hud) return false;
        if (auto layer = GameLayer::existing()) layer->setVisible(false);
        hud->addChild(StartMenu::createFromGame(), StartMenu::kTagInGame);
        return true;
    }
};

// The screen's object must be a Machine. Anything else, including none, is logged with the kind's
// name and gives nullptr, which both machine builders pass on.
std::shared_ptr<Machine> machineOf(const ScreenArgs& args, const char* kind) {
    auto machine = std::dynamic_pointer_cast<Machine>(args.object);
    if (!machine) log(std::string(kind) + ": opened without a machine; not shown");
    return machine;
}
}  // namespace

void install() {
    GameServices::get().setMenus(std::make_shared<Menus>());
    HudScreens::add(ScreenKind::CityMenu,
                    [](const ScreenArgs&) -> std::shared_ptr<Node> { return CityMenu::create(); });
    HudScreens::add(ScreenKind::ExpandStoreMenu,
                    [](const ScreenArgs& args) -> std::shared_ptr<Node> {
                        // Only args.size is read here: the size to expand to.
                        return ExpandStoreMenu::initWithSize(args.size);
                    });
    HudScreens::add(ScreenKind::SettingsMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return SettingsMenu::create();
    });
    HudScreens::add(ScreenKind::ProfileMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return ProfileMenu::create();
    });
    HudScreens::add(
        ScreenKind::FunctionalItemsMenu,
        [](const ScreenArgs&) -> std::shared_ptr<Node> { return FunctionalItemsMenu::node(); });
    HudScreens::add(ScreenKind::MachineMenu, [](const ScreenArgs& args) -> std::shared_ptr<Node> {
        auto machine = machineOf(args, "MachineMenu");
        if (!machine) return nullptr;
        // The "page" variant opens at a given page (args.number) and tab (args.tab); any other
        // variant opens the machine menu without them.
        if (args.variant == "page") {
            return MachineMenu::initWithMachineCurrentPageSelectedTab(machine, args.number,
                                                                      args.tab);
        }
        return MachineMenu::initWithMachine(machine);
    });
    HudScreens::add(ScreenKind::MerchStatusMenu,
                    [](const ScreenArgs& args) -> std::shared_ptr<Node> {
                        auto machine = machineOf(args, "MerchStatusMenu");
                        if (!machine) return nullptr;
                        return MerchStatusMenu::initWithMachine(machine);
                    });
    HudScreens::add(ScreenKind::AchievmentsMenu,
                    [](const ScreenArgs& args) -> std::shared_ptr<Node> {
                        return AchievmentsMenu::initWithTitle(args.text);
                    });
    HudScreens::add(ScreenKind::NewLevelMerchAndItemMenu,
                    [](const ScreenArgs& args) -> std::shared_ptr<Node> {
                        // args.records are the items to show and args.number the level.
                        return NewLevelMerchAndItemMenu::initWithItemsToDisplayAndLevel(
                            args.records, args.number);
                    });
    HudScreens::add(ScreenKind::QuestMenu, [](const ScreenArgs& args) -> std::shared_ptr<Node> {
        return QuestMenu::initWithQuestGroup(args.number);
    });
    // A quest's store-page link opens where the title menu's links do.
    WalkthroughManager::setUrlOpener(
        [](const std::string& url) { return StartMenu::openUrl(url); });
}

void uninstall() {
    for (ScreenKind kind :
         {ScreenKind::AchievmentsMenu, ScreenKind::CityMenu, ScreenKind::ExpandStoreMenu,
          ScreenKind::FunctionalItemsMenu, ScreenKind::MachineMenu, ScreenKind::MerchStatusMenu,
          ScreenKind::NewLevelMerchAndItemMenu, ScreenKind::ProfileMenu, ScreenKind::QuestMenu,
          ScreenKind::SettingsMenu}) {
        // Each kind that install registers appears once in this list.
        HudScreens::remove(kind);
    }
    GameServices::get().setMenus(nullptr);
    StartMenu::setUrlOpener(nullptr);
    WalkthroughManager::setUrlOpener(nullptr);
}

}  // namespace boutique::menus
