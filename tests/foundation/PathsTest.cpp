/*
 * Tests Paths, the process-wide lookup of the data folder with its Documents and Caches subfolders
 * and defaults file, and of an ordered list of resource folders. Folders are created when first
 * asked for, and without a set data folder the location follows XDG_DATA_HOME or HOME. Names
 * handed to documentPath or findResource must pass isSafeRelativePath. Paths keeps its settings
 * between calls, so each test sets or resets them before relying on them, and test::TestWorld
 * supplies a scratch folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/Paths.h"
#include "support/CheckoutPaths.h"
#include "support/TestWorld.h"

using namespace boutique;
namespace fs = std::filesystem;

TEST(Paths, DataFolderHoldsDocumentsCachesAndDefaultsCreatedOnDemand) {
    test::TestWorld world;
    fs::path data = world.path() / "nested" / "data";
    Paths::setDataDirectory(data);
    // Setting the data folder does not create it; asking for a subfolder does, as the following
    // checks show.
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Paths::documentsDirectory(), data / "Documents");
    EXPECT_TRUE(fs::is_directory(data / "Documents"));
    EXPECT_EQ(Paths::cachesDirectory(), data / "Caches");
    EXPECT_TRUE(fs::is_directory(data / "Caches"));
    // Only the folder of the defaults file is pinned here, not its file name.
    EXPECT_EQ(Paths::userDefaultsFile().parent_path(), data);
    // The relative name is appended under Documents unchanged, slash included.
    EXPECT_EQ(Paths::documentPath("downloadData/a.zip"), data / "Documents" / "downloadData/a.zip");
    EXPECT_EQ(Paths::cachePath("pic.png"), data / "Caches" / "pic.png");
}

TEST(Paths, WithoutADataFolderTheXdgRulesApply) {
    test::TestWorld world;  // puts the variables back; the data folder is reset below
    world.setEnvironment("HOME", (world.path() / "home").string());

    // reset() is called before each environment change so that the next dataDirectory() call works
    // the folder out afresh.
    Paths::reset();
    world.setEnvironment("XDG_DATA_HOME", (world.path() / "xdg").string());
    EXPECT_EQ(Paths::dataDirectory(), world.path() / "xdg" / "boutique");

    Paths::reset();
    // A relative XDG_DATA_HOME is ignored and HOME/.local/share/boutique is used, just as when the
    // variable is unset.
    world.setEnvironment("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(Paths::dataDirectory(), world.path() / "home" / ".local/share/boutique");

    Paths::reset();
    world.setEnvironment("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(Paths::dataDirectory(), world.path() / "home" / ".local/share/boutique");
    // The fallback folder is created as well.
    EXPECT_TRUE(fs::is_directory(world.path() / "home" / ".local/share/boutique"));
}

TEST(Paths, NamesThatLeaveTheirFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
    // "a/./b" and "..hidden" pass because no component is exactly "..". The refused cases are the
    // empty name, any ".." component including a trailing one, absolute paths, backslash climbs,
    // and drive-letter forms even without a separator.
    const Case cases[] = {
        {"savefile.sav", true},
        {"mdrData/list-of-items.plist", true},
        {"a/./b", true},
        {"..hidden", true},
        {"", false},
        {"..", false},
        {"../evil", false},
        {"mdrData/../../evil", false},
        {"/etc/passwd", false},
        {"..\\evil", false},
        {"C:\\windows\\evil", false},
        {"C:evil", false},
        {"dir/..", false},
    };
    test::TestWorld world;
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::isSafeRelativePath(c.name), c.safe) << c.name;
        // documentPath returns an empty path for each refused name and a non-empty one for each
        // safe name.
        EXPECT_EQ(Paths::documentPath(c.name).empty(), !c.safe) << c.name;
    }
    // The explicit length keeps the embedded NUL inside the string_view, and the name must be
    // refused rather than read as if cut at the NUL.
    EXPECT_FALSE(Paths::isSafeRelativePath(std::string_view("a\0/../b", 7)));
}

TEST(Paths, ResourcesAreFoundInTheFirstFolderThatHoldsThem) {
    test::TestWorld world;
    fs::path first = world.path() / "first", second = world.path() / "second";
    fs::create_directories(first / "sub");
    fs::create_directories(second / "sub");
    std::ofstream(second / "settings.plist") << "second";
    std::ofstream(first / "sub" / "a.png") << "first";
    std::ofstream(second / "sub" / "a.png") << "second";
    std::ofstream(world.path() / "outside.txt") << "secret";
    fs::create_directories(second / "folder-not-file");

    // Lookup tries first before second: settings.plist exists only in second, while sub/a.png
    // exists in both and first wins.
    Paths::setResourceDirectories({first, second});
    EXPECT_EQ(Paths::findResource("settings.plist"), second / "settings.plist");
    EXPECT_EQ(Paths::findResource("sub/a.png"), first / "sub" / "a.png");
    EXPECT_FALSE(Paths::findResource("missing.png"));
    // A folder of that name is not a resource, and the climbing name below is refused even though
    // outside.txt exists.
    EXPECT_FALSE(Paths::findResource("folder-not-file"));
    EXPECT_FALSE(Paths::findResource("../outside.txt"));

    // After reset() the built-in list is the source checkout's content folder followed by the
    // resources folder.
    Paths::reset();
    auto builtIn = Paths::resourceDirectories();
    ASSERT_EQ(builtIn.size(), 2u);
    EXPECT_EQ(builtIn[0], boutique::test::sourceDir() / "content");
    EXPECT_EQ(builtIn[1], boutique::test::resourcesDir());
}

TEST(Paths, AFolderThatCannotBeMadeIsReported) {
    test::TestWorld world;
    std::ofstream(world.path() / "plainfile") << "x";
    // Creation fails when a path component is a plain file, while creating an existing folder a
    // second time still succeeds.
    EXPECT_FALSE(Paths::ensureDirectory(world.path() / "plainfile" / "sub"));
    EXPECT_TRUE(Paths::ensureDirectory(world.path() / "a" / "b"));
    EXPECT_TRUE(Paths::ensureDirectory(world.path() / "a" / "b"));
}
