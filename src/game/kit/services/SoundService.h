#pragma once
// The sounds the parts below play when something happens to the player (a new level, a sale,
// a gem gift). The default plays them through the sound engine; tests install their own to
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
