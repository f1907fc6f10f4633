// The streets as authored in content/streets.plist: the file holds what the code once held
// (tests/fixtures/streets-as-coded.txt was written from the tables in the code, and
// streets-as-drawn.txt from the floors that code built), and a missing or damaged file leaves
// the floor without a street, with the reason in the log, instead of stopping the game.

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/FileUtils.h"
#include "game/store/StreetBackground.h"
#include "support/CheckoutPaths.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// Without a format argument, std::to_chars writes the shortest text that reads back as the same
// float, so 0.5f prints as "0.5" and 1.0f as "1"; the fixture texts are compared character by
// character, so any other formatting would fail every line.
std::string num(float f) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, result.ptr);
}
// pt and sz write a pair in the same braced form the plist uses for points and sizes, so Point(7,
// 3) becomes "{7, 3}".
std::string pt(Point p) {
    return "{" + num(p.x) + ", " + num(p.y) + "}";
}
std::string sz(Size s) {
    return "{" + num(s.width) + ", " + num(s.height) + "}";
}

// The path is built from the checkout's source folder. A file that cannot be opened yields an
// empty string, which the callers' ASSERT_FALSE(empty) stops on before comparing.
std::string readFixture(const std::string& name) {
    std::ifstream in(boutique::test::sourceDir() / "tests/fixtures" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every street as a text, in the form of tests/fixtures/streets-as-coded.txt.
std::string describeStreets() {
    // Types run from -1 to 4, one past each end of the 0 to 3 that describeFloors draws, so the
    // text also records what forType gives outside that range; a null street prints a single
    // "none" line.
    std::string out;
    for (int type = -1; type <= 4; ++type) {
        auto s = StreetBackground::forType(type);
        if (!s) {
            out += "street " + std::to_string(type) + " none\n";
            continue;
        }
        out += "street " + std::to_string(type) + " facadeFactor " + num(s->facadeFactor) +
               " facade " + s->facade + " grass " + s->grass + " sideWalk " + s->sideWalk +
               " road " + s->road + " sideWalk2 " + s->sideWalk2 + " sheet " + s->sheet +
               " vertices";
        for (int v : s->verticesPerTexture) out += " " + std::to_string(v);
        out += "\n";
        // The quads are taken at two floor sizes, 7x9 and 12x14, so the text shows how each
        // street's ground mesh follows the floor's size rather than one layout.
        for (auto [w, h] : {std::pair{7.f, 9.f}, std::pair{12.f, 14.f}}) {
            for (const auto& q : s->quads(w, h)) {
                out += "  quad " + num(w) + "x" + num(h) + " origin " + pt(q.origin) + " size " +
                       sz(q.size) + " scale " + pt(q.scale) + " flip " + (q.flip ? "1" : "0") +
                       "\n";
            }
        }
        // Each decoration is marked "corner" or "tile" before its position, because the same point
        // means a different place depending on which one it is anchored to.
        for (const auto& d : s->decorations) {
            out += "  decoration " + d.frame + " anchor " + pt(d.anchor) + " scale " +
                   num(d.scale) + " vertexZ " + num(d.vertexZ) + " " +
                   (d.atCorner ? "corner " : "tile ") + pt(d.position) + "\n";
        }
    }
    return out;
}

class StreetLayoutTest : public FloorFixture {
protected:
    // The street a floor of each type draws: its facade factor, the ground mesh with its
    // texture coordinates, and the decoration sprites as placed.
    std::string describeFloors() {
        std::string out;
        // Each type gets a fresh floor 0, so nothing drawn for one type carries over to the next.
        for (int type = 0; type < 4; ++type) {
            auto level = newFloor(0);
            level->setBackgroundType(type);
            out += "floor " + std::to_string(type) + " facadeFactor " + num(level->facadeFactor()) +
                   "\n";
            const auto& vertices = LevelTestPeer::backVertArray(*level);
            const auto& texels = LevelTestPeer::backTexCoordArray(*level);
            // Vertices and texture coordinates are paired up to the shorter of the two arrays. If
            // the lengths differ, lines are missing from the text and the comparison fails,
            // instead of reading past an end.
            for (std::size_t i = 0; i < vertices.size() && i < texels.size(); ++i) {
                out += "  vertex " + pt(vertices[i]) + " texel " + pt(texels[i]) + "\n";
            }
            for (const auto& sprite : LevelTestPeer::backgroundSprites(*level)->getChildren()) {
                out += "  sprite " + pt(sprite->getPosition()) + " anchor " +
                       pt(sprite->getAnchorPoint()) + " scale " + num(sprite->getScale()) +
                       " vertexZ " + num(sprite->getVertexZ()) + "\n";
            }
        }
        return out;
    }

    // The resource folders with `folder` first, and the bundled streets left out: a folder
    // that holds them is stood in for by one that links to everything else it holds.
    void useResourcesWithout(const fs::path& folder) {
        // The resource list is rebuilt with `folder` first, then every bundled folder in order.
        // Any bundled folder holding streets.plist is replaced by a mirror of symlinks to its
        // other entries.
        std::vector<fs::path> folders = {folder};
        for (const auto& f : bundled) {
            if (!fs::exists(f / StreetBackground::kFile)) {
                folders.push_back(f);
                continue;
            }
            // The mirror is named by the list's length at that point; with folders = {folder}, the
            // first one is "without-streets-1". An existing mirror is reused, so the six cases
            // that call this each frame build it only once.
            const fs::path mirror =
                world.path() / ("without-streets-" + std::to_string(folders.size()));
            if (!fs::exists(mirror)) {
                fs::create_directories(mirror);
                for (const auto& entry : fs::directory_iterator(f)) {
                    if (entry.path().filename() == StreetBackground::kFile) continue;
                    fs::create_symlink(entry.path(), mirror / entry.path().filename());
                }
            }
            folders.push_back(mirror);
        }
        // This replaces the whole list. SetUp kept the fixture's own list in `bundled` so the last
        // step of the test can restore it.
        FileUtils::setResourceDirectories(folders);
    }

    void SetUp() override {
        FloorFixture::SetUp();
        bundled = FileUtils::resourceDirectories();
    }

    std::vector<fs::path> bundled;  // the fixture's resource folders
};

TEST_F(StreetLayoutTest, TheAuthoredStreetsAreTheOnesTheCodeHeldAndDrawTheSame) {
    // streets-as-coded.txt is checked against the streets as read from the file, and
    // streets-as-drawn.txt against what floors of types 0 to 3 actually build.
    const std::string coded = readFixture("streets-as-coded.txt");
    ASSERT_FALSE(coded.empty());
    EXPECT_EQ(describeStreets(), coded);

    const std::string drawn = readFixture("streets-as-drawn.txt");
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(describeFloors(), drawn);
}

TEST_F(StreetLayoutTest, AMissingOrDamagedFileLeavesTheFloorWithoutAStreet) {
    // The XML is assembled from pieces. streetStart opens a valid street 0 up to its sheet, counts
    // holds the four vertex counts, quads holds one readable quad, and end closes the document.
    // Each case breaks exactly one piece.
    const std::string streetStart = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>streets</key><array><dict>
<key>type</key><integer>0</integer><key>facadeFactor</key><real>0.5</real>
<key>facade</key><string>uptown_wall.pvr</string><key>grass</key><string>uptown_tile.pvr</string>
<key>sideWalk</key><string>bg_sidewalk.pvr</string><key>road</key><string>bg_road.pvr</string>
<key>sideWalk2</key><string>uptown_sidewalk.pvr</string>
<key>sheet</key><string>uptown_sprites.plist</string>)";
    const std::string counts = R"(<key>verticesPerTexture</key><array><integer>12</integer>
<integer>12</integer><integer>12</integer><integer>12</integer></array>)";
    const std::string quads = R"(<key>quads</key><array><dict><key>origin</key>
<string>{0, 1}</string><key>size</key><string>{2, 3}</string><key>repeat</key>
<string>{1, 1}</string></dict></array>)";
    const std::string end = "</dict></array></dict></plist>";
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no streets.plist at all
        // `logged` is a substring searched for in the captured log, not the full message.
        const char* logged;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "No streets: streets.plist is missing"},
        {"not a property list", "not a plist", "Could not read"},
        {"no list", R"(<plist version="1.0"><dict/></plist>)", "no list of streets"},
        {"three vertex counts",
         streetStart +
             R"(<key>verticesPerTexture</key><array><integer>12</integer><integer>12</integer>
<integer>12</integer></array>)" +
             quads + "<key>decorations</key><array/>" + end,
         "street 0 needs four vertex counts"},
        {"a point that is no point",
         streetStart + counts +
             R"(<key>quads</key><array><dict><key>origin</key><string>{0, x}</string>
<key>size</key><string>{2, 3}</string><key>repeat</key><string>{1, 1}</string></dict></array>
<key>decorations</key><array/>)" +
             end,
         "street 0 has a quad that cannot be read"},
        {"a decoration at a tile and a corner",
         streetStart + counts + quads +
             R"(<key>decorations</key><array><dict><key>frame</key><string>perif-grm.png</string>
<key>tile</key><string>{1, 1}</string><key>corner</key><string>{1, 1}</string></dict></array>)" +
             end,
         "street 0 has a decoration that cannot be read"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder under world/streets. In the "missing" case the folder is
        // left empty, so no folder in the list holds streets.plist.
        const fs::path folder = world.path() / "streets" / c.name;
        fs::create_directories(folder);
        if (c.file) std::ofstream(folder / StreetBackground::kFile) << *c.file;
        useResourcesWithout(folder);
        // The capture starts after the folders are swapped and before forType reads the file, so
        // the log it collects includes the reason for the failed read.
        LogCapture capture;
        EXPECT_EQ(StreetBackground::forType(0), nullptr) << c.name;
        // A floor built without a street has no back vertices and no background sprite node at
        // all.
        auto level = newFloor(0);
        EXPECT_TRUE(LevelTestPeer::backVertArray(*level).empty()) << c.name;
        EXPECT_EQ(LevelTestPeer::backgroundSprites(*level), nullptr) << c.name;
        // The floor still draws.
        auto scene = Scene::create();
        scene->addChild(level);
        Director::get().runWithScene(scene);
        Director::get().step(1.0f / 60);
        EXPECT_NE(capture.text().find(c.logged), std::string::npos) << c.name << capture.text();
    }

    // The good file put back: the streets are there again for the next floor.
    FileUtils::setResourceDirectories(bundled);
    EXPECT_NE(StreetBackground::forType(0), nullptr);
    EXPECT_EQ(LevelTestPeer::backVertArray(*newFloor(0)).size(), 8u * 6);
}

TEST_F(StreetLayoutTest, ADownloadedCopyThatCannotBeUsedGivesWayToTheBundledOne) {
    // The downloaded copy holds a list whose only entry is the string "x" rather than a street.
    // forType(1) still returns a street, and its sheet "park_sprites.plist" shows the bundled file
    // was used, with the log naming the downloaded copy.
    FileUtils::initialize();
    std::ofstream(FileUtils::mdrAbsolutePathFromRelativePath(StreetBackground::kFile))
        << R"(<plist version="1.0"><dict><key>streets</key><array><string>x</string></array>)"
           R"(</dict></plist>)";
    LogCapture capture;
    auto street = StreetBackground::forType(1);
    ASSERT_NE(street, nullptr);
    EXPECT_EQ(street->sheet, "park_sprites.plist");
    EXPECT_NE(capture.text().find("The downloaded streets.plist cannot be used"), std::string::npos)
        << capture.text();
}

}  // namespace
}  // namespace boutique::test
