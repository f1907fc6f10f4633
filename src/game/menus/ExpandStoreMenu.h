#pragma once
// The store expansion pop-up: enlarges every floor of the current store to one size. It shows
// what the coin-priced expansion of that size asks (a level and, where the catalogue says so,
// a number of friends) with a tick for each requirement met, a coin button that works once
// both are met, and a gem button that expands at once without requirements. A button whose
// expansion the catalogue lacks for that size is disabled. Queued on the HUD's pop-up queue.

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class ExpandObject;
class ImageMenuItem;
class Sprite;

class ExpandStoreMenu : public PopUpLayer {
public:
    static std::shared_ptr<ExpandStoreMenu> initWithSize(Size size);

    void expandCoins();
    void expandGems();

    Size size() const { return size_; }
    const std::shared_ptr<ExpandObject>& expandCoinsObj() const { return expandCoinsObj_; }
    const std::shared_ptr<ExpandObject>& expandGemsObj() const { return expandGemsObj_; }
    const std::shared_ptr<ImageMenuItem>& coinButton() const { return coinButton_; }
    const std::shared_ptr<ImageMenuItem>& gemButton() const { return gemButton_; }
    // The requirement rows (none when the row is not shown) and whether each has its tick.
    const std::shared_ptr<Sprite>& levelRow() const { return levelRow_; }
    const std::shared_ptr<Sprite>& friendsRow() const { return friendsRow_; }
    static constexpr int kTickTag = 7;

private:
    void loadMenu();
    void expandWith(const std::shared_ptr<ExpandObject>& record, bool gems);

    Size size_;
    std::shared_ptr<ExpandObject> expandCoinsObj_;
    std::shared_ptr<ExpandObject> expandGemsObj_;
    int friendsCount_ = 0;
    std::shared_ptr<ImageMenuItem> coinButton_, gemButton_;
    std::shared_ptr<Sprite> levelRow_, friendsRow_;
};

}  // namespace boutique
