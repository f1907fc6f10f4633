#pragma once
// The greeting of a visit: the neighbour's avatar beside "Welcome to <name>'s shop!" and an
// "ok" that closes it. The visit queues it on the HUD when the neighbour's save has an avatar;
// a record this installation cannot draw in full (an id the catalogue lacks) shows the default
// avatar instead, never part of the neighbour's. It reads nothing after it is built.

#include <memory>
#include <string>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class AvatarModel;
class AvatarPartsObject;
class MultilineBitmapFontLabel;

class NeighborWelcomeMenu : public PopUpLayer {
public:
    static std::shared_ptr<NeighborWelcomeMenu> initWithAvatarPartsAndName(
        std::shared_ptr<AvatarPartsObject> parts, std::string name);

    // "Welcome to <name>'s shop!", or "Welcome to my shop!" without a name.
    static std::string messageFor(const std::string& name);

    const std::shared_ptr<AvatarPartsObject>& avatarParts() const { return avatarParts_; }
    const std::shared_ptr<AvatarModel>& avatar() const { return avatar_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& messageLabel() const { return message_; }

private:
    void setAppearance();

    std::shared_ptr<AvatarPartsObject> avatarParts_;
    std::string name_;
    std::shared_ptr<AvatarModel> avatar_;
    std::shared_ptr<MultilineBitmapFontLabel> message_;
};

}  // namespace boutique
