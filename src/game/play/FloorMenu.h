#pragma once
// The floor menu over the HUD's Floors button: one button per floor of the store shown,
// labelled with its number, the floor on screen, the other unlocked floors and the locked
// ones each in their own picture. The buttons rise out of the Floors button when the menu
// opens and sink back into it when it closes. The HUD decides what a tap on one does
// (HudFloorMenu::chooseFloor); this is only the menu. A new menu is built at each opening.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Menu.h"

namespace boutique {

class Level;

class FloorMenu : public Menu {
public:
    static constexpr int kFloors = 4;
    static constexpr int kZ = 3;
    static constexpr float kSlideSeconds = 0.3f;

    // An empty menu where the HUD keeps it: (30·E, 82·E), scaled by I, anchor (0, 0).
    static std::shared_ptr<FloorMenu> create();

    // Where button `floor` stands once risen: (0, (50·floor + 10)·Y).
    static Point risenPosition(int floor);

    // Empties the menu and fills it with the floor buttons of `floors` (in floor order),
    // `shown` being the floor on screen. Each button is tagged with its floor index, starts
    // at (0, 40·i·Y), unseen, and calls `choose` when tapped.
    void makeFloorButtons(const std::vector<std::shared_ptr<Level>>& floors,
                          const std::shared_ptr<Level>& shown,
                          std::function<void(MenuItem*)> choose);
    // The opening: each button, enabled, rises from (0, 0) in 0.3 s while the menu fades in.
    void rise();
    // A rebuilt open menu: each button enabled and in place at once, fully seen.
    void settle();
    // The closing: each button, disabled, sinks to (0, 0) in 0.3 s while the menu fades out;
    // `done` runs at the end.
    void sink(std::function<void()> done);

    std::shared_ptr<MenuItem> floorButton(int floor) const;
};

}  // namespace boutique
