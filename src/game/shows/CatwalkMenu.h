#pragma once
// The notice of the HUD's show button when the store has no catwalk: shows need one. At a
// level that can buy a catwalk it offers "Buy catwalk", which opens the shop on its Catwalk
// tab; below it the picture is locked and names the lowest level ("Level %d").

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class ImageMenuItem;
class BitmapFontLabel;
class MultilineBitmapFontLabel;

class CatwalkMenu : public PopUpLayer {
public:
    static constexpr int kCatwalkTab = 7;

    static std::shared_ptr<CatwalkMenu> initWithCatwalkAvailableAndMinLevel(bool available,
                                                                            int minLevel);
    void openCatwalksTab();

    bool catwalkAvailable() const { return catwalkAvailable_; }
    int minLevel() const { return minLevel_; }
    const std::shared_ptr<ImageMenuItem>& buyButton() const { return buyButton_; }
    const std::shared_ptr<BitmapFontLabel>& levelLabel() const { return levelLabel_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& lockedText() const { return lockedText_; }

private:
    void loadMenu();

    bool catwalkAvailable_ = false;
    int minLevel_ = 0;
    std::shared_ptr<ImageMenuItem> buyButton_;
    std::shared_ptr<BitmapFontLabel> levelLabel_;
    std::shared_ptr<MultilineBitmapFontLabel> lockedText_;
};

}  // namespace boutique
