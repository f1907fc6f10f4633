#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/Paths.h"
#include "support/TempDataDirectory.h"

using namespace boutique;
namespace fs = std::filesystem;

TEST(Paths, DataFolderHoldsDocumentsCachesAndDefaultsCreatedOnDemand) {
    test::TempDataDirectory temp;
    fs::path data = temp.path() / "nested" / "data";
    Paths::setDataDirectory(data);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Paths::documentsDirectory(), data / "Documents");
    EXPECT_TRUE(fs::is_directory(data / "Documents"));
    EXPECT_EQ(Paths::cachesDirectory(), data / "Caches");
    EXPECT_TRUE(fs::is_directory(data / "Caches"));
    EXPECT_EQ(Paths::userDefaultsFile().parent_path(), data);
    EXPECT_EQ(Paths::documentPath("downloadData/a.zip"), data / "Documents" / "downloadData/a.zip");
    EXPECT_EQ(Paths::cachePath("pic.png"), data / "Caches" / "pic.png");
}

TEST(Paths, WithoutADataFolderTheXdgRulesApply) {
    struct EnvGuard {
        std::string xdg, home;
        bool hadXdg;
        EnvGuard() {
            const char* x = std::getenv("XDG_DATA_HOME");
            hadXdg = x != nullptr;
            xdg = x ? x : "";
            home = std::getenv("HOME") ? std::getenv("HOME") : "";
        }
        ~EnvGuard() {
            if (hadXdg)
                setenv("XDG_DATA_HOME", xdg.c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
            setenv("HOME", home.c_str(), 1);
            Paths::reset();
        }
    } guard;
    test::TempDataDirectory temp;  // only for a scratch folder; the data folder is reset below
    setenv("HOME", (temp.path() / "home").c_str(), 1);

    Paths::reset();
    setenv("XDG_DATA_HOME", (temp.path() / "xdg").c_str(), 1);
    EXPECT_EQ(Paths::dataDirectory(), temp.path() / "xdg" / "boutique");

    Paths::reset();
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Paths::dataDirectory(), temp.path() / "home" / ".local/share/boutique");

    Paths::reset();
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Paths::dataDirectory(), temp.path() / "home" / ".local/share/boutique");
    EXPECT_TRUE(fs::is_directory(temp.path() / "home" / ".local/share/boutique"));
}

TEST(Paths, NamesThatLeaveTheirFolderAreRefused) {
    struct Case {
        const char* name;
        bool safe;
    };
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
    test::TempDataDirectory temp;
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::isSafeRelativePath(c.name), c.safe) << c.name;
        EXPECT_EQ(Paths::documentPath(c.name).empty(), !c.safe) << c.name;
    }
    EXPECT_FALSE(Paths::isSafeRelativePath(std::string_view("a\0/../b", 7)));
}

TEST(Paths, ResourcesAreFoundInTheFirstFolderThatHoldsThem) {
    test::TempDataDirectory temp;
    fs::path first = temp.path() / "first", second = temp.path() / "second";
    fs::create_directories(first / "sub");
    fs::create_directories(second / "sub");
    std::ofstream(second / "settings.plist") << "second";
    std::ofstream(first / "sub" / "a.png") << "first";
    std::ofstream(second / "sub" / "a.png") << "second";
    std::ofstream(temp.path() / "outside.txt") << "secret";
    fs::create_directories(second / "folder-not-file");

    Paths::setResourceDirectories({first, second});
    EXPECT_EQ(Paths::findResource("settings.plist"), second / "settings.plist");
    EXPECT_EQ(Paths::findResource("sub/a.png"), first / "sub" / "a.png");
    EXPECT_FALSE(Paths::findResource("missing.png"));
    EXPECT_FALSE(Paths::findResource("folder-not-file"));
    EXPECT_FALSE(Paths::findResource("../outside.txt"));

    Paths::reset();
    auto builtIn = Paths::resourceDirectories();
    ASSERT_EQ(builtIn.size(), 2u);
    EXPECT_EQ(builtIn[0], fs::path(BOUTIQUE_SOURCE_DIR) / "content");
    EXPECT_EQ(builtIn[1], fs::path(BOUTIQUE_RESOURCES_DIR));
}

TEST(Paths, AFolderThatCannotBeMadeIsReported) {
    test::TempDataDirectory temp;
    std::ofstream(temp.path() / "plainfile") << "x";
    EXPECT_FALSE(Paths::ensureDirectory(temp.path() / "plainfile" / "sub"));
    EXPECT_TRUE(Paths::ensureDirectory(temp.path() / "a" / "b"));
    EXPECT_TRUE(Paths::ensureDirectory(temp.path() / "a" / "b"));
}
