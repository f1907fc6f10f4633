#pragma once
// The player as the neighbours meet them: the boutique's name (none until the player gives
// one) and the avatar. Saved with the game and uploaded with it.

#include <memory>
#include <optional>
#include <string>

#include "game/data/AvatarPartsObject.h"

namespace boutique {

struct PlayerProfile {
    std::optional<std::string> boutiqueName;
    std::shared_ptr<AvatarPartsObject> avatarParts;
};

}  // namespace boutique
