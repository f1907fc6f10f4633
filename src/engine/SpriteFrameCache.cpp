/*
 * Keeps sprite frames by name in one instance that is made on first use, filled from sprite-sheet
 * dictionaries. Each addSpriteFramesWithFile overload reads a sheet only once, because isLoaded
 * checks sheets_. It then finds or takes a texture and calls addSheet, which runs addFrames.
 * addFrames turns each entry of the sheet's format into a SpriteFrame in points, fills frames_
 * only for names not yet known, fills the sheet's own FrameMap with every entry, and records
 * format-3 aliases in aliases_. Lookups try frames_ and then aliases_, or one sheet's map.
 * Removals drop sheets from sheets_ so those sheets are read again when next asked for.
 */
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {
// The single cache lives here so that purge can destroy it and the next get builds a fresh, empty
// one.
std::unique_ptr<SpriteFrameCache>& frameCacheInstance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

// Replaces the last extension, or appends one when there is no dot or the last dot belongs to a
// folder name. For example, "ui/sheet.plist" with ".png" gives "ui/sheet.png", and "a.b/sheet"
// gives "a.b/sheet.png" because the dot comes before the slash.
std::string withExtension(const std::string& name, const char* extension) {
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name + extension;
    }
    return name.substr(0, dot) + extension;
}

// The sheet's dictionary; nothing (logged) when it cannot be read or holds no dictionary.
std::optional<Value> readSheet(const std::string& plist) {
    std::string error;
    const std::string path = FileUtils::fullPathFromRelativePath(plist);
    auto dictionary = PropertyList::readFile(path, &error);
    // A file that parses to anything other than a dictionary is handled as unreadable too, and
    // error only feeds the log line.
    if (!dictionary || !dictionary->isDictionary()) {
        log("SpriteFrameCache: cannot read sheet " + plist + ": " + error);
        // A refused downloaded sheet leaves "mdrData"; the bundled one of that name is read.
        if (FileUtils::discardDownloaded(path)) return readSheet(plist);
        return std::nullopt;
    }
    return dictionary;
}
}  // namespace

// References taken from an earlier get must not be kept across purge, which destroys the instance
// they point to.
SpriteFrameCache& SpriteFrameCache::get() {
    auto& cache = frameCacheInstance();
    if (!cache) cache = std::make_unique<SpriteFrameCache>();
    return *cache;
}

void SpriteFrameCache::purge() {
    frameCacheInstance().reset();
}

// No sheet map is passed, so frames whose names are already known are skipped entirely and nothing
// is recorded in sheets_.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const Value& dictionary,
                                                     std::shared_ptr<Texture> texture) {
    return addFrames(dictionary, std::move(texture), nullptr);
}

