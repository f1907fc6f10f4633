#pragma once
// The art of one animated figure or object, read from "<name> profile.plist": the sprite
// sheets it needs, its named frames and frame lists, its animations, its sounds and a
// few offsets. Profiles are cached by name; a catalogue object's profile is "item<id>".

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Animation.h"
#include "foundation/Geometry.h"
#include "foundation/Value.h"

namespace boutique {

class Sprite;
class SpriteFrame;

class CharacterProfile {
public:
    using FrameList = std::vector<std::shared_ptr<SpriteFrame>>;
    using AnimationList = std::vector<std::shared_ptr<Animation>>;

    static constexpr float kDefaultDelay = 0.05f;
    static constexpr float kMinDelay = 0.01f;
    static constexpr float kMaxDelay = 0.33f;

    // The cached profile of this name, loaded on first use.
    static std::shared_ptr<CharacterProfile> profileWithName(const std::string& name);
    // Drops the profiles only the cache holds, with the frames of their "<name>.plist".
    static void removeUnusedProfiles();
    // Forgets every cached profile (tests).
    static void purge();

    virtual ~CharacterProfile() = default;

    const std::string& characterName() const { return characterName_; }

    bool hasSpriteFrame(std::string_view name) const;
    std::shared_ptr<SpriteFrame> getSpriteFrame(std::string_view name) const;
    // Frame `index` of a frame list, wrapping around its length.
    std::shared_ptr<SpriteFrame> getSpriteFrameIndex(std::string_view name,
                                                     std::uint32_t index) const;
    bool hasAnimation(std::string_view name) const;
    std::shared_ptr<Animation> getAnimation(std::string_view name) const;
    // A single animation whatever the index; from a list, the entry at the index.
    std::shared_ptr<Animation> getAnimationIndex(std::string_view name, std::size_t index) const;

    const Dictionary& sounds() const { return sounds_; }
    Point spriteOffset() const { return spriteOffset_; }
    Point particleOffset() const { return particleOffset_; }
    Point animOffset() const { return animOffset_; }
    void setSpriteOffset(Point offset) { spriteOffset_ = offset; }
    void setParticleOffset(Point offset) { particleOffset_ = offset; }
    void setAnimOffset(Point offset) { animOffset_ = offset; }

    // The thumbnail of an item or a piece of merchandise: "thumb<id>.png" when there is
    // one, else composed from the item's profile and scaled into the thumbnail box.
    static std::shared_ptr<Sprite> getThumb(int objectId);

protected:
    CharacterProfile() = default;

    // Drops from `cache` the profiles nothing else holds, and their sheets' frames.
    template <class Cache>
    static void removeUnused(Cache& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.use_count() == 1) {
                removeFramesOfSheet(it->first);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }
    static void removeFramesOfSheet(const std::string& name);

    // Reads "<name> profile.plist"; an item profile also reads its footprint and height.
    void load(const std::string& name, bool itemKeys);
    virtual void loadItemKeys(const Value&) {}

private:
    using SpriteEntry = std::variant<std::shared_ptr<SpriteFrame>, FrameList>;
    using AnimationEntry = std::variant<std::shared_ptr<Animation>, AnimationList>;

    void loadSprite(const std::string& spriteName, const Value& entry);
    void loadAnimation(const std::string& animationName, const Value& entry);

    std::string characterName_;
    std::map<std::string, SpriteEntry, std::less<>> sprites_;
    std::map<std::string, AnimationEntry, std::less<>> animations_;
    Dictionary sounds_;
    Point spriteOffset_;
    Point particleOffset_;
    Point animOffset_;
};

}  // namespace boutique
