// The avatar picture other players see, as each screen writes it: the player opens the
// profile from the title, then the dressing room, and saves; "Documents/avatar.jpg" is read
// back and must show her head and shoulders, framed as on the phone: her hair at the top, her
// face and neck in the middle, and her top across the bottom.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/Texture.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/play/Quests.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

// The default avatar's skin and top; her brown hair is told by its hue.
constexpr Color4B kSkin{0xf1, 0xc7, 0xa5, 255};
constexpr Color4B kTop{0xe0, 0x5a, 0x8a, 255};

int colourDistance(Color4B a, Color4B b) {
    return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) +
           std::abs(int(a.b) - int(b.b));
}

// Where the pixels of a kind lie in the picture: how many, and the rows they span.
struct ColourPatch {
    int pixels = 0;
    int firstRow = -1, lastRow = -1;
    double rowSum = 0;
    double middleRow() const { return pixels ? rowSum / pixels : -1; }
};

template <typename Pick>
ColourPatch colourPatchOf(const Texture& picture, Pick pick) {
    ColourPatch patch;
    for (int y = 0; y < picture.getPixelsHigh(); ++y) {
        for (int x = 0; x < picture.getPixelsWide(); ++x) {
            if (!pick(picture.pixelAt(x, y))) continue;
            ++patch.pixels;
            patch.rowSum += y;
            if (patch.firstRow < 0) patch.firstRow = y;
            patch.lastRow = y;
        }
    }
    return patch;
}

std::string describePatch(const char* what, const ColourPatch& p) {
    std::ostringstream out;
    out << what << " " << p.pixels << " px in rows " << p.firstRow << "-" << p.lastRow
        << " (middle " << p.middleRow() << ")";
    return out.str();
}

class AvatarPictureScenarioTest : public HeadlessScenario,
                                  public ::testing::WithParamInterface<const char*> {};

using AvatarPictureKillTest = HeadlessScenario;

TEST_P(AvatarPictureScenarioTest, TheSavedPictureShowsHeadAndShoulders) {
    const std::string device = GetParam();
    ASSERT_EQ(playTheTutorial(), 0);
    const auto picturePath = world.path() / "data" / "Documents" / "avatar.jpg";
    std::filesystem::remove(picturePath);
    ASSERT_EQ(run(12,
                  "2 tap-node profile_button.png\n5 tap-node change\n8 tap-node Save\n"
                  "10 dump " +
                      file("saved.json").string() + "\n",
                  device),
              0);
    EXPECT_TRUE(find(load("saved.json"), "AvatarMenu").empty()) << "Save closed the room";
    ASSERT_TRUE(std::filesystem::exists(picturePath)) << "Save wrote the picture";
    auto picture = Texture::fromFile(picturePath);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getPixelsWide(), 60);
    ASSERT_EQ(picture->getPixelsHigh(), 60);
    if (const char* shots = std::getenv("BOUTIQUE_MODEL_SHOTS")) {
        picture->savePNG(std::filesystem::path(shots) / ("avatar-" + device + ".png"));
    }

    // A JPEG blurs the edges of small things: the colours are taken with some reach. On the
    // phone the hair is across rows 11 to 25, the face and neck about row 35 and the top from
    // row 44 to the bottom edge.
    const ColourPatch hair = colourPatchOf(*picture, [](Color4B c) {
        return std::max({c.r, c.g, c.b}) < 140 && c.r > c.g && c.g > c.b && c.r - c.b >= 40;
    });
    const ColourPatch skin =
        colourPatchOf(*picture, [](Color4B c) { return colourDistance(c, kSkin) < 60; });
    const ColourPatch top =
        colourPatchOf(*picture, [](Color4B c) { return colourDistance(c, kTop) < 90; });
    const std::string seen = describePatch("hair", hair) + ", " + describePatch("skin", skin) +
                             ", " + describePatch("top", top);
    EXPECT_GE(hair.pixels, 80) << seen;
    EXPECT_LE(hair.middleRow(), 25) << "her hair at the top; " << seen;
    EXPECT_GE(skin.pixels, 150) << seen;
    EXPECT_GE(skin.middleRow(), 25) << seen;
    EXPECT_LE(skin.middleRow(), 45) << "her face and neck in the middle; " << seen;
    EXPECT_GE(top.pixels, 100) << "her top, on her shoulders; " << seen;
    EXPECT_GE(top.lastRow, 55) << "her top reaches the bottom edge; " << seen;
}