bool SpriteFrameCache::addFrames(const Value& dictionary, std::shared_ptr<Texture> texture,
                                 FrameMap* sheet) {
    const Value& frames = dictionary["frames"];
    if (!frames.isDictionary()) {
        log("SpriteFrameCache: a sheet without frames");
        return false;
    }
    const Value& metadata = dictionary["metadata"];
    // A missing metadata dictionary means format 0. A format outside 0..3 refuses the whole sheet
    // before any frame is added.
    int format = metadata.isDictionary() ? static_cast<int>(metadata.getInt("format")) : 0;
    if (format < 0 || format > 3) {
        log(stringWithFormat("SpriteFrameCache: sheet format %d is not supported", format));
        return false;
    }
    // Sheet numbers are pixels, and dividing by the content scale factor gives points. For
    // example, at scale 2 a frame at (64, 32) sized 40x20 becomes (32, 16) sized 20x10.
    const float scale = Director::get().getContentScaleFactor();
    auto toPoints = [scale](Rect r) { return Rect(r.origin / scale, r.size / scale); };

    for (const auto& [name, entry] : frames.asDictionary()) {
        // A frame already known keeps its first sheet for the lookups by name alone; the
        // sheet still keeps its own.
        const bool taken = frames_.count(name) > 0;
        // Entries that are not dictionaries are skipped silently. Without a sheet map, a taken
        // name would produce nothing, so it is skipped before parsing.
        if (!entry.isDictionary() || (taken && !sheet)) continue;
        std::shared_ptr<SpriteFrame> frame;
        if (format == 0) {
            float x = entry.getDouble("x");
            float y = entry.getDouble("y");
            float w = entry.getDouble("width");
            float h = entry.getDouble("height");
            float ox = entry.getDouble("offsetX");
            float oy = entry.getDouble("offsetY");
            // Format 0 keeps each number under its own key, and the original sizes are made
            // positive with fabs before scaling.
            float ow = std::fabs(static_cast<float>(entry.getDouble("originalWidth")));
            float oh = std::fabs(static_cast<float>(entry.getDouble("originalHeight")));
            frame = std::make_shared<SpriteFrame>(texture, toPoints(Rect(x, y, w, h)), false,
                                                  Point(ox, oy) / scale, Size(ow, oh) / scale);
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 hold rectangles, points and sizes as strings, and only format 2
            // reads the rotated flag.
            Rect rect = rectFromString(entry.getString("frame"));
            bool rotated = format == 2 && entry.getBool("rotated");
            Point offset = pointFromString(entry.getString("offset"));
            Size source = sizeFromString(entry.getString("sourceSize"));
            frame = std::make_shared<SpriteFrame>(texture, toPoints(rect), rotated, offset / scale,
                                                  source / scale);
        } else {
            // The frame rectangle takes its origin from textureRect but its size from spriteSize.
            Size size = sizeFromString(entry.getString("spriteSize"));
            Point offset = pointFromString(entry.getString("spriteOffset"));
            Size source = sizeFromString(entry.getString("spriteSourceSize"));
            Rect textureRect = rectFromString(entry.getString("textureRect"));
            bool rotated = entry.getBool("textureRotated");
            // Only the entry that takes its name into frames_ records aliases. A later claim on an
            // alias logs and then overwrites the earlier mapping.
            for (const auto& alias : entry["aliases"].asArray()) {
                if (taken) break;
                std::string aliasName = alias.asString();
                if (aliases_.count(aliasName)) {
                    log("SpriteFrameCache: alias " + aliasName + " is already taken");
                }
                aliases_[aliasName] = name;
            }
            frame = std::make_shared<SpriteFrame>(texture, toPoints(Rect(textureRect.origin, size)),
                                                  rotated, offset / scale, source / scale);
        }
        // The sheet's map gets every entry, taken or not. This pass never overwrites a name
        // already in frames_.
        if (sheet) (*sheet)[name] = frame;
        if (!taken) frames_[name] = std::move(frame);
    }
    return true;
}

bool SpriteFrameCache::addSheet(const std::string& plist, const Value& dictionary,
                                std::shared_ptr<Texture> texture) {
    FrameMap own;
    // The sheet enters sheets_ only after addFrames succeeds, so a refused sheet is read again on
    // the next request.
    if (!addFrames(dictionary, std::move(texture), &own)) return false;
    sheets_[plist] = std::move(own);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               std::shared_ptr<Texture> texture) {
    // A sheet already in sheets_ counts as success, and the texture passed in is then neither
    // checked nor used.
    if (isLoaded(plist)) return true;
    auto dictionary = readSheet(plist);
    if (!dictionary) return false;
    if (!texture) {
        log("SpriteFrameCache: no texture for sheet " + plist);
        return false;
    }
    return addSheet(plist, *dictionary, std::move(texture));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    if (isLoaded(plist)) return true;
    // The texture is loaded before the sheet is read. The overload called below repeats the
    // isLoaded check and reads the file.
    auto texture = TextureCache::get().addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture " + textureFile + " for sheet " + plist);
        return false;
    }
    return addSpriteFramesWithFile(plist, std::move(texture));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isLoaded(plist)) return true;
    auto dictionary = readSheet(plist);
    if (!dictionary) return false;
    // A textureFileName is taken relative to the sheet's folder. For example, sheet "art/ui.plist"
    // naming "ui.png" loads "art/ui.png", and with no name withExtension also gives "art/ui.png".
    std::string textureFile = (*dictionary)["metadata"].getString("textureFileName");
    if (textureFile.empty()) {
        textureFile = withExtension(plist, ".png");
    } else {
        // The texture lies beside its sheet.
        auto slash = plist.rfind('/');
        if (slash != std::string::npos) textureFile = plist.substr(0, slash + 1) + textureFile;
    }
    auto texture = TextureCache::get().addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture " + textureFile + " for sheet " + plist);
        return false;
    }
    return addSheet(plist, *dictionary, std::move(texture));
}

// Unlike sheet loading, this overwrites any frame already under the name. It ignores null frames
// and empty names, and leaves aliases and sheets as they are.
void SpriteFrameCache::addSpriteFrame(std::shared_ptr<SpriteFrame> frame, const std::string& name) {
    if (!frame || name.empty()) return;
    frames_[name] = std::move(frame);
}

