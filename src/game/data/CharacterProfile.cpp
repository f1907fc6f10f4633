/*
 * Loads and caches the art of a figure or object from its "<name> profile.plist". Its sprite
 * sheets go into the shared SpriteFrameCache first, then named frames, frame lists and animations
 * are looked up there by names built from each entry's format, and sounds are preloaded. Profiles
 * live in one map keyed by name, filled by profileWithName and pruned by removeUnusedProfiles,
 * which also drops the frames of the sheets it removes. Broken required keys are fatal, while
 * frames missing from a list are skipped. getThumb reuses these profiles to compose a thumbnail
 * when no thumbnail file exists.
 */
#include "game/data/CharacterProfile.h"

#include <algorithm>
#include <filesystem>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LazyTextureSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/CatalogueResources.h"
#include "game/data/FrameNameFormat.h"
#include "game/data/GameProfile.h"
#include "game/kit/sound/SoundEngine.h"

namespace boutique {

namespace {

// One map is shared by every caller and created on first use. Its comparator std::less<> lets find
// take string views without building a std::string.
std::map<std::string, std::shared_ptr<CharacterProfile>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<CharacterProfile>, std::less<>> profiles;
    return profiles;
}

// A delay of exactly 0 becomes the default 0.05. Any other value is held between 0.01 and 0.33, so
// 0.5 gives 0.33, and 0.001 or -1 gives 0.01.
float clampedDelay(double delay) {
    if (delay == 0) return CharacterProfile::kDefaultDelay;
    return static_cast<float>(std::clamp(delay, double{CharacterProfile::kMinDelay},
                                         double{CharacterProfile::kMaxDelay}));
}

// This logs instead of stopping the game. Each caller returns right after, so the sprite or
// animation being built is never stored.
void refuseFormat(const char* what, const std::string& entry, const std::string& profile) {
    log(stringWithFormat("Sprite profile %s: refused the format of %s.%s", profile.c_str(), what,
                         entry.c_str()));
}

// Walks nested arrays to any depth and preloads each string it finds. A number or dictionary
// anywhere in a sound entry is fatal.
void preloadSounds(const Value& value) {
    if (value.isString()) {
        SoundEngine::preloadEffect(value.asString());
    } else if (value.isArray()) {
        for (const Value& element : value.asArray()) preloadSounds(element);
    } else {
        fatalAssertion("What's this sound '" + value.describe() +
                       "'? Expecting a string or array.");
    }
}

}  // namespace

// The sheet named after the profile holds its own frames.
void CharacterProfile::removeFramesOfSheet(const std::string& name) {
    // A missing or unreadable sheet list leaves the frame cache untouched. Otherwise each key
    // under "frames" names one frame to drop.
    std::optional<Value> sheet = CatalogueResources::readDictionary(name + ".plist");
    if (!sheet) return;
    for (const auto& [frame, ignored] : (*sheet)["frames"].asDictionary()) {
        SpriteFrameCache::get().removeSpriteFrameByName(frame);
    }
}

// The profile is stored only after load returns. Because load runs with itemKeys false, profiles
// made here skip loadItemKeys and keep animOffset as constructed.
std::shared_ptr<CharacterProfile> CharacterProfile::profileWithName(const std::string& name) {
    auto found = cache().find(name);
    if (found != cache().end()) return found->second;
    // It uses new rather than make_shared because the constructor is protected.
    std::shared_ptr<CharacterProfile> profile(new CharacterProfile());
    profile->load(name, false);
    cache()[name] = profile;
    return profile;
}

void CharacterProfile::removeUnusedProfiles() {
    removeUnused(cache());
}

void CharacterProfile::purge() {
    cache().clear();
}

