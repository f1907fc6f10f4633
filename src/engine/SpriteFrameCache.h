#pragma once
// Sprite frames by name, read from sprite-sheet property lists (the "frames" / "metadata"
// layout in its formats 0 to 3). Sizes in the files are pixels; frames are kept in points.
// Two sheets may name the same frame (a piece's small sheet and its "-hd" twin both hold
// "item%d.png"): a frame asked for by its name alone is the one of the first sheet read that
// names it, and a frame asked for from a sheet is always that sheet's own.

#include <cstddef>
#include <map>
#include <memory>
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
    // The frame as the sheet draws it, the sheet read first when it was not; null (logged)
    // when the sheet cannot be read or names no such frame. An alias names its frame here too.
    std::shared_ptr<SpriteFrame> spriteFrameFromSheet(const std::string& plist,
                                                      std::string_view name);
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
    using FrameMap = std::map<std::string, std::shared_ptr<SpriteFrame>, std::less<>>;

    bool addFrames(const Value& dictionary, std::shared_ptr<Texture> texture, FrameMap* sheet);
    bool addSheet(const std::string& plist, const Value& dictionary,
                  std::shared_ptr<Texture> texture);
    bool isLoaded(const std::string& plist) const { return sheets_.count(plist) > 0; }

    FrameMap frames_;
    std::map<std::string, std::string, std::less<>> aliases_;
    // Each sheet read, with every frame it names (also those whose name an earlier sheet took).
    std::map<std::string, FrameMap, std::less<>> sheets_;
};

}  // namespace boutique
