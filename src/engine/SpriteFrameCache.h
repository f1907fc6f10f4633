#pragma once
// Sprite frames by name, read from sprite-sheet property lists (the "frames" / "metadata"
// layout in its formats 0 to 3). Sizes in the files are pixels; frames are kept in points.

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class SpriteFrame;
class Texture;

class SpriteFrameCache {
public:
    static SpriteFrameCache& get();
    static void purge();

    // Reads the sheet (once); its texture is the "textureFileName" of its metadata, else
    // the sheet's name with ".png". A sheet that cannot be read is refused with a log.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, std::shared_ptr<Texture> texture);
    // The frames of an already read sheet; false for an unknown format.
    bool addSpriteFramesWithDictionary(const Value& dictionary, std::shared_ptr<Texture> texture);
    void addSpriteFrame(std::shared_ptr<SpriteFrame> frame, const std::string& name);

    // Null (with a log) for an unknown name; aliases of format 3 resolve to their frame.
    std::shared_ptr<SpriteFrame> spriteFrameByName(std::string_view name) const;
    bool hasSpriteFrame(std::string_view name) const;

    // The check for art the game names but the resources lack. requiredSpriteFrame stops
    // the program (the art is broken without the frame); spriteFrameOrReport answers null
    // and logs the missing frame, for callers that carry on without it.
    static std::string missingSpriteFrameMessage(std::string_view name);
    std::shared_ptr<SpriteFrame> requiredSpriteFrame(std::string_view name) const;
    std::shared_ptr<SpriteFrame> spriteFrameOrReport(std::string_view name) const;

    void removeSpriteFrames();
    // Drops the frames nothing outside the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(std::string_view name);
    std::size_t count() const { return frames_.size(); }

private:
    std::map<std::string, std::shared_ptr<SpriteFrame>, std::less<>> frames_;
    std::map<std::string, std::string, std::less<>> aliases_;
    std::set<std::string, std::less<>> loadedFiles_;
};

}  // namespace boutique
