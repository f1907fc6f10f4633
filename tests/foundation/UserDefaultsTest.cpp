/*
 * Exercises a key-value store backed by a property-list file: typed getters and setters,
 * registered defaults that are read but never saved, and synchronize(), which writes the file and
 * reports whether it could. Each test runs on virtual time from a fixed clock value, so the
 * autosave the store schedules on the main run loop fires only when a test advances the clock and
 * polls. Several tests cover what happens to an unreadable or oversized file, which is moved aside
 * under a .rejected name, and to values past the reader's bounds. Others cover writes held for the
 * whole process or for single keys, and the process-wide standard store, which resetStandard()
 * drops.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/PlistTree.h"
#include "foundation/PropertyList.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "support/TestWorld.h"

using namespace boutique;
namespace fs = std::filesystem;

namespace {
// Reads the whole file as raw bytes, so a file that was moved aside can be compared byte for byte
// with what was written to it.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

class UserDefaultsTest : public ::testing::Test {
protected:
    // Virtual time makes the delayed autosave deterministic: it can only run after Clock::advance
    // and a run-loop poll, which the standard-store tests rely on.
    void SetUp() override { Clock::useVirtualTime(1'400'000'000.0); }
    // Each test gets its own file under its TestWorld folder, so stores in separate tests never
    // see one another's values.
    fs::path file() const { return world.path() / "defaults.plist"; }

    test::TestWorld world;
};

// Getters on an empty store answer zero, false, an empty string, null and an empty array. A
// registered default is seen while nothing is stored, a stored value overrides it, and removing
// the stored value brings the default back. dictionaryRepresentation still counts both registered
// keys.
TEST_F(UserDefaultsTest, AbsentKeysAnswerDefaultsAndRegisteredOnesAreNeverWritten) {
    UserDefaults defaults(file());
    EXPECT_EQ(defaults.integerForKey("__gameLoadTryNum"), 0);
    EXPECT_FALSE(defaults.boolForKey("restoreDialogActive"));
    EXPECT_EQ(defaults.doubleForKey("firstGameStart"), 0.0);
    EXPECT_EQ(defaults.stringForKey("name"), "");
    EXPECT_TRUE(defaults.objectForKey("name").isNull());
    EXPECT_TRUE(defaults.arrayForKey("list").empty());

    defaults.registerDefaults({{"musicOn", true}, {"appVersion", 10.9}});
    EXPECT_TRUE(defaults.boolForKey("musicOn"));
    defaults.setBoolForKey(false, "musicOn");
    EXPECT_FALSE(defaults.boolForKey("musicOn"));  // a stored value wins
    defaults.removeObjectForKey("musicOn");
    EXPECT_TRUE(defaults.boolForKey("musicOn"));
    EXPECT_EQ(defaults.dictionaryRepresentation().size(), 2u);
    ASSERT_TRUE(defaults.synchronize());

    // Registered values stay out of the saved file, so the file holds an empty dictionary even
    // though synchronize wrote it.
    auto stored = PropertyList::readFile(file());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->asDictionary().empty());
}

// Stores one key per supported kind: bool, 64-bit integer, double, float, string, data, date,
// array and nested dictionary. The store is closed at the end of the block, and each value is read
// back through a fresh store on the same file.
TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesAWriteAndARead) {
    Dictionary nested{{"a", 1}, {"b", Array{Value("x"), Value(2.5)}}};
    {
        UserDefaults defaults(file());
        defaults.setBoolForKey(true, "flag");
        // A value past 32 bits checks that integers keep their full width through the file.
        defaults.setIntegerForKey(1'234'567'890'123, "big");
        defaults.setDoubleForKey(1400000000.25, "firstGameStart");
        defaults.setFloatForKey(10.9f, "updateVersion");
        defaults.setObjectForKey("Quorin", "__quorsocial_username");
        defaults.setObjectForKey(Data{0, 1, 2, 255}, "token");
        defaults.setObjectForKey(Date::fromUnix(1'400'000'000), "when");
        defaults.setObjectForKey(Array{Value(1), Value(2)}, "listOfNewUpdateId");
        defaults.setObjectForKey(nested, "offer");
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults again(file());
    EXPECT_TRUE(again.boolForKey("flag"));
    EXPECT_EQ(again.integerForKey("big"), 1'234'567'890'123);
    EXPECT_DOUBLE_EQ(again.doubleForKey("firstGameStart"), 1400000000.25);
    EXPECT_FLOAT_EQ(again.floatForKey("updateVersion"), 10.9f);
    EXPECT_EQ(again.stringForKey("__quorsocial_username"), "Quorin");
    EXPECT_EQ(again.dataForKey("token"), (Data{0, 1, 2, 255}));
    EXPECT_EQ(again.dateForKey("when"), Date::fromUnix(1'400'000'000));
    EXPECT_EQ(again.arrayForKey("listOfNewUpdateId").size(), 2u);
    // Compared as Value, so the element kinds inside the nested array (a string and a real) must
    // match too.
    EXPECT_EQ(Value(again.dictionaryForKey("offer")), Value(nested));

    again.setObjectForKey(Value(), "flag");  // a null value removes the key
    EXPECT_TRUE(again.objectForKey("flag").isNull());
}

// A file the store cannot read may still hold the account and what was already paid out: it
// is moved aside whole, never written over, and the store starts empty beside it.
TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideAndNeverWrittenOver) {
    // An XML property list whose root is an array: it is well formed, but it is not a dictionary,
    // so the store must refuse it as well.
    const Data array = PropertyList::serialize(Value(Array{Value(1)}), PlistFormat::Xml);
    // Four kinds of unreadable content are followed by an oversized file. The order matters,
    // because the names given to refused files are numbered by position.
    const std::string bad[] = {"<?xml version=\"1.0\"?><plist><dict><key>a</key>",
                               "bplist00\xff\xff\xff", "\x1f\x8b garbage",
                               std::string(array.begin(), array.end()), "too large"};
    std::vector<fs::path> aside;
    for (const std::string& content : bad) {
        SCOPED_TRACE(content);
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << content;
        // Past the reader's size bound without writing 64 MB: the file is refused unread.
        if (content == "too large") fs::resize_file(file(), PlistTree::kMaxInputBytes + 1);
        UserDefaults defaults(file());
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        EXPECT_FALSE(fs::exists(file()));
        // The first refused file goes to .rejected, the next to .rejected.1, then .rejected.2 and
        // so on, so the expected name follows from how many were moved before. For example, the
        // third case lands at defaults.plist.rejected.2.
        aside.push_back(file().string() + ".rejected" +
                        (aside.empty() ? "" : "." + std::to_string(aside.size())));
        ASSERT_TRUE(fs::exists(aside.back()));
        // The oversized file is not compared, because resize_file grew it with zero bytes past the
        // bound.
        if (content != "too large") {
            EXPECT_EQ(readText(aside.back()), content);
        }
        // After each refusal the store must still write a new file at the original path, and a
        // fresh store must read it back.
        defaults.setIntegerForKey(3, "__gameLoadTryNum");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_EQ(UserDefaults(file()).integerForKey("__gameLoadTryNum"), 3);
    }
    // Every refused file is still there as it was.
    for (std::size_t i = 0; i + 1 < aside.size(); ++i) EXPECT_EQ(readText(aside[i]), bad[i]);
    // The oversized case is last in the list, so checking its size shows it was moved whole.
    EXPECT_EQ(fs::file_size(aside.back()), PlistTree::kMaxInputBytes + 1);
}

// A refused file that cannot be moved aside (here every name for it is taken) is never
// written over: the session's values stay in memory only.
TEST_F(UserDefaultsTest, ARefusedFileThatCannotBeMovedIsNotWrittenOver) {
    // The damaged binary header makes the store refuse the file. Creating .rejected and
    // .rejected.1 through .rejected.999 leaves it no name to move the file to.
    std::ofstream(file(), std::ios::binary) << "bplist00 damaged";
    std::ofstream(file().string() + ".rejected") << "";
    for (int n = 1; n < 1000; ++n) {
        std::ofstream(file().string() + ".rejected." + std::to_string(n)) << "";
    }
    UserDefaults defaults(file());
    defaults.setIntegerForKey(3, "__gameLoadTryNum");
    // synchronize reports failure instead of overwriting the refused file, while the value set in
    // this session is still answered from memory.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("__gameLoadTryNum"), 3);
    EXPECT_EQ(readText(file()), "bplist00 damaged");
}

// Values the reader would refuse are never written: the last good file, which the next start
// reads, stays.
TEST_F(UserDefaultsTest, ValuesPastWhatIsReadBackAreNotWritten) {
    // A good file is written first. An oversized array then makes synchronize fail: the array
    // stays readable in memory, and a second store on the file sees only the earlier save.
    UserDefaults defaults(file());
    defaults.setObjectForKey("Anna", "__quorsocial_username");
    ASSERT_TRUE(defaults.synchronize());
    // The array's elements alone go one past kMaxExpandedNodes, so the reader's bound is exceeded.
    Array many(PlistTree::kMaxExpandedNodes + 1, Value(1));
    defaults.setObjectForKey(std::move(many), "hostile");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.arrayForKey("hostile").size(), PlistTree::kMaxExpandedNodes + 1);
    UserDefaults again(file());
    EXPECT_EQ(again.stringForKey("__quorsocial_username"), "Anna");
    EXPECT_TRUE(again.objectForKey("hostile").isNull());

    // Once the values are back within bounds the file follows them.
    defaults.removeObjectForKey("hostile");
    defaults.setIntegerForKey(4, "count");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file()).integerForKey("count"), 4);
}

// A regular file stands where the store's folder should be, so the store file cannot be created.
// synchronize returns false and the value set before it is kept.
TEST_F(UserDefaultsTest, AFailedWriteKeepsTheValuesInMemory) {
    std::ofstream(world.path() / "plainfile") << "x";
    UserDefaults defaults(world.path() / "plainfile" / "defaults.plist");
    defaults.setIntegerForKey(5, "count");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.integerForKey("count"), 5);
}

// The standard store is a single instance whose file is Paths::userDefaultsFile(). A change
// schedules a save on the main run loop, which does not fire on a poll at the same instant. After
// one virtual second the file holds 8, the later of two quick sets, so both changes went out in
// one save.
TEST_F(UserDefaultsTest, TheStandardStoreLivesInTheDataFolderAndSavesItselfSoonAfterAChange) {
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.file(), Paths::userDefaultsFile());
    EXPECT_EQ(&defaults, &UserDefaults::standard());
    defaults.setIntegerForKey(7, "__gameLoadTryNum");
    defaults.setIntegerForKey(8, "__gameLoadTryNum");
    RunLoop::main().poll();
    EXPECT_FALSE(fs::exists(Paths::userDefaultsFile()));
    Clock::advance(1.0);
    RunLoop::main().poll();
    ASSERT_TRUE(fs::exists(Paths::userDefaultsFile()));
    EXPECT_EQ(PropertyList::readFile(Paths::userDefaultsFile())->getInt("__gameLoadTryNum"), 8);

    // A run loop reset drops the pending write; the next change asks for another.
    defaults.setIntegerForKey(9, "__gameLoadTryNum");
    RunLoop::main().reset();
    defaults.setIntegerForKey(10, "__gameLoadTryNum");
    Clock::advance(1.0);
    RunLoop::main().poll();
    EXPECT_EQ(PropertyList::readFile(Paths::userDefaultsFile())->getInt("__gameLoadTryNum"), 10);

    // A write still pending when the store goes away does nothing.
    defaults.setIntegerForKey(11, "__gameLoadTryNum");
    // Dropping the standard store before its save fires leaves the file at 10. The next standard()
    // call reads that file, so the 11 never reaches it.
    UserDefaults::resetStandard();
    Clock::advance(1.0);
    RunLoop::main().poll();
    EXPECT_EQ(UserDefaults::standard().integerForKey("__gameLoadTryNum"), 10);
}

// While writes are held, neither a write asked for nor the autosave touches the file, and the
// values are read at once; the release writes what changed. A store dropped while they are held
// (a start stopped before it read its save) writes nothing at all.
TEST_F(UserDefaultsTest, HeldWritesReachTheFileOnlyAtTheRelease) {
    // A baseline file with launches set to 1 is written first, so later checks can compare against
    // its exact text.
    UserDefaults::standard().setIntegerForKey(1, "launches");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const std::string written = readText(Paths::userDefaultsFile());

    UserDefaults::holdWrites();
    UserDefaults::standard().setIntegerForKey(2, "launches");
    // While writes are held, synchronize still reports success even though the file is left
    // untouched.
    EXPECT_TRUE(UserDefaults::standard().synchronize());
    Clock::advance(2.0);
    RunLoop::main().poll();
    EXPECT_EQ(readText(Paths::userDefaultsFile()), written);
    EXPECT_EQ(UserDefaults::standard().integerForKey("launches"), 2);
    // The release writes the pending change at once, without waiting for the autosave: the file is
    // read back before any poll.
    UserDefaults::releaseWrites();
    EXPECT_EQ(PropertyList::readFile(Paths::userDefaultsFile())->getInt("launches"), 2);

    const std::string second = readText(Paths::userDefaultsFile());
    UserDefaults::holdWrites();
    UserDefaults::standard().setIntegerForKey(3, "launches");
    UserDefaults::standard().synchronize();
    // The store is dropped while writes are held, so neither the release nor the later poll has
    // anything to write. The fresh standard store then reads 2 from the second file.
    UserDefaults::resetStandard();
    UserDefaults::releaseWrites();
    Clock::advance(2.0);
    RunLoop::main().poll();
    EXPECT_EQ(readText(Paths::userDefaultsFile()), second);
    EXPECT_EQ(UserDefaults::standard().integerForKey("launches"), 2);
}

// Four threads each set 200 distinct keys, read one shared key and synchronize every 50
// iterations. After the join, a final save must hold all 4 × 200 = 800 keys, with k3_199 holding
// 199.
TEST_F(UserDefaultsTest, WorkerThreadsMaySetAndReadAtOnce) {
    UserDefaults defaults(file());
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&defaults, t] {
            for (int i = 0; i < 200; ++i) {
                defaults.setIntegerForKey(i, "k" + std::to_string(t) + "_" + std::to_string(i));
                defaults.integerForKey("k0_0");
                if (i % 50 == 0) defaults.synchronize();
            }
        });
    }
    for (auto& w : workers) w.join();
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults again(file());
    EXPECT_EQ(again.dictionaryRepresentation().size(), 800u);
    EXPECT_EQ(again.integerForKey("k3_199"), 199);
}

// The body runs in a death-test child process, and success means a clean exit with code 0 and any
// output.
TEST_F(UserDefaultsTest, AProgramMayExitWithAnAutosavePending) {
    // The standard store outlives the run loop at exit; cancelling its pending save then
    // must not touch a torn-down loop.
    EXPECT_EXIT(
        {
            UserDefaults::standard().setIntegerForKey(5, "pending");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A held-back key keeps its file value when the store saves, while reads answer its newest value.
// heldBackChanges lists each held key's pending value, with a null Value for a key removed while
// held. releaseHeldBack lets the next save write them, and revertHeldBack restores what the file
// holds.
TEST_F(UserDefaultsTest, HeldBackKeysAreReadAtOnceAndReachTheFileOnlyWhenReleased) {
    {
        UserDefaults defaults(file());
        defaults.setIntegerForKey(3, "count");
        defaults.setObjectForKey(Array{Value(1)}, "list");
        defaults.setBoolForKey(true, "gone");
        ASSERT_TRUE(defaults.synchronize());

        defaults.holdBack("count");
        defaults.holdBack("list");
        defaults.holdBack("gone");
        // A key that is not stored yet can be held too, and the file keeps it absent until the
        // release.
        defaults.holdBack("fresh");
        defaults.setIntegerForKey(4, "count");
        defaults.holdBack("count");  // a second hold keeps the file's 3
        defaults.setIntegerForKey(5, "count");
        defaults.setObjectForKey(Array{Value(1), Value(2)}, "list");
        defaults.removeObjectForKey("gone");
        defaults.setIntegerForKey(1, "fresh");
        // free is never held, so it goes to the file with the first save.
        defaults.setIntegerForKey(9, "free");
        EXPECT_EQ(defaults.integerForKey("count"), 5);
        // The listed value is the latest one set, so count shows 5 rather than the 4 set before
        // the second hold.
        EXPECT_EQ(defaults.heldBackChanges(),
                  (Dictionary{{"count", Value(5)},
                              {"list", Value(Array{Value(1), Value(2)})},
                              {"gone", Value()},
                              {"fresh", Value(1)}}));
        ASSERT_TRUE(defaults.synchronize());
        UserDefaults file1(file());
        EXPECT_EQ(file1.integerForKey("count"), 3);
        EXPECT_EQ(file1.arrayForKey("list").size(), 1u);
        EXPECT_TRUE(file1.boolForKey("gone"));
        EXPECT_TRUE(file1.objectForKey("fresh").isNull());
        EXPECT_EQ(file1.integerForKey("free"), 9) << "keys not held are written as ever";

        defaults.releaseHeldBack();
        EXPECT_TRUE(defaults.heldBackChanges().empty());
        ASSERT_TRUE(defaults.synchronize());
    }
    // A new store on the file sees every released change: gone is removed and fresh has been
    // added.
    UserDefaults released(file());
    EXPECT_EQ(released.integerForKey("count"), 5);
    EXPECT_EQ(released.arrayForKey("list").size(), 2u);
    EXPECT_TRUE(released.objectForKey("gone").isNull());
    EXPECT_EQ(released.integerForKey("fresh"), 1);

    // Reverted: the values the file holds come back.
    released.holdBack("count");
    released.holdBack("fresh");
    released.setIntegerForKey(6, "count");
    released.removeObjectForKey("fresh");
    released.holdBack("new");
    released.setIntegerForKey(2, "new");
    // Reverting puts count back to the file's 5 and brings fresh back from its removal. It drops
    // new, which the file never had, and clears the held list.
    released.revertHeldBack();
    EXPECT_EQ(released.integerForKey("count"), 5);
    EXPECT_EQ(released.integerForKey("fresh"), 1);
    EXPECT_TRUE(released.objectForKey("new").isNull());
    EXPECT_TRUE(released.heldBackChanges().empty());
}
