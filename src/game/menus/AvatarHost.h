#pragma once
// What a screen that opens the avatar's dressing room over itself answers: after Save, the
// room asks its host to draw the avatar again from the player state (the profile menu
// rebuilds its picture).

namespace boutique {

class AvatarHost {
public:
    virtual ~AvatarHost() = default;
    virtual void updateAvatar() = 0;
};

}  // namespace boutique
