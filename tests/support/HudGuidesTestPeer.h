#pragma once
// What tests read of the HUD's guides beyond what the game asks of them: the name plate, the
// tooltip bubble, the guide arrow and the tap bubbles as they stand on the HUD.

#include <memory>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "game/play/HudGuides.h"

namespace boutique {

class HudGuidesTestPeer {
public:
    static const std::shared_ptr<Sprite>& getItemLabelBack(const HudGuides& guides) {
        return guides.itemLabelBack_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getNameLabel(const HudGuides& guides) {
        return guides.nameLabel_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getInfoLabel(const HudGuides& guides) {
        return guides.infoLabel_;
    }
    static const std::shared_ptr<Menu>& getToolTipMenu(const HudGuides& guides) {
        return guides.toolTipMenu_;
    }
    static const std::shared_ptr<MenuItem>& getToolTipBubble(const HudGuides& guides) {
        return guides.toolTipBubble_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getToolTipLabel(
        const HudGuides& guides) {
        return guides.toolTipLabel_;
    }
    static const std::shared_ptr<Sprite>& getArrow(const HudGuides& guides) {
        return guides.arrow_;
    }
    static const std::shared_ptr<Menu>& getTapMenu(const HudGuides& guides) {
        return guides.tapMenu_;
    }
};

}  // namespace boutique
