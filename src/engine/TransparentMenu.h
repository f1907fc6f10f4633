#pragma once
// A menu whose items are hit only on the visible pixels of their pictures: a touch on a
// see-through part of the top item goes on to the item below it.

#include <memory>

#include "engine/Menu.h"

namespace boutique {

class TransparentMenu : public Menu {
public:
    TransparentMenu() = default;
    static std::shared_ptr<TransparentMenu> menuWithArray(
        const std::vector<std::shared_ptr<MenuItem>>& items);

    std::shared_ptr<MenuItem> itemForTouch(const Touch& touch) override;
};

}  // namespace boutique