void CharacterProfile::load(const std::string& name, bool itemKeys) {
    characterName_ = name;
    std::string fileName = name + " profile.plist";
    // This check decides whether a downloaded copy is kept. A copy without a non-empty
    // "spritesheets" array is discarded, and the bundled file is read instead.
    std::optional<Value> file = CatalogueResources::readDictionary(fileName, [](const Value& v) {
        return v.size() > 0 && v["spritesheets"].isArray() && v["spritesheets"].size() > 0;
    });
    // It is fatal when no file can be read, even after the bundled fallback, or when the
    // dictionary is empty.
    if (!file || file->size() == 0) {
        fatalAssertion("The file '" + fileName + "' must exist in the bundle resources");
    }
    spriteOffset_ = Point(static_cast<float>(file->getInt("offsetX")),
                          static_cast<float>(file->getInt("offsetY")));
    particleOffset_ = Point(static_cast<float>(file->getInt("pOffsetX")),
                            static_cast<float>(file->getInt("pOffsetY")));

    const Value& sheets = (*file)["spritesheets"];
    if (sheets.size() == 0 || !sheets.isArray()) {
        fatalAssertion("The array 'spritesheets' is required in the .plist for this character: " +
                       name);
    }
    // The sheets must be in SpriteFrameCache before the sprites and animations below look up their
    // frames by name. A non-string or failed sheet stops the loop, so later sheets are not added,
    // and their frames are found only if already cached.
    for (const Value& sheet : sheets.asArray()) {
        // A sheet that cannot be added ends the loop; the frames may still be known.
        if (!sheet.isString() ||
            !SpriteFrameCache::get().addSpriteFramesWithFile(sheet.asString())) {
            break;
        }
    }

    // Each sprite and animation entry is built on its own, so a refused format leaves out only
    // that entry.
    for (const auto& [spriteName, entry] : (*file)["sprites"].asDictionary()) {
        loadSprite(spriteName, entry);
    }
    for (const auto& [animationName, entry] : (*file)["animations"].asDictionary()) {
        loadAnimation(animationName, entry);
    }
    if (itemKeys) loadItemKeys(*file);
    // The sounds are kept as read, so sounds() returns the strings or nested arrays exactly as the
    // file gave them.
    sounds_ = (*file)["sounds"].asDictionary();
    for (const auto& [ignored, sound] : sounds_) preloadSounds(sound);
    if (itemKeys) {
        animOffset_ = Point(static_cast<float>(file->getInt("animOffsetX")),
                            static_cast<float>(file->getInt("animOffsetY")));
    }
}

// An entry with "directions", or with a frameCount of at least 1, becomes a FrameList. For any
// other entry, its format is itself the frame name.
void CharacterProfile::loadSprite(const std::string& spriteName, const Value& entry) {
    std::string format = entry.getString("format");
    bool list = entry.contains("directions") || entry.getInt("frameCount") >= 1;
    if (!list) {
        // A single frame must be there: the art is broken without it.
        std::shared_ptr<SpriteFrame> frame = SpriteFrameCache::get().spriteFrameOrReport(format);
        if (!frame) {
            fatalAssertion(SpriteFrameCache::missingSpriteFrameMessage(format));
        }
        sprites_[spriteName] = frame;
        return;
    }
    if (format.empty()) {
        fatalAssertion("The string 'sprites." + spriteName +
                       ".format' is required in the plist for character: " + characterName_);
    }
    // Frames missing from the cache are reported and skipped. So a list can be shorter than its
    // directions or frameCount, or even empty.
    FrameList frames;
    if (entry.contains("directions")) {
        for (const Value& direction : entry["directions"].asArray()) {
            auto frameName = FrameNameFormat::withObject(format, direction.asString());
            if (!frameName) return refuseFormat("sprites", spriteName, characterName_);
            if (auto frame = SpriteFrameCache::get().spriteFrameOrReport(*frameName))
                frames.push_back(frame);
        }
    } else {
        // A frameCount of 3 asks for the frames numbered 0, 1 and 2.
        for (std::int64_t i = 0; i < entry.getInt("frameCount"); ++i) {
            auto frameName = FrameNameFormat::withNumber(format, static_cast<long>(i));
            if (!frameName) return refuseFormat("sprites", spriteName, characterName_);
            if (auto frame = SpriteFrameCache::get().spriteFrameOrReport(*frameName))
                frames.push_back(frame);
        }
    }
    sprites_[spriteName] = std::move(frames);
}