// Direct names win over aliases. An alias whose target has left frames_ counts as not found and is
// logged.
std::shared_ptr<SpriteFrame> SpriteFrameCache::spriteFrameByName(std::string_view name) const {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second;
    if (auto alias = aliases_.find(name); alias != aliases_.end()) {
        if (auto it = frames_.find(alias->second); it != frames_.end()) return it->second;
    }
    log(stringWithFormat("SpriteFrameCache: Frame '%.*s' not found", static_cast<int>(name.size()),
                         name.data()));
    return nullptr;
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::spriteFrameFromSheet(const std::string& plist,
                                                                    std::string_view name) {
    // A true answer means sheets_ holds plist, either already loaded or just added, so the find
    // below can be dereferenced.
    if (!addSpriteFramesWithFile(plist)) return nullptr;
    const FrameMap& own = sheets_.find(plist)->second;
    if (auto it = own.find(name); it != own.end()) return it->second;
    // aliases_ is shared by all sheets, so an alias resolves here only when its target name is in
    // this sheet's map.
    if (auto alias = aliases_.find(name); alias != aliases_.end()) {
        if (auto it = own.find(alias->second); it != own.end()) return it->second;
    }
    log(stringWithFormat("SpriteFrameCache: Frame '%.*s' not found in %s",
                         static_cast<int>(name.size()), name.data(), plist.c_str()));
    return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(std::string_view name) const {
    // Same search as spriteFrameByName, without its not-found log.
    if (frames_.find(name) != frames_.end()) return true;
    auto alias = aliases_.find(name);
    return alias != aliases_.end() && frames_.find(alias->second) != frames_.end();
}

std::string SpriteFrameCache::missingSpriteFrameMessage(std::string_view name) {
    return "Missing sprite frame '" + std::string(name) + "' in resources or spritesheets";
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::requiredSpriteFrame(std::string_view name) const {
    // A miss logs spriteFrameByName's not-found line before the fatal message.
    auto frame = spriteFrameByName(name);
    if (!frame) fatalAssertion(missingSpriteFrameMessage(name));
    return frame;
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::spriteFrameOrReport(std::string_view name) const {
    // Checking first means a miss logs only the missing-frame message, not spriteFrameByName's own
    // line as well.
    if (!hasSpriteFrame(name)) {
        log(missingSpriteFrameMessage(name));
        return nullptr;
    }
    return spriteFrameByName(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    aliases_.clear();
    // Clearing sheets_ too means every sheet will be read from its file again.
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame is unused when the cache's own entries (by name and in its sheets) are all
    // that hold it.
    std::map<const SpriteFrame*, std::pair<long, long>> holders;  // the cache's, everyone's
    // Each distinct frame counts the cache entries that point at it and records its use_count.
    // When the two are equal, only the cache holds it. For example, a frame in frames_ and in one
    // sheet map that one sprite also holds gives cache 2 and use_count 3, so it is kept.
    const auto count = [&](const std::shared_ptr<SpriteFrame>& frame) {
        auto& [cache, all] = holders[frame.get()];
        ++cache;
        all = frame.use_count();
    };
    for (const auto& [name, frame] : frames_) count(frame);
    for (const auto& [plist, own] : sheets_) {
        for (const auto& [name, frame] : own) count(frame);
    }
    std::set<const SpriteFrame*> unused;
    for (const auto& [frame, held] : holders) {
        if (held.first == held.second) unused.insert(frame);
    }
    const auto isUnused = [&](const auto& entry) { return unused.count(entry.second.get()) > 0; };
    // Collects the names removed from frames_, so that sheets naming them can be found below.
    std::set<std::string, std::less<>> gone;
    std::erase_if(frames_, [&](const auto& entry) {
        if (!isUnused(entry)) return false;
        gone.insert(entry.first);
        return true;
    });
    // A sheet with frames gone, or naming a frame gone by its name, must be read again when
    // asked for (so that its frames answer to their names again).
    std::erase_if(sheets_, [&](const auto& sheet) {
        // For example, if two sheets both name "a.png" and the first sheet's frame leaves frames_,
        // the second sheet goes too because it names "a.png". Reading it again can then put its
        // own frame under that name.
        return std::any_of(sheet.second.begin(), sheet.second.end(), [&](const auto& entry) {
            return isUnused(entry) || gone.count(entry.first) > 0;
        });
    });
}

// Removes the entry by its name, or else by alias together with the alias. Every sheet is dropped
// from sheets_ either way, even when the name matches nothing, so any later sheet request rereads
// its file.
void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    if (auto it = frames_.find(name); it != frames_.end()) {
        frames_.erase(it);
    } else if (auto alias = aliases_.find(name); alias != aliases_.end()) {
        // The alias is erased even when its target had already left frames_.
        if (auto f = frames_.find(alias->second); f != frames_.end()) frames_.erase(f);
        aliases_.erase(alias);
    }
    sheets_.clear();
}

}  // namespace boutique
