#pragma once
// The pop-up that opens a gift package or a mystery box taken from the floor. The item it
// holds goes into storage when the pop-up is made, and the package leaves the floor at that
// moment, never before: an item that cannot be given leaves the package where it stands and
// makes no pop-up. The package then opens (its animation, the opening sound 1 s in), the
// name, the storage hint and the collection line fade in with the picture, and the buttons
// come 0.8 s after the fade-in began. A gift package's item counts into the collection of its
// size, once per item; a mystery item counts into none.

#include <memory>
#include <string>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class Menu;
class Sprite;

class GiftMenu : public PopUpLayer {
public:
    static constexpr int kNameTag = 13;
    static constexpr int kStorageHintTag = 14;
    static constexpr int kButtonsTag = 15;
    static constexpr int kCollectionTag = 16;
    static constexpr float kButtonsDelay = 0.8f;
    static constexpr float kSoundDelay = 1.0f;

    // None when the catalogue has no item `giftId`; `package` is the gift on the floor, which
    // leaves it once the item is in storage.
    static std::shared_ptr<GiftMenu> initWithGiftIdIsMystery(int giftId, bool isMystery,
                                                             const std::shared_ptr<Node>& package);

    // The collection key of a gift size: "smallGifts", "mediumGifts", "largeGifts", else
    // "giftCollection<size>".
    static std::string collectionKey(int giftSize);
    // Adds the item to its size's collection unless it is there; answers the collection's
    // length.
    static int updateCollectedItems(int giftId, int giftSize);

    int giftId() const { return giftId_; }
    bool isMystery() const { return isMystery_; }
    const std::shared_ptr<Sprite>& background() const { return background_; }
    const std::shared_ptr<Sprite>& giftBg() const { return giftBg_; }
    const std::shared_ptr<Sprite>& thumb() const { return thumb_; }
    // The opening box the item comes out of.
    const std::shared_ptr<Sprite>& box() const { return gift_; }
    const std::shared_ptr<Menu>& buttons() const { return buttons_; }

    void openGiftAnimation();
    void thumbFadeIn();
    void thumbScaleUpAndDown();
    void enableButtons();
    void playOpeningSound();

private:
    void setAppearance();

    int giftId_ = 0;
    bool isMystery_ = false;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Sprite> giftBg_;
    std::shared_ptr<Sprite> gift_;
    std::shared_ptr<Sprite> thumb_;
    std::shared_ptr<Menu> buttons_;
};

}  // namespace boutique
