#pragma once
// The buttons that act on the object selected in the store view: rotate, sell and store in
// edit mode, rotate alone while a new object waits to be placed, the delete-merchandise button
// for the goods on a container in normal play, and the Cancel button that stands in for the
// Design button while a machine's goods are being placed. Which of them show follows the
// store view's selection. The HUD owns it and is the node they are shown on. Main thread only.

#include <memory>

namespace boutique {

class HudLayer;
class Menu;
class MenuItem;
class Node;

class HudEditButtons {
public:
    static constexpr float kDesignSlideSeconds = 0.4f;

    explicit HudEditButtons(HudLayer& hud) : hud_(hud) {}
    HudEditButtons(const HudEditButtons&) = delete;
    HudEditButtons& operator=(const HudEditButtons&) = delete;

    // The rotate, sell and store buttons, hidden, in a menu of their own on the HUD.
    void buildEditMenu();
    // The delete-merchandise and Cancel buttons; the HUD puts them in its main menu, by the
    // Design button the Cancel button stands in for.
    struct MerchButtons {
        std::shared_ptr<MenuItem> deleteMerch, cancel;
    };
    MerchButtons buildMerchButtons();
    // Whether `node` is one of the buttons of placing goods (shown only then).
    bool placesGoods(const Node& node) const;

    void showEditButtons();
    void showBuyButtons();
    void hideRotateButton();
    void hideStorageButton();
    // Also hides the delete-merchandise button.
    void hideEditButtons();
    void showManageMerchButtons();
    void hideManageMerchButtons();
    // The Cancel button takes the Design button's place while goods are being placed.
    void showCancelPlaceMerchButton();
    // Cancel hidden; the Design button shown and slid back to its corner.
    void hideCancelPlaceMerchButton();

    // The buttons' actions.
    void rotateItem();
    // Asks first; Yes sells the selected object.
    void sellItemClicked();
    void storeItem();
    void deleteMerch();
    // Leaves goods placing: the goods stay with their machine.
    void cancelPlaceMerch();

private:
    friend class HudEditButtonsTestPeer;

    HudLayer& hud_;
    std::shared_ptr<Menu> editButtons_;
    std::shared_ptr<MenuItem> rotateBtn_, sellBtn_, storeBtn_;
    std::shared_ptr<MenuItem> deleteMerchBtn_, cancelAddingMerchBtn_;
};

}  // namespace boutique
