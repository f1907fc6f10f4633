#pragma once
// The machine ordering menu as the HUD shows it: a backdrop that dims the store view and the
// machine's catalogue panel (ScrollableMachineMenu), which slides up from below in 0.3 s and
// back down when the menu closes. The HUD adds it at z 55 with tag 102.

#include <memory>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class Machine;
class ScrollableMachineMenu;
class Sprite;

class MachineMenu : public MenuLayer {
public:
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kRemoveSeconds = 0.31f;
    static constexpr std::uint8_t kBackdropOpacity = 190;

    static std::shared_ptr<MachineMenu> initWithMachine(const std::shared_ptr<Machine>& machine);
    static std::shared_ptr<MachineMenu> initWithMachineCurrentPageSelectedTab(
        const std::shared_ptr<Machine>& machine, int page, int tab);

    // Slides the catalogue away and leaves 0.31 s later.
    void exitMenu();
    // Leaves the HUD with clean-up (named apart from the node's own removal).
    void removeMenu();

    const std::shared_ptr<ScrollableMachineMenu>& menu() const { return menu_; }

private:
    void open(std::shared_ptr<ScrollableMachineMenu> menu);

    std::shared_ptr<Sprite> backdrop_;
    std::shared_ptr<ScrollableMachineMenu> menu_;
};

}  // namespace boutique
