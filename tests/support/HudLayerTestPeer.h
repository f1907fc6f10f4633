#pragma once
// What tests read of the HUD beyond what the game asks of it: the numbers and bars it shows,
// the buttons and pictures it built, and whether its spinner is up.

#include <memory>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "game/play/HudLayer.h"

namespace boutique {

class HudLayerTestPeer {
public:
    static const std::shared_ptr<MultilineBitmapFontLabel>& getCharms(const HudLayer& hud) {
        return hud.charms_;
    }
    static const std::shared_ptr<Menu>& getCurrencyMenu(const HudLayer& hud) {
        return hud.currencyMenu_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getExperience(const HudLayer& hud) {
        return hud.experience_;
    }
    static const std::shared_ptr<MenuItem>& getFloorBtn(const HudLayer& hud) {
        return hud.floorBtn_;
    }
    static const std::shared_ptr<Sprite>& getLevelBack(const HudLayer& hud) {
        return hud.levelBack_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getLevelLabel(const HudLayer& hud) {
        return hud.level_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getMoney(const HudLayer& hud) {
        return hud.money_;
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getRepo(const HudLayer& hud) {
        return hud.repo_;
    }
    static const std::shared_ptr<ProgressTimer>& getXpBar(const HudLayer& hud) {
        return hud.xpBar_;
    }
    static const std::shared_ptr<Sprite>& getXpSprite(const HudLayer& hud) { return hud.xpSprite_; }
    static bool isActivityViewShown(const HudLayer& hud) { return hud.activityView_ != nullptr; }
};

}  // namespace boutique
