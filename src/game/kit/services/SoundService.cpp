/*
 * Each sound goes through the SoundEngine, so it plays only while the player's effects switch is
 * on.
 */
#include "game/kit/services/SoundService.h"

#include "game/kit/sound/SoundEngine.h"

namespace boutique {

void SoundService::playLevelUp() {
    SoundEngine::playLevelUp();
}
void SoundService::playCashReg() {
    SoundEngine::playCashReg();
}
void SoundService::playGemSocialGift() {
    SoundEngine::playGemSocialGift();
}

}  // namespace boutique
