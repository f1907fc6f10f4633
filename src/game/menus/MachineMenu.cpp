/*
 * Hosts a ScrollableMachineMenu over a dimming backdrop and animates it in and out. Both factories
 * create the host and pass the built panel to open. open adds the backdrop at zero opacity, parks
 * the panel below the screen, hands the panel exitMenu as its way to close, and then fades the
 * backdrop in and slides the panel up over kSlideSeconds. exitMenu slides the panel back down and
 * calls removeMenu after kRemoveSeconds, just longer than the slide.
 */
#include "game/menus/MachineMenu.h"

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/menus/ScrollableMachineMenu.h"
#include "game/play/UnusedArt.h"
#include "game/play/WalkthroughManager.h"

namespace boutique {

std::shared_ptr<MachineMenu> MachineMenu::initWithMachine(const std::shared_ptr<Machine>& machine) {
    auto host = std::make_shared<MachineMenu>();
    host->open(ScrollableMachineMenu::initWithMachine(machine));
    return host;
}

std::shared_ptr<MachineMenu> MachineMenu::initWithMachineCurrentPageSelectedTab(
    const std::shared_ptr<Machine>& machine, int page, int tab) {
    auto host = std::make_shared<MachineMenu>();
    host->open(ScrollableMachineMenu::initWithMachineCurrentPageSelectedTab(machine, page, tab));
    return host;
}

void MachineMenu::open(std::shared_ptr<ScrollableMachineMenu> menu) {
    backdrop_ = MenuLayerBlackBackground::makeBackdrop();
    backdrop_->setOpacity(0);
    addChild(backdrop_, MenuLayerBlackBackground::kBackdropZ);

    menu_ = std::move(menu);
    menu_->setAnchorPoint(Point(0, 0));
    addChild(menu_, 20);
    menu_->setPosition(Point(0, -320));
    // The panel's own close controls reach the host through this call, so closing always runs the
    // host's slide-out.
    menu_->setHostExit(weakCall(&MachineMenu::exitMenu));

    backdrop_->runAction(FadeTo::create(kSlideSeconds, kBackdropOpacity));
    menu_->runAction(MoveTo::create(kSlideSeconds, Point(0, 0)));
}

void MachineMenu::exitMenu() {
    auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
    // A walkthrough shown over the menu is hidden before the slide starts.
    if (walkthrough.isWalkthroughActive()) walkthrough.hideWalkthrough();
    if (menu_) {
        menu_->runAction(MoveTo::create(kSlideSeconds,
                                        Point(0, -320 * ScreenProfile::getVerticalScaleFactor())));
    }
    runAction(Sequence::create({
        DelayTime::create(kRemoveSeconds),
        CallFunc::create([weak = std::weak_ptr<MachineMenu>(
                              std::static_pointer_cast<MachineMenu>(shared_from_this()))] {
            if (auto host = weak.lock()) host->removeMenu();
        }),
    }));
}

void MachineMenu::removeMenu() {
    // keep holds the host alive while it removes itself from its parent. The unused-art drop is
    // asked for only after the removal.
    auto keep = shared_from_this();
    Node::removeFromParent(true);
    dropUnusedArtSoon();
}

}  // namespace boutique
