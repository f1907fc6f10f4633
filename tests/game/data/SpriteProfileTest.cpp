/*
 * Tests how character and item profiles are built from plist resources written by the catalogue
 * fixture, with every frame name they refer to registered ahead in the shared sprite frame cache.
 * Each profile entry turns a format and a count into one frame, a frame list or an animation. The
 * checks cover which formats are filled or refused, what a missing or malformed part does (logged
 * or fatal), and how the per-class profile caches preload sounds and release frames once nothing
 * else holds a profile.
 */
#include <gtest/gtest.h>

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "game/data/CharacterProfile.h"
#include "game/data/FrameNameFormat.h"
#include "game/data/ItemProfile.h"
#include "game/kit/sound/AudioOutput.h"
#include "game/kit/sound/SoundEngine.h"
#include "support/CatalogueFixture.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

// Audio output that keeps the name of every effect it is asked to preload, so a test can see which
// sounds a profile loads and in what order; all other calls do nothing.
class RecordingAudio : public AudioOutput {
public:
    std::vector<std::string> effects;
    void preloadBackgroundMusic(const std::string&) override {}
    void preloadEffect(const std::string& file) override { effects.push_back(file); }
    void setBackgroundMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    int playEffect(const std::string&, bool, float, float, float) override { return 1; }
    void stopEffect(int) override {}
};

class SpriteProfileTest : public CatalogueFixture {
protected:
    // Registers the recording output with the sound engine before any profile loads, then adds
    // every frame the tests name; "hero_2.png" is left out on purpose so a gap in a sequence can
    // be tested.
    SpriteProfileTest() {
        SoundEngine::setAudioOutput(audio);
        for (const char* name : {"hero_0.png", "hero_1.png", "hero_3.png", "hero_w0.png",
                                 "hero_w1.png", "hero_w2.png", "hero_a_0.png", "hero_a_1.png",
                                 "hero_b_0.png", "hero_b_1.png", "hero_02.png", "icon.png"}) {
            addFrame(name);
        }
    }
    // Each frame is a distinct 10 by 10 object, kept in `frames` so tests can compare the very
    // pointer a profile returns with the one the cache holds.
    std::shared_ptr<SpriteFrame> addFrame(const std::string& name) {
        auto frame = SpriteFrame::create(nullptr, Rect(0, 0, 10, 10));
        SpriteFrameCache::get().addSpriteFrame(frame, name);
        frames[name] = frame;
        return frame;
    }

    // Every profile gets a "spritesheets" array, which the loader requires; keys in `extra` are
    // copied over it, so a test can still replace that entry.
    void writeProfile(const std::string& name, Value extra) {
        Value profile = dict({{"spritesheets", array({"none.plist"})}});
        for (const auto& [key, value] : extra.asDictionary()) profile.set(key, value);
        writeResource(name + " profile.plist", profile);
    }

    std::map<std::string, std::shared_ptr<SpriteFrame>> frames;
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
};

