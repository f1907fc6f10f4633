#pragma once
// The sounds still played through GameServices when something happens to the player (a new
// level, a sale, a gem gift). Kit answers them itself: a part plays them on the SoundEngine
// directly, and this service goes once the last such call has. Tests install their own to
// count them.

namespace boutique {

class SoundService {
public:
    virtual ~SoundService() = default;

    virtual void playLevelUp();
    virtual void playCashReg();
    virtual void playGemSocialGift();
};

}  // namespace boutique
