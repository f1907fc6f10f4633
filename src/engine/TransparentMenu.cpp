/*
 * Builds a transparent menu from a list of items and finds the item a touch hits. itemForTouch
 * tries the children from last to first and skips hidden, disabled or non-item children and any
 * whose box misses the touch. For a picture item it also needs a visible pixel under the touch, in
 * the selected picture when the item is selected and has one, else in the normal picture; a
 * see-through pixel passes the touch on to the next child.
 */
#include "engine/TransparentMenu.h"

#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TransparentMenuItem.h"

namespace boutique {

std::shared_ptr<TransparentMenu> TransparentMenu::menuWithArray(
    const std::vector<std::shared_ptr<MenuItem>>& items) {
    auto menu = std::make_shared<TransparentMenu>();
    // Null entries are skipped without using up a z order, so the items keep their list order.
    int z = 0;
    for (const auto& item : items) {
        if (item) menu->addChild(item, z++);
    }
    return menu;
}

std::shared_ptr<MenuItem> TransparentMenu::itemForTouch(const Touch& touch) {
    Point location = touch.getLocation();
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto item = std::dynamic_pointer_cast<MenuItem>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Point local = item->convertToNodeSpace(location);
        if (!Rect(Point(), item->rect().size).containsPoint(local)) continue;
        auto* pictured = dynamic_cast<SpriteMenuItem*>(item.get());
        if (!pictured) return item;
        const Sprite* sprite = (item->isSelected() && pictured->getSelectedImage())
                                   ? pictured->getSelectedImage().get()
                                   : pictured->getNormalImage().get();
        if (!TransparentMenuItem::isTransparentAt(*item, sprite, local)) return item;
    }
    return nullptr;
}

}  // namespace boutique
