#pragma once
// The mystery-box shop: one cell per box of the catalogue with its picture, name and gem
// price, and "Buy" while its size is not sold out (a sold-out size shows a ribbon instead).
// Buying opens the shop, shrinks it and starts placing the box; the gems are taken when the
// player confirms the place. "Sneak A Peek" opens the explanation inside the shop. The shop
// is built once when it opens and shows its list once it has come in.
//
// The explanation, `MysteryBoxInfoMenu`, is the layout file "MysteryBoxInfoMenu.plist"; its
// buttons may call "exitMenu".

#include <memory>
#include <vector>

#include "game/commerce/CommerceArt.h"
#include "game/data/GameProfile.h"
#include "game/kit/layout/LayoutResponder.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;
class QCLDeviceNodeManager;

class MysteryBoxMenu : public PopUpLayer {
public:
    static constexpr const char* kNoBoxesText =
        "At the moment there are no mystery boxes, please check later!";
    static constexpr const char* kBoxesText =
        "There are so many items hidden inside Mystery Boxes. Wouldn't it be cool to have them "
        "all?";

    static std::shared_ptr<MysteryBoxMenu> create();

    const GameProfile::ItemList& mysteryBoxes() const { return mysteryBoxes_; }
    const commerceart::OfferFrame& frame() const { return frame_; }
    // The "Buy" button of each box in catalogue order, none for a sold-out size.
    const std::vector<std::shared_ptr<MenuItem>>& buyButtons() const { return buyButtons_; }
    const std::shared_ptr<MenuItem>& infoButton() const { return infoButton_; }

    void appearFinished() override;
    void infoClicked();
    void buyClicked(MenuItem* button);
    void exitMenu() override;

private:
    void loadMenu();

    GameProfile::ItemList mysteryBoxes_;
    commerceart::OfferFrame frame_;
    std::vector<std::shared_ptr<MenuItem>> buyButtons_;
    std::shared_ptr<MenuItem> infoButton_;
};

class MysteryBoxInfoMenu : public PopUpLayer, public LayoutResponder {
public:
    static constexpr const char* kLayoutFile = "MysteryBoxInfoMenu.plist";

    static std::shared_ptr<MysteryBoxInfoMenu> create();
    const Operations& layoutOperations() const override;
    // The layout's "background" node, none when the file did not load.
    const std::shared_ptr<Node>& background() const { return background_; }

private:
    void loadMenu();
    void closeInfo() { exitMenu(); }

    std::shared_ptr<QCLDeviceNodeManager> layout_;
    std::shared_ptr<Node> background_;
};

}  // namespace boutique
