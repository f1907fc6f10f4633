/*
 * Builds a menu layer centred in the window whose items are its children, added in list order with
 * rising z, and runs a two-state touch machine over them. A touch that begins on an item is
 * claimed and selects it; moves hand the selection to whatever item lies under the finger; lifting
 * fires the last selected item, and a cancelled touch or leaving the stage drops it without
 * firing. The align methods stack the children about the menu's origin, which the constructor puts
 * at the window's centre.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/TouchDispatcher.h"

namespace boutique {

// The menu sits at the window centre, so items laid out about its origin by the align methods
// appear centred on screen.
Menu::Menu() {
    setIsTouchEnabled(true);
    Size win = Director::get().getWinSize();
    setPosition(Point(win.width / 2, win.height / 2));
}

std::shared_ptr<Menu> Menu::menuWithItems(std::initializer_list<std::shared_ptr<MenuItem>> items) {
    return menuWithArray(std::vector(items));
}

std::shared_ptr<Menu> Menu::menuWithArray(const std::vector<std::shared_ptr<MenuItem>>& items) {
    auto menu = std::make_shared<Menu>();
    int z = 0;
    for (const auto& item : items) {
        // Null entries are skipped without using up a z: for items a, null, b, item a gets z 0 and
        // b gets z 1.
        if (item) menu->addChild(item, z++);
    }
    return menu;
}

void Menu::registerWithTouchDispatcher() {
    auto delegate = asTargetedDelegate();
    // Without a targeted delegate the menu is never registered and receives no touches.
    if (!delegate) return;
    TouchDispatcher::get().addTargetedDelegate(delegate, touchDepthPriority(), true);
}

void Menu::onExit() {
    // Leaving the stage mid-touch unselects the item so it is not left highlighted, and returns to
    // Waiting so the next touch after re-entry is accepted.
    if (state_ == State::TrackingTouch) {
        if (selectedItem_) selectedItem_->unselected();
        state_ = State::Waiting;
        selectedItem_.reset();
    }
    Layer::onExit();
}

std::shared_ptr<MenuItem> Menu::itemForTouch(const Touch& touch) {
    // The cast gives null when the node that answers is not a MenuItem, so the touch then selects
    // nothing.
    return std::dynamic_pointer_cast<MenuItem>(itemForTouchPoint(touch.getLocation()));
}

bool Menu::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    if (state_ != State::Waiting || !isVisible() || !enabled_) return false;
    // A menu under any hidden ancestor cannot be seen, so it refuses the touch even if it is
    // itself visible.
    for (Node* c = getParent(); c; c = c->getParent()) {
        if (!c->isVisible()) return false;
    }
    selectedItem_ = itemForTouch(*touch);
    // Returning false leaves the touch unclaimed, so handlers below the menu may still take it.
    if (!selectedItem_) return false;
    selectedItem_->selected();
    state_ = State::TrackingTouch;
    return true;
}

void Menu::ccTouchMovedWithEvent(Touch* touch, TouchEvent*) {
    if (state_ != State::TrackingTouch) return;
    auto current = itemForTouch(*touch);
    if (current == selectedItem_) return;
    // Moving off every item leaves the selection null, so lifting the finger there fires nothing.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::ccTouchEndedWithEvent(Touch*, TouchEvent*) {
    if (state_ != State::TrackingTouch) return;
    // State and selection are cleared before the call-back runs, so the menu is back in Waiting
    // whatever the call-back does to it.
    state_ = State::Waiting;
    auto item = std::move(selectedItem_);
    selectedItem_.reset();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::ccTouchCancelledWithEvent(Touch*, TouchEvent*) {
    if (state_ != State::TrackingTouch) return;
    state_ = State::Waiting;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus the padding gives n items n - 1 gaps. Two items 40 high with padding 5:
    // height 85, centres at y 22.5 and -22.5, the first child on top.
    float height = -padding;
    for (const auto& child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (const auto& child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Point(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Same sum over widths; the first child ends up leftmost and x moves right by each scaled
    // width plus the padding.
    float width = -padding;
    for (const auto& child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2;
    for (const auto& child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Point(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace boutique
