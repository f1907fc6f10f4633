/*
 * Releases cached profiles, font data, sprite frames and textures that nothing references any
 * more, either at once or from a callback scheduled for the next frame. Sprite frames are dropped
 * before textures.
 */
#include "game/play/UnusedArt.h"

#include "engine/BMFontConfiguration.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "game/data/CharacterProfile.h"
#include "game/data/ItemProfile.h"

namespace boutique {

void dropUnusedArt() {
    CharacterProfile::removeUnusedProfiles();
    ItemProfile::removeUnusedProfiles();
    BMFontConfiguration::purgeCachedData();
    SpriteFrameCache::get().removeUnusedSpriteFrames();
    TextureCache::get().removeUnusedTextures();
}

void dropUnusedArtSoon() {
    // Only the address of this static is used, as the scheduler's target key, and every call
    // passes the same key.
    static const char target = 0;
    Scheduler::get().schedule(
        &target, "dropUnusedArt", [](float) { dropUnusedArt(); }, 0, 0);
}

}  // namespace boutique
