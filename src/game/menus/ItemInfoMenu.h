#pragma once
// The information pop-up of a shop card (InfoMenu): the entry's name, description, picture and
// price, a ribbon on gifts, and for a sewing machine the class of merchandise it makes and how
// much faster it sews. Its "Buy" runs the shop's buying rules on the very record it was opened
// for, whatever the shop shows by the time the player taps it, and then closes; with the shop
// closed, "Buy" only closes. Shown through the HUD's pop-up queue.

#include <memory>
#include <string>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;
class ProfileObject;
class TextButton;

class InfoMenu : public PopUpLayer {
public:
    // `senderBtn` is the card's information button (the pop-up does not keep it); `record` the
    // entry it shows.
    static std::shared_ptr<InfoMenu> initWithMenuItemImageAndProfile(
        const std::shared_ptr<MenuItem>& senderBtn, const std::shared_ptr<ProfileObject>& record);
    // What the shop's information button does: the pop-up at (0, 0), appearing, queued on the
    // HUD. Answers the pop-up (none without a record or a HUD).
    static std::shared_ptr<InfoMenu> showForButtonAndProfile(
        const std::shared_ptr<MenuItem>& senderBtn, const std::shared_ptr<ProfileObject>& record);

    // The "Buy" button.
    void buyObject();
    // The catalogue was rebuilt (GameProfile::kRebuiltNotification): the pop-up shows, and
    // sells, the new record of its id; it closes when the catalogue no longer offers one.
    void catalogueRebuilt();

    // The machine line for a `timeReduceFactor`: "Basic" at no gain, else "%d %% faster".
    static std::string speedText(float timeReduceFactor);
    // The class icon of a machine's merchandise class (none outside 0..4).
    static std::string merchClassPicture(int merchClass);

    const std::shared_ptr<ProfileObject>& profileObject() const { return profileObject_; }
    const std::shared_ptr<Sprite>& frame() const { return frame_; }
    const std::shared_ptr<TextButton>& buyButton() const { return buyButton_; }
    // The price as shown, its icon's picture name, and the machine plate (none when absent).
    const std::string& priceText() const { return priceText_; }
    const std::string& priceIcon() const { return priceIcon_; }
    const std::shared_ptr<Sprite>& machinePlate() const { return machinePlate_; }
    const std::shared_ptr<Sprite>& giftRibbon() const { return giftRibbon_; }

private:
    void loadMenu();

    std::shared_ptr<ProfileObject> profileObject_;
    std::shared_ptr<Sprite> frame_;
    std::shared_ptr<TextButton> buyButton_;
    std::shared_ptr<Sprite> machinePlate_;
    std::shared_ptr<Sprite> giftRibbon_;
    std::string priceText_;
    std::string priceIcon_;
};

}  // namespace boutique
