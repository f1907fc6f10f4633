#pragma once
// The player as the neighbours meet them: the boutique's name (none until the player gives
// one) and the avatar. Saved with the game and uploaded with it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/data/AvatarPartsObject.h"

namespace boutique {

struct PlayerProfile {
    // The profile's name field takes what fits this wide in its font.
    static constexpr const char* kNameFont = "Helvetica";
    static constexpr float kNameFontSize = 14;
    static constexpr float kMaxNameWidth = 120;
    // A name as a save holds it, in characters: twice the narrowest letters that fit the
    // field, so no name the field took is ever cut, and a longer one read from a save is.
    static constexpr std::uint64_t kMaxNameCharacters = 64;

    std::optional<std::string> boutiqueName;
    std::shared_ptr<AvatarPartsObject> avatarParts;
};

}  // namespace boutique