// A new look saved at the title, a piece of it unlocked for gems, and the game ended a moment
// later (killed at once or 0.3 s on, or quit 3 s on): the save holds the look, the gems it cost
// and the step of the quest "Make It Yours" that asks for a changed avatar, and the picture
// neighbours are sent shows that look. A later Save of the same look draws the very same
// picture. Each run is a process of its own.
TEST_F(AvatarPictureKillTest, ANewLookEndedRightAfterSaveKeepsSavePictureAndQuestTogether) {
    // "Make It Yours", in quest group 3: its objective 1 asks for a changed avatar.
    constexpr int kProfileQuest = 2;
    constexpr int kProfileQuestGroup = 3;
    constexpr int kAvatarObjective = 1;
    ASSERT_EQ(playTheTutorial(), 0);
    const auto picturePath = world.path() / "data" / "Documents" / "avatar.jpg";
    const auto pictureBytes = [&] {
        std::ifstream in(picturePath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string openTheRoom = "2 tap-node profile_button.png\n5 tap-node change\n";
    // The look as it is, saved: its picture. The quest then runs again from nothing.
    ASSERT_EQ(runGame(11, openTheRoom + "8 tap-node Save\n10 quit\n"), 0) << gameLog;
    const std::string before = pictureBytes();
    ASSERT_FALSE(before.empty());
    std::shared_ptr<AvatarPartsObject> lookBefore;
    int gems = 0;
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        lookBefore = state.profile.avatarParts->copy();
        gems = state.playerGems();
        state.questBook.activeQuests[kProfileQuestGroup] = kProfileQuest;
        state.questBook.questsActivity[kProfileQuestGroup] = Value(Dictionary{});
        state.questBook.questProgressArray[kProfileQuestGroup] = Value(Dictionary{});
        ASSERT_TRUE(GameStateBase::saveState(state));
    }));
    ASSERT_GE(gems, 3);
    keepTheSave();

    struct Ending {
        const char* name;
        const char* line;
        int status;
    };
    const Ending endings[] = {
        {"killed at once", "12.1 kill\n", -1},
        {"killed 0.3 s later", "12.3 kill\n", -1},
        {"quit 3 s later", "15 quit\n", 0},
    };
    std::string after;
    std::shared_ptr<AvatarPartsObject> lookSaved;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        restoreTheSave();
        // The fair hair of the middle row, 3 gems: unlocked, worn, saved, and the game ended.
        ASSERT_EQ(runGame(16, openTheRoom + "7 tap 325 183\n8 tap-node unlock\n10 tap 325 183\n" +
                                  "12 tap-node Save\n" + ending.line),
                  ending.status)
            << gameLog;
        after = pictureBytes();
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            lookSaved = state.profile.avatarParts->copy();
            EXPECT_EQ(state.playerGems(), gems - 3) << "the unlock's gems, saved";
            EXPECT_TRUE(Quests::isObjectiveDone(state, kProfileQuestGroup, kAvatarObjective))
                << "the quest's step, saved with the look";
            EXPECT_EQ(Quests::objectiveCount(state, kProfileQuestGroup, kAvatarObjective), 1);
        }));
        EXPECT_FALSE(*lookSaved == *lookBefore) << "the save holds the new look";
        EXPECT_TRUE(after != before) << "the picture shows a new look";
    }

    // Saved again unchanged, the look draws the picture the last run left.
    ASSERT_EQ(runGame(11, openTheRoom + "8 tap-node Save\n10 quit\n"), 0) << gameLog;
    EXPECT_TRUE(pictureBytes() == after) << "the picture is the saved look's";
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
        [&](GameState& state) { EXPECT_TRUE(*state.profile.avatarParts == *lookSaved); }));
}

INSTANTIATE_TEST_SUITE_P(Devices, AvatarPictureScenarioTest,
                         ::testing::Values("phone", "retina", "tall", "pad", "pad-retina"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
}  // namespace boutique::test
