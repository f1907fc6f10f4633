#pragma once
// A layer of menu items that takes touches as a targeted, swallowing handler at its touch
// depth: a finger that begins on an item selects it, moving keeps the item under the
// finger selected, and lifting it fires the item it rests on.

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/Layer.h"

namespace boutique {

class MenuItem;

class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    Menu();
    static std::shared_ptr<Menu> create() { return std::make_shared<Menu>(); }
    static std::shared_ptr<Menu> menuWithItems(
        std::initializer_list<std::shared_ptr<MenuItem>> items);
    static std::shared_ptr<Menu> menuWithArray(const std::vector<std::shared_ptr<MenuItem>>& items);

    bool isEnabled() const { return enabled_; }
    void setIsEnabled(bool enabled) { enabled_ = enabled; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void registerWithTouchDispatcher() override;
    void onExit() override;

    // The item under the touch, by the node rule (children from the last to the first).
    virtual std::shared_ptr<MenuItem> itemForTouch(const Touch& touch);

    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchMovedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchCancelledWithEvent(Touch* touch, TouchEvent* event) override;

    // Lines the items up about the menu's origin, `padding` points apart.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

private:
    std::shared_ptr<MenuItem> selectedItem_;
    State state_ = State::Waiting;
    bool enabled_ = true;
};

}  // namespace boutique