TEST_F(SpriteProfileTest, FrameNameFormatsAreFilledHereAndOthersRefused) {
    EXPECT_EQ(FrameNameFormat::withNumber("walk_%02d.png", 3), "walk_03.png");
    // "%%" stays a literal percent sign, and the number goes in the "%d" before it.
    EXPECT_EQ(FrameNameFormat::withNumber("f%d-%%.png", 12), "f12-%.png");
    // A plain field width is accepted: 7 padded to width 4 gives three spaces.
    EXPECT_EQ(FrameNameFormat::withNumber("f%4i", 7), "f   7");
    EXPECT_EQ(FrameNameFormat::withObject("side_%@.png", "left"), "side_left.png");
    EXPECT_EQ(FrameNameFormat::withObjectAndNumber("w_%@_%ld.png", "2", 1), "w_2_1.png");
    // Refused, in order: other conversions, two numbers, an object in a number format, a star
    // width, a precision, a lone percent, no placeholder at all, and a width too large to use.
    for (const char* refused :
         {"%s.png", "%n", "%x", "%d%d", "%@", "%*d", "%.2d", "%", "plain", "%099999999999d"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(FrameNameFormat::withNumber(refused, 1).has_value());
    }
    EXPECT_FALSE(FrameNameFormat::withObject("%d", "a").has_value());
    EXPECT_FALSE(FrameNameFormat::withObjectAndNumber("%d_%@", "a", 1).has_value());
}

TEST_F(SpriteProfileTest, SpriteEntriesTakeOneOfThreeForms) {
    writeProfile(
        "hero",
        dict({{"offsetX", "12.7"},
              {"offsetY", -3},
              {"pOffsetX", 4},
              {"sprites", dict({{"standing", dict({{"format", "hero_%@.png"},
                                                   {"directions", array({"0", "1", "2", "3"})},
                                                   {"frameCount", 9}})},
                                {"walk", dict({{"format", "hero_w%d.png"}, {"frameCount", 3}})},
                                {"icon", dict({{"format", "icon.png"}, {"frameCount", 0}})}})}}));
    // Captured so the missing "hero_2.png" can be found in the log instead of ending the test; the
    // offsets show that "12.7", given as a string, is cut down to 12.
    LogCapture captured;
    auto profile = CharacterProfile::profileWithName("hero");
    std::string log = captured.stop();
    EXPECT_NE(log.find("Missing sprite frame 'hero_2.png' in resources or spritesheets"),
              std::string::npos);

    EXPECT_EQ(profile->spriteOffset().x, 12);
    EXPECT_EQ(profile->spriteOffset().y, -3);
    EXPECT_EQ(profile->particleOffset().x, 4);
    // One frame per direction; the missing third one is left out.
    EXPECT_EQ(profile->getSpriteFrameIndex("standing", 0), frames["hero_0.png"]);
    EXPECT_EQ(profile->getSpriteFrameIndex("standing", 2), frames["hero_3.png"]);
    EXPECT_EQ(profile->getSpriteFrameIndex("standing", 3), frames["hero_0.png"]);
    // Five walk frames are asked for but three exist, so 5 % 3 = 2 gives "hero_w2.png".
    EXPECT_EQ(profile->getSpriteFrameIndex("walk", 5), frames["hero_w2.png"]);
    EXPECT_EQ(profile->getSpriteFrame("icon"), frames["icon.png"]);
    EXPECT_TRUE(profile->hasSpriteFrame("icon"));
    EXPECT_FALSE(profile->hasSpriteFrame("run"));
    // Asking the wrong getter for an entry's form ends the process with a message naming the form
    // it lacks.
    EXPECT_DEATH(profile->getSpriteFrameIndex("icon", 0), "is not an array");
    EXPECT_DEATH(profile->getSpriteFrame("walk"), "is not a SpriteFrame");
}

TEST_F(SpriteProfileTest, AnimationsWithOrderDirectionsAndClampedDelays) {
    struct Case {
        Value delay;
        float expected;
    };
    Dictionary animations;
    const Case delays[] = {{Value(), 0.05f}, {0.0, 0.05f},  {0.005, 0.01f},
                           {0.5, 0.33f},     {-1.0, 0.01f}, {0.2, 0.2f}};
    for (std::size_t i = 0; i < std::size(delays); ++i) {
        Value entry = dict({{"format", "hero_w%d.png"}, {"frameCount", 1}});
        if (!delays[i].delay.isNull()) entry.set("delay", delays[i].delay);
        animations["d" + std::to_string(i)] = entry;
    }
    // Four frames come out although frameCount is 1: "frameOrder" alone picks the numbers filled
    // into the format.
    animations["order"] =
        dict({{"format", "hero_w%d.png"}, {"frameCount", 1}, {"frameOrder", array({0, 1, 2, 1})}});
    animations["turn"] =
        dict({{"format", "hero_%@_%d.png"}, {"frameCount", 2}, {"directions", array({"a", "b"})}});
    writeProfile("hero", dict({{"animations", Value(animations)}}));
    auto profile = CharacterProfile::profileWithName("hero");

    for (std::size_t i = 0; i < std::size(delays); ++i) {
        EXPECT_FLOAT_EQ(profile->getAnimation("d" + std::to_string(i))->delay(), delays[i].expected)
            << i;
    }
    auto order = profile->getAnimation("order");
    EXPECT_EQ(order->frames(),
              (CharacterProfile::FrameList{frames["hero_w0.png"], frames["hero_w1.png"],
                                           frames["hero_w2.png"], frames["hero_w1.png"]}));
    // An animation without directions is returned for any index, 7 included.
    EXPECT_EQ(profile->getAnimationIndex("order", 7), order);
    EXPECT_EQ(profile->getAnimationIndex("turn", 1)->frames(),
              (CharacterProfile::FrameList{frames["hero_b_0.png"], frames["hero_b_1.png"]}));
    // Unlike the directional sprite lists, directional animations do not wrap: only "a" and "b"
    // exist, so index 2 yields null.
    EXPECT_EQ(profile->getAnimationIndex("turn", 2), nullptr);
    EXPECT_TRUE(profile->hasAnimation("turn"));
    EXPECT_DEATH(profile->getAnimation("turn"), "not an Animation");
}

// Each of these loads ends the process; the messages name the file, the key path within the
// profile, or the missing frame.
TEST_F(SpriteProfileTest, RequiredPartsOfAProfileAreFatal) {
    EXPECT_DEATH(CharacterProfile::profileWithName("ghost"),
                 "The file 'ghost profile.plist' must exist in the bundle resources");
    // Written directly rather than through writeProfile, so the required "spritesheets" array is
    // absent.
    writeResource("bare profile.plist", dict({{"offsetX", 1}}));
    EXPECT_DEATH(CharacterProfile::profileWithName("bare"),
                 "The array 'spritesheets' is required in the .plist for this character: bare");
    writeProfile("noformat", dict({{"sprites", dict({{"walk", dict({{"frameCount", 2}})}})}}));
    EXPECT_DEATH(CharacterProfile::profileWithName("noformat"),
                 "The string 'sprites.walk.format' is required");
    writeProfile("nocount",
                 dict({{"animations", dict({{"walk", dict({{"format", "hero_w%d.png"}})}})}}));
    EXPECT_DEATH(CharacterProfile::profileWithName("nocount"),
                 "The number 'animations.walk.frameCount' is required");
    writeProfile("noframe", dict({{"sprites", dict({{"icon", dict({{"format", "gone.png"}})}})}}));
    EXPECT_DEATH(CharacterProfile::profileWithName("noframe"),
                 "Missing sprite frame 'gone.png' in resources or spritesheets");
    writeProfile("badsound", dict({{"sounds", dict({{"step", 5}})}}));
    EXPECT_DEATH(CharacterProfile::profileWithName("badsound"), "Expecting a string or array.");
}

TEST_F(SpriteProfileTest, DownloadedProfileCannotSmuggleAFormatConversion) {
    // A profile placed under the documents directory is what gets loaded here, as the refused
    // formats that exist only in this file show.
    std::filesystem::path downloaded = Paths::documentsDirectory() / "mdrData";
    std::filesystem::create_directories(downloaded);
    ASSERT_TRUE(PropertyList::writeFile(
        downloaded / "hero profile.plist",
        dict({{"spritesheets", array({"none.plist"})},
              {"sprites", dict({{"walk", dict({{"format", "%s%s%n"}, {"frameCount", 2}})},
                                {"ok", dict({{"format", "hero_w%d.png"}, {"frameCount", 2}})}})},
              {"animations", dict({{"run", dict({{"format", "%x_%d"}, {"frameCount", 2}})}})}})));
    LogCapture captured;
    auto profile = CharacterProfile::profileWithName("hero");
    std::string log = captured.stop();
    EXPECT_NE(log.find("refused the format of sprites.walk"), std::string::npos);
    EXPECT_NE(log.find("refused the format of animations.run"), std::string::npos);
    // A refused format is logged and its entry dropped, while the sound "ok" entry of the same
    // file still loads.
    EXPECT_FALSE(profile->hasSpriteFrame("walk"));
    EXPECT_FALSE(profile->hasAnimation("run"));
    EXPECT_EQ(profile->getSpriteFrameIndex("ok", 1), frames["hero_w1.png"]);
}

TEST_F(SpriteProfileTest, ItemProfilesAddFootprintAnimOffsetAndHeight) {
    writeProfile(
        "item1",
        dict({{"animOffsetX", 5},
              {"animOffsetY", 6},
              {"height", 40},
              {"sizes", array({dict({{"x", 2}, {"y", 1}}), dict({{"x", 1}, {"y", 2}})})}}));
    // Without "sizes" an item gets one footprint with x of 1; an empty "sizes" array stays empty.
    writeProfile("item2", dict({}));
    writeProfile("item3", dict({{"sizes", array({})}}));
    auto item = ItemProfile::profileWithName("item1");
    EXPECT_EQ(item->sizes().size(), 2u);
    EXPECT_EQ(item->sizes()[1].y, 2);
    EXPECT_EQ(item->height(), 40);
    EXPECT_EQ(item->animOffset().x, 5);
    ASSERT_EQ(ItemProfile::profileWithName("item2")->sizes().size(), 1u);
    EXPECT_EQ(ItemProfile::profileWithName("item2")->sizes()[0].x, 1);
    EXPECT_TRUE(ItemProfile::profileWithName("item3")->sizes().empty());
    // A character profile keeps no item keys.
    EXPECT_EQ(CharacterProfile::profileWithName("item1")->animOffset().x, 0);
}

// A sound may be a string or an array that can nest; the effects list shows "cheer" flattened to
// a.wav, b.wav before "step", loaded once per profile class.
TEST_F(SpriteProfileTest, CachesAreKeptPerClassAndPurgedWhenUnused) {
    writeProfile("hero", dict({{"sounds", dict({{"step", "step.wav"},
                                                {"cheer", array({"a.wav", array({"b.wav"})})}})}}));
    writeResource("hero.plist",
                  dict({{"frames", dict({{"hero_0.png", dict({})}, {"hero_1.png", dict({})}})}}));
    auto character = CharacterProfile::profileWithName("hero");
    auto item = ItemProfile::profileWithName("hero");
    // The item profile can be cast to a character profile yet is a different object: each class
    // keeps its own cache under the same name.
    EXPECT_NE(static_cast<CharacterProfile*>(item.get()), character.get());
    EXPECT_EQ(CharacterProfile::profileWithName("hero"), character);
    EXPECT_EQ(audio->effects, (std::vector<std::string>{"a.wav", "b.wav", "step.wav", "a.wav",
                                                        "b.wav", "step.wav"}));

    // Held elsewhere: kept.
    CharacterProfile::removeUnusedProfiles();
    // A profile still held outside the cache survives the purge, and so do its frames.
    EXPECT_EQ(CharacterProfile::profileWithName("hero"), character);
    EXPECT_TRUE(SpriteFrameCache::get().hasSpriteFrame("hero_0.png"));

    // Only the cache holds it: gone with the frames of "hero.plist"; the item cache keeps
    // its own profile.
    std::weak_ptr<CharacterProfile> gone = character;
    // Dropping the last outside reference lets the purge free the profile and remove "hero_0.png",
    // which "hero.plist" lists, while "hero_w0.png", which it does not list, stays.
    character.reset();
    CharacterProfile::removeUnusedProfiles();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(SpriteFrameCache::get().hasSpriteFrame("hero_0.png"));
    EXPECT_TRUE(SpriteFrameCache::get().hasSpriteFrame("hero_w0.png"));
    EXPECT_EQ(ItemProfile::profileWithName("hero"), item);
}

}  // namespace
}  // namespace boutique::test