void CharacterProfile::loadAnimation(const std::string& animationName, const Value& entry) {
    // frameCount is required even when frameOrder supplies the frame numbers.
    std::int64_t frameCount = entry.getInt("frameCount");
    if (frameCount < 1) {
        fatalAssertion("The number 'animations." + animationName +
                       ".frameCount' is required in the plist for character: " + characterName_);
    }
    std::string format = entry.getString("format");
    if (format.empty()) {
        fatalAssertion("The string 'animations." + animationName +
                       ".format' is required in the plist for character: " + characterName_);
    }
    std::vector<long> numbers;
    // frameOrder replaces the numbers 0 to frameCount-1 and may repeat or skip some. For example,
    // [0, 1, 1, 2] shows frame 1 twice.
    if (entry.contains("frameOrder")) {
        for (const Value& n : entry["frameOrder"].asArray()) numbers.push_back(n.asInt());
    } else {
        for (std::int64_t i = 0; i < frameCount; ++i) numbers.push_back(static_cast<long>(i));
    }
    float delay = clampedDelay(entry.getDouble("delay"));

    // Without directions the entry becomes one animation. With directions, each direction gets its
    // own animation from the same numbers and delay, in the order the directions are listed.
    if (!entry.contains("directions")) {
        FrameList frames;
        for (long n : numbers) {
            auto frameName = FrameNameFormat::withNumber(format, n);
            if (!frameName) return refuseFormat("animations", animationName, characterName_);
            if (auto frame = SpriteFrameCache::get().spriteFrameOrReport(*frameName))
                frames.push_back(frame);
        }
        animations_[animationName] = std::make_shared<Animation>(std::move(frames), delay);
        return;
    }
    AnimationList list;
    for (const Value& direction : entry["directions"].asArray()) {
        FrameList frames;
        for (long n : numbers) {
            auto frameName = FrameNameFormat::withObjectAndNumber(format, direction.asString(), n);
            if (!frameName) return refuseFormat("animations", animationName, characterName_);
            if (auto frame = SpriteFrameCache::get().spriteFrameOrReport(*frameName))
                frames.push_back(frame);
        }
        list.push_back(std::make_shared<Animation>(std::move(frames), delay));
    }
    animations_[animationName] = std::move(list);
}

// This only says that the name was loaded, as a single frame or as a list. The getters below tell
// the two apart.
bool CharacterProfile::hasSpriteFrame(std::string_view name) const {
    return sprites_.find(name) != sprites_.end();
}

std::shared_ptr<SpriteFrame> CharacterProfile::getSpriteFrame(std::string_view name) const {
    auto found = sprites_.find(name);
    if (found == sprites_.end() ||
        !std::holds_alternative<std::shared_ptr<SpriteFrame>>(found->second)) {
        fatalAssertion(
            "Called getSpriteFrame: when object at this key is not a SpriteFrame. Check your "
            "character profile .plist or getSpriteFrame call.");
    }
    return std::get<std::shared_ptr<SpriteFrame>>(found->second);
}

std::shared_ptr<SpriteFrame> CharacterProfile::getSpriteFrameIndex(std::string_view name,
                                                                   std::uint32_t index) const {
    auto found = sprites_.find(name);
    if (found == sprites_.end() || !std::holds_alternative<FrameList>(found->second)) {
        fatalAssertion(
            "Called getSpriteFrame:index: when object at this key+index is not an array. Check "
            "your character profile .plist or getSpriteFrame call.");
    }
    const FrameList& frames = std::get<FrameList>(found->second);
    // A list left empty by missing art has nothing to show.
    if (frames.empty()) return nullptr;
    // The index wraps around the list, so asking for 5 in a list of 3 frames gives frame 2.
    return frames[index % frames.size()];
}

bool CharacterProfile::hasAnimation(std::string_view name) const {
    return animations_.find(name) != animations_.end();
}

std::shared_ptr<Animation> CharacterProfile::getAnimation(std::string_view name) const {
    auto found = animations_.find(name);
    if (found == animations_.end() ||
        !std::holds_alternative<std::shared_ptr<Animation>>(found->second)) {
        fatalAssertion(
            "Called getAnimation: when object at this key is not an Animation. Check your "
            "character profile .plist or getAnimation call.");
    }
    return std::get<std::shared_ptr<Animation>>(found->second);
}

// A single animation answers for any index, so callers can ask by direction without knowing which
// form the file used.
std::shared_ptr<Animation> CharacterProfile::getAnimationIndex(std::string_view name,
                                                               std::size_t index) const {
    auto found = animations_.find(name);
    if (found != animations_.end() &&
        std::holds_alternative<std::shared_ptr<Animation>>(found->second)) {
        return std::get<std::shared_ptr<Animation>>(found->second);
    }
    // Reaching this point means the key is either missing or holds a list. Only a missing key is
    // fatal.
    if (found == animations_.end()) {
        fatalAssertion(
            "Called getAnimation:index: when object at this key+index is not an array. Check "
            "your character profile .plist or getAnimation call.");
    }
    const AnimationList& list = std::get<AnimationList>(found->second);
    // Past the end there is no animation to answer.
    return index < list.size() ? list[index] : nullptr;
}

