#pragma once
// "Item Locked": the small pop-up that unlocks one catalogue object before the player's level
// reaches it. The machine ordering menu opens it for merchandise, the shop for items (and
// tile, wall and expansion records), the avatar dressing room for avatar pieces; each adds it
// to itself at z 65. After a successful unlock it rebuilds the screen behind it and closes;
// short of the price it offers the purchase and stays open.
//
// The price: merchandise (unlock level - player level) x 2 gems, anything else x 3 gems; an
// avatar piece what its dressing-room tile shows, its gem price, or its coin price when it
// has no gem price (such a piece is unlocked for coins).

#include <functional>
#include <memory>

#include "game/kit/ui/MenuLayerBlackBackground.h"

namespace boutique {

class MerchandiseObject;
class ProfileObject;
class Sprite;

class UnlockMerchMenu : public MenuLayerBlackBackground {
public:
    static constexpr int kZ = 65;
    static constexpr int kQuestionZ = 70;
    static constexpr int kQuestionTag = 2345;

    struct Price {
        int amount = 0;
        bool coins = false;  // NO: gems
        bool operator==(const Price&) const = default;
    };
    // What unlocking costs at `playerLevel`: merchandise when `merch` is set, else `item`.
    static Price priceFor(const MerchandiseObject* merch, const ProfileObject* item,
                          int playerLevel);

    static std::shared_ptr<UnlockMerchMenu> initWithMerchandiseObject(
        const std::shared_ptr<MerchandiseObject>& merch);
    static std::shared_ptr<UnlockMerchMenu> initWithItemObject(
        const std::shared_ptr<ProfileObject>& item);

    // The "unlock" button.
    void unlockMerch();
    // "Yes" of the in-pop-up question: the purchase pop-up over this one.
    void showPurchaseCharms();
    void exitMenu();

    // The price at the player's level now.
    Price price() const;
    const std::shared_ptr<MerchandiseObject>& merchObject() const { return merchObject_; }
    const std::shared_ptr<ProfileObject>& itemObject() const { return itemObject_; }
    const std::shared_ptr<Sprite>& background() const { return background_; }

    // Who rebuilds the screen behind after merchandise is unlocked (the machine catalogue,
    // the dressing room). Unset, the parent is left as it is.
    void setOnUnlocked(std::function<void()> reload) { onUnlocked_ = std::move(reload); }

private:
    void setAppearance();
    void loadData();
    bool isAvatarPiece() const;

    std::shared_ptr<MerchandiseObject> merchObject_;
    std::shared_ptr<ProfileObject> itemObject_;
    std::shared_ptr<Sprite> background_;
    std::function<void()> onUnlocked_;
};

}  // namespace boutique
