#pragma once
// The reputation notice: the overall reputation and its three parts as bars (customers out of
// 50, the store out of 30, the community out of 20), each with an information button that
// briefly shows its balloon. The values are read once, when the notice is built.

#include <array>
#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class BitmapFontLabel;
class ProgressTimer;
class Sprite;

class ReputationMenu : public PopUpLayer {
public:
    ReputationMenu();
    static std::shared_ptr<ReputationMenu> create();

    void init();
    void setAppearance();
    void customerRepoInfo();
    void storeRepoInfo();
    void communityRepoInfo();
    // Clears the HUD's reputation-open flag, then closes.
    void exitMenu() override;

    enum Bar { kCustomer = 0, kStore = 1, kCommunity = 2 };
    const std::shared_ptr<Sprite>& getBaloon(Bar bar) const { return baloons_[bar]; }
    const std::shared_ptr<ProgressTimer>& getProgress(Bar bar) const { return progress_[bar]; }
    const std::shared_ptr<BitmapFontLabel>& getValueLabel(Bar bar) const { return values_[bar]; }
    const std::shared_ptr<BitmapFontLabel>& getOverallLabel() const { return overall_; }

private:
    void showBaloon(Bar bar);

    std::array<std::shared_ptr<Sprite>, 3>
        baloons_;  // customerBaloon, storeBaloon, communityBaloon
    std::array<std::shared_ptr<ProgressTimer>, 3> progress_;
    std::array<std::shared_ptr<BitmapFontLabel>, 3> values_;
    std::shared_ptr<BitmapFontLabel> overall_;
};

}  // namespace boutique