std::shared_ptr<Sprite> CharacterProfile::getThumb(int objectId) {
    auto environment = CatalogueEnvironment::current();
    // The larger box is used on pad or retina screens, but the "-hd" thumbnail name is chosen for
    // the pad alone.
    bool large = environment->isPad() || environment->isRetina();
    std::string thumb =
        "thumb" + std::to_string(objectId) + (environment->isPad() ? "-hd" : "") + ".png";
    // A thumbnail file of its own is preferred. fullPath accepts only safe relative names that
    // resolve to a regular file.
    if (CatalogueResources::fullPath(thumb)) return Sprite::createWithFile(thumb);
    // A record drawn by no picture of its own (a store expansion) has no thumbnail: the
    // screens showing it go without one rather than stop the game.
    const std::string name = "item" + std::to_string(objectId);
    if (!CatalogueResources::fullPath(name + " profile.plist")) {
        log("No thumbnail for object " + std::to_string(objectId) + ": it has no picture");
        return nullptr;
    }

    // The cached item profile is reused, so each profile loads only once however many thumbnails
    // use it. An id with no item record gives an empty class name and the plain "standing"
    // picture.
    auto profile = profileWithName(name);
    auto item = GameProfile::get().getItemWithId(objectId);
    std::string className = item ? item->className() : std::string();
    // Each layer sits at the root's origin with a zero anchor. So a layer with the same frame size
    // covers the root exactly.
    auto child = [&](std::shared_ptr<Sprite> sprite, std::shared_ptr<Sprite> parent) {
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(0, 0));
        parent->addChild(sprite);
    };
    std::shared_ptr<Sprite> root;
    // The elevator is built from its back, front and open-door frames, added over one another in
    // that order.
    if (className == "Elevator") {
        root = Sprite::createWithSpriteFrame(profile->getSpriteFrameIndex("back", 0));
        child(Sprite::createWithSpriteFrame(profile->getSpriteFrameIndex("front", 0)), root);
        child(Sprite::createWithSpriteFrame(profile->getSpriteFrameIndex("door_open", 0)), root);
    } else if (className == "Rack") {
        // The shop and the info screens show many racks: their sheets go with the screens.
        auto lazy = [&](const char* name) {
            auto sprite = std::make_shared<LazyTextureSprite>();
            sprite->setDisplayFrame(profile->getSpriteFrameIndex(name, 0));
            return sprite;
        };
        root = lazy("standing");
        child(lazy("standing_b"), root);
    } else {
        root = Sprite::createWithSpriteFrame(profile->getSpriteFrameIndex("standing", 0));
        if (className == "Catwalk") {
            // The light rig hangs over the catwalk as the floor hangs it (Catwalk's upper
            // lights): as wide as the picture, across its middle, from its foot. Its picture
            // and the sheet's frames differ in texels to the point from screen to screen.
            if (auto rig = Sprite::createWithFile("piste_gornja_svjetla.png")) {
                // The rig is anchored at its bottom middle, placed at the root's horizontal
                // centre, and scaled to the root's width. For example, a root 300 wide and a rig
                // 150 wide give a scale of 2, and a rig of zero width is left unscaled.
                const float wide = rig->getContentSize().width;
                const Size frame = root->getContentSize();
                rig->setAnchorPoint(Point(0.5f, 0));
                rig->setPosition(Point(frame.width / 2, 0));
                if (wide > 0) rig->setScale(frame.width / wide);
                root->addChild(rig);
            }
        }
    }
    // Named by the profile it is drawn from, as a thumbnail of its own is by its file.
    root->setPictureName(name + " profile.plist");
    // The box is in pixels, so the picture is measured in pixels too: on a retina screen a
    // point holds two of them.
    Size box = large ? Size(100, 92) : Size(50, 46);
    // For example, a picture of 120 by 60 points with a scale factor of 2 measures 240 by 120
    // pixels. Then min(100/240, 92/120), about 0.417, fits it into the 100 by 92 box, with the
    // width as the limit.
    const float pixels = Director::get().getContentScaleFactor();
    Size content(root->getContentSize().width * pixels, root->getContentSize().height * pixels);
    // A picture with no size is left unscaled, which avoids dividing by zero.
    if (content.width > 0 && content.height > 0) {
        root->setScale(std::min(box.width / content.width, box.height / content.height));
    }
    return root;
}

}  // namespace boutique
