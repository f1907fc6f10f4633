// The two alternating save files: which file is written and read, cut-off writes, the digest,
// round trips, old saves, restored saves, neighbours' saves and the upload copy.

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "engine/TextWidth.h"
#include "foundation/Compression.h"
#include "foundation/Digest.h"
#include "foundation/InputBudget.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/Paths.h"
#include "foundation/PlistTree.h"
#include "foundation/PropertyList.h"
#include "game/data/SaveRange.h"
#include "game/data/ShowAward.h"
#include "support/LogCapture.h"
#include "support/SaveTree.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

Data readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const Data& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class SaveFiles : public StateTest {
protected:
    fs::path first() const { return Paths::documentPath("savefile.sav"); }
    fs::path second() const { return Paths::documentPath("savefile1.sav"); }
    bool flag() const { return UserDefaults::standard().boolForKey("__shouldTrySecondSave"); }

    // Saves the live state with the given coins.
    void saveWithCoins(int coins) {
        auto state = GameState::get();
        state->setPlayerMoney(coins);
        ASSERT_TRUE(GameStateBase::saveState(*state));
    }
    int loadedCoins() {
        GameStateBase::purge();
        return GameState::get()->playerMoney();
    }
};

TEST_F(SaveFiles, NewGameThenItsQuickSaveLoadsBack) {
    EXPECT_FALSE(GameStateBase::saveExists());
    auto state = GameState::get();
    EXPECT_FALSE(state->gameIsLoaded);
    EXPECT_EQ(state->playerMoney(), 30000);
    EXPECT_TRUE(GameStateBase::getDidFinishLoadState());
    GameState::quickSave(hooks->tutorial);
    EXPECT_TRUE(GameStateBase::saveExists());
    EXPECT_EQ(UserDefaults::standard().integerForKey("resourceVersion"), 100);
    GameStateBase::purge();
    auto loaded = GameState::get();
    EXPECT_TRUE(loaded->gameIsLoaded);
    EXPECT_EQ(loaded->playerMoney(), 30000);
    EXPECT_EQ(loaded->profile.boutiqueName, std::nullopt) << "a name never chosen stays none";
    EXPECT_EQ(loaded->lastSaveTimestamp, static_cast<int>(kStart));
    EXPECT_EQ(UserDefaults::standard().integerForKey("__gameLoadTryNum"), 0);
}

TEST_F(SaveFiles, QuickSaveDoesNothingInTheTutorial) {
    GameState::get();
    hooks->tutorial = true;
    GameState::quickSave(hooks->tutorial);
    EXPECT_FALSE(GameStateBase::saveExists());
    EXPECT_TRUE(hooks->uploads.empty());
}

TEST_F(SaveFiles, ThreeSavesWriteSecondFirstSecond) {
    GameState::get();
    saveWithCoins(1);
    EXPECT_TRUE(fs::exists(second()));
    EXPECT_FALSE(fs::exists(first()));
    EXPECT_TRUE(flag());
    saveWithCoins(2);
    EXPECT_TRUE(fs::exists(first()));
    EXPECT_FALSE(flag());
    saveWithCoins(3);
    EXPECT_TRUE(flag());
    EXPECT_EQ(loadedCoins(), 3);  // read from savefile1.sav first

    fs::remove(second());
    EXPECT_EQ(loadedCoins(), 2);  // the newer file gone: the older one
    fs::remove(first());
    EXPECT_EQ(loadedCoins(), 30000);
    EXPECT_FALSE(GameState::get()->gameIsLoaded);
}

TEST_F(SaveFiles, ACutOffSaveNeverLosesThePreviousOne) {
    GameState::get();
    saveWithCoins(1000);  // second file
    saveWithCoins(2000);  // first file, the one to load
    const Data good = readAll(first());
    ASSERT_FALSE(good.empty());
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> point(0, good.size() - 1);
    for (int i = 0; i < 50; ++i) {
        const std::size_t cut = point(random);
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(good.size()));
        // The process dies while writing the next save.
        auto state = GameState::get();
        state->setPlayerMoney(3000);
        GameStateBase::setWriteLimitForTesting(static_cast<long long>(cut));
        EXPECT_FALSE(GameStateBase::saveState(*state));
        GameStateBase::setWriteLimitForTesting(-1);
        EXPECT_EQ(loadedCoins(), 2000);
        // The file itself cut short (a disk that lost its tail): the other file loads.
        writeAll(first(), Data(good.begin(), good.begin() + static_cast<long>(cut)));
        EXPECT_EQ(loadedCoins(), 1000);
        writeAll(first(), good);
    }
}

// The defaults file only remembers which file was written last; the saves themselves tell
// which is newest, so losing the defaults never makes the older save win (and then be saved
// over the newer one).
TEST_F(SaveFiles, TheNewestSaveWinsWhateverHappenedToTheDefaults) {
    const std::vector<std::pair<const char*, std::function<void()>>> damage = {
        {"killed before the defaults write",
         [] { UserDefaults::standard().setBoolForKey(false, "__shouldTrySecondSave"); }},
        {"defaults deleted", [] { fs::remove(Paths::userDefaultsFile()); }},
        {"defaults emptied", [] { writeAll(Paths::userDefaultsFile(), {}); }},
        {"defaults garbage", [] { writeAll(Paths::userDefaultsFile(), Data(300, 0xA5)); }},
        {"defaults cut short",
         [] {
             const Data d = readAll(Paths::userDefaultsFile());
             writeAll(Paths::userDefaultsFile(), Data(d.begin(), d.begin() + d.size() / 2));
         }},
    };
    for (const auto& [what, damageDefaults] : damage) {
        SCOPED_TRACE(what);
        fs::remove(first());
        fs::remove(second());
        UserDefaults::standard().removeObjectForKey("__shouldTrySecondSave");
        auto state = GameState::get();
        state->lastSaveTimestamp = 100;
        saveWithCoins(1);  // second file
        state->lastSaveTimestamp = 200;
        saveWithCoins(2);  // first file
        state->lastSaveTimestamp = 300;
        saveWithCoins(3);  // second file, the newest
        UserDefaults::standard().synchronize();
        damageDefaults();
        UserDefaults::resetStandard();  // a new start reads the defaults from disk
        EXPECT_EQ(loadedCoins(), 3);
        // The next save goes to the older file and leaves the newest one alone.
        const Data newest = readAll(second());
        saveWithCoins(4);
        EXPECT_EQ(readAll(second()), newest);
        EXPECT_EQ(loadedCoins(), 4);
    }
}

// Saves within one second hold the same timestamp: the file written later wins.
TEST_F(SaveFiles, EqualTimestampsGoByTheFileWrittenLast) {
    GameState::get();
    saveWithCoins(1);
    saveWithCoins(2);
    UserDefaults::standard().setBoolForKey(true, "__shouldTrySecondSave");  // pointing back
    EXPECT_EQ(loadedCoins(), 2);
    EXPECT_FALSE(flag());  // the first file counts as written last again
}

// Two saves a minute apart, then the clock set back nine days, or the folder copied without its
// files' times (the older file now written last): both stamps lie far ahead of the clock, and
// the newer save still opens, told by its stamp as written. Only its time is read as now; the
// next save, made under the clock still set back, is stamped past it and opens in turn.
TEST_F(SaveFiles, TheNewerSaveOpensUnderAClockSetBack) {
    GameState::get();
    const auto stamp = static_cast<std::int64_t>(kStart);
    GameState::get()->setPlayerMoney(1);
    ASSERT_TRUE(GameState::quickSave(false));  // second file
    Clock::set(kStart + 60);
    GameState::get()->setPlayerMoney(2);
    ASSERT_TRUE(GameState::quickSave(false));  // first file, the newer
    const auto turnTimesRound = [&](const fs::path& older, const fs::path& newer) {
        fs::last_write_time(older, fs::last_write_time(newer) + std::chrono::hours(1));
    };
    turnTimesRound(second(), first());
    const double setBack = kStart - 9 * 86400.0;
    Clock::set(setBack);
    LogCapture captured;
    EXPECT_EQ(loadedCoins(), 2);
    EXPECT_EQ(GameState::get()->lastSaveTimestamp, stamp + 60) << "the stamp is kept as written";
    EXPECT_EQ(GameState::get()->stampAsTime(), static_cast<std::int64_t>(setBack));
    EXPECT_EQ(GameStateBase::stampOfSaveToLoad(), static_cast<std::int64_t>(setBack));
    const std::string said = captured.stop();
    EXPECT_NE(said.find("Loading savefile.sav: its stamp " + std::to_string(stamp + 60) +
                        " lies more than a day past the clock"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Loading savefile1.sav"), std::string::npos) << said;

    GameState::get()->setPlayerMoney(3);
    ASSERT_TRUE(GameState::quickSave(false));  // over the older save, in the second file
    turnTimesRound(second(), first());
    turnTimesRound(first(), second());  // and the files' times round once more
    EXPECT_EQ(loadedCoins(), 3);
    EXPECT_EQ(GameState::get()->lastSaveTimestamp, stamp + 61);
}

// A stamp that orders nothing (none, a text, before 1970, past the year 9999) leaves the two
// saves to the times their files were written, said in a line that names the file, and the
// value read is named with the save's values brought into range; nothing else of either save
// is lost.
TEST_F(SaveFiles, ASaveWithoutAUsableStampIsOrderedByItsFilesTime) {
    const std::vector<std::pair<const char*, std::function<void(Dictionary&)>>> damage = {
        {"none", [](Dictionary& root) { root.erase("timestamp"); }},
        {"a text", [](Dictionary& root) { root["timestamp"] = Value("yesterday"); }},
        {"before 1970", [](Dictionary& root) { root["timestamp"] = std::int64_t{-5}; }},
        {"past the year 9999",
         [](Dictionary& root) { root["timestamp"] = std::int64_t{400000000000}; }},
    };
    for (const auto& [what, edit] : damage) {
        SCOPED_TRACE(what);
        fs::remove(first());
        fs::remove(second());
        UserDefaults::standard().removeObjectForKey("__shouldTrySecondSave");
        Clock::set(kStart);
        GameStateBase::purge();
        GameState::get()->setPlayerMoney(1);
        ASSERT_TRUE(GameState::quickSave(false));  // second file, the older
        Clock::set(kStart + 60);
        GameState::get()->setPlayerMoney(2);
        ASSERT_TRUE(GameState::quickSave(false));  // first file, the newer
        writeAll(first(), editSaveRoot(readAll(first()), edit));
        // Written after the older one, as it was.
        fs::last_write_time(first(), fs::last_write_time(second()) + std::chrono::minutes(1));
        LogCapture captured;
        EXPECT_EQ(loadedCoins(), 2);
        const std::string said = captured.stop();
        EXPECT_NE(said.find("Loading: savefile.sav holds no stamp that orders it"),
                  std::string::npos)
            << said;
        const auto line = said.find("Save values brought into range: ");
        ASSERT_NE(line, std::string::npos) << said;
        EXPECT_NE(said.substr(line, said.find('\n', line) - line).find("timestamp "),
                  std::string::npos)
            << said;
        // The older save, written after it by the file's time, would be the one taken.
        fs::last_write_time(second(), fs::last_write_time(first()) + std::chrono::minutes(1));
        EXPECT_EQ(loadedCoins(), 1);
    }
}

// From the first second past 32-bit Unix time, in 2070 and late in the year 9999, every save
// carries a stamp of its own (one on from the save before within the same second) and loads
// back as it stands, without a word.
TEST_F(SaveFiles, StampsKeepGrowingPast2038) {
    for (const double t : {2147483648.0, 3155760000.0, 253402000000.0}) {
        SCOPED_TRACE(t);
        fs::remove(first());
        fs::remove(second());
        Clock::set(t);
        GameStateBase::purge();
        GameState::get();
        LogCapture captured;
        ASSERT_TRUE(GameState::quickSave(false));
        ASSERT_TRUE(GameState::quickSave(false));
        GameStateBase::purge();
        EXPECT_EQ(GameState::get()->lastSaveTimestamp, static_cast<std::int64_t>(t) + 1);
        Clock::set(t + 60);
        ASSERT_TRUE(GameState::quickSave(false));
        GameStateBase::purge();
        EXPECT_EQ(GameState::get()->lastSaveTimestamp, static_cast<std::int64_t>(t) + 60);
        EXPECT_EQ(captured.stop().find("timestamp"), std::string::npos);
    }
}

// A save whose digest fails is not used while the other file holds a good one, and neither a
// failed nor an undecodable save is ever destroyed: it is kept aside, once, before the next
// save may write over it.
TEST_F(SaveFiles, ARejectedSaveFallsBackToTheOtherFileAndIsKeptAside) {
    auto state = GameState::get();
    state->setPlayerLevel(7);
    state->lastSaveTimestamp = 100;
    saveWithCoins(500);  // second file
    state->lastSaveTimestamp = 200;
    saveWithCoins(600);  // first file, newer
    const Data edited =
        editSaveRoot(readAll(first()), [](Dictionary& root) { root["playerMoney"] = 999999; });
    writeAll(first(), edited);
    GameStateBase::purge();
    state = GameState::get();
    EXPECT_EQ(state->playerMoney(), 500);  // the intact older save, not a reset player
    EXPECT_EQ(state->playerLevel(), 7);
    EXPECT_EQ(readAll(fs::path(first()) += ".rejected"), edited);
    GameStateBase::purge();
    GameState::get();  // the same damaged file again: no second copy
    EXPECT_FALSE(fs::exists(fs::path(first()) += ".rejected.1"));
    saveWithCoins(700);  // the next save goes over the rejected file
    EXPECT_EQ(readAll(fs::path(first()) += ".rejected"), edited);
    EXPECT_EQ(loadedCoins(), 700);

    // Both files unusable: a new game, and both kept aside.
    writeAll(first(), Data{'b', 'a', 'd'});
    writeAll(second(), Data{});
    GameStateBase::purge();
    EXPECT_FALSE(GameState::get()->gameIsLoaded);
    EXPECT_EQ(readAll(fs::path(first()) += ".rejected.1"), (Data{'b', 'a', 'd'}));
    EXPECT_TRUE(fs::exists(fs::path(second()) += ".rejected"));
}

// A save whose storage names items past what the decoder or the storage may hold is refused
// like any damaged save: the honest save in the other slot is loaded and stays where it is,
// the other is kept aside, and the next save goes over it. One item named a million times is a
// small file that decoded into hundreds of megabytes and was then written into both slots.
TEST_F(SaveFiles, AStorageNamingTooManyItemsLeavesTheHonestSlot) {
    auto state = GameState::get();
    state->lastSaveTimestamp = 100;
    saveWithCoins(777);  // second file: the honest save
    const Data honest = readAll(second());

    const auto stuffed = [](std::vector<std::shared_ptr<StorageItem>> storage) {
        GameState crafted;
        crafted.setPlayerMoney(5);
        crafted.lastSaveTimestamp = 5000;  // newer than the honest one
        crafted.inventory.storage = std::move(storage);
        return GameStateBase::archive(crafted);
    };
    std::vector<std::shared_ptr<StorageItem>> distinct;
    for (int i = 0; i <= GameState::kMaxStorageItems; ++i)
        distinct.push_back(std::make_shared<StorageItem>(20000));
    const struct {
        const char* what;
        Data bytes;
        const char* reason;
    } cases[] = {
        {"one item named past the reference budget",
         stuffed(std::vector<std::shared_ptr<StorageItem>>(InputBudget::kMaxSaveReferences,
                                                           std::make_shared<StorageItem>(20000))),
         "past the save budget"},
        {"more items than a storage may hold", stuffed(distinct),
         "holds 10001 storage items, more than 10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(first(), c.bytes);
        UserDefaults::standard().setBoolForKey(false, "__shouldTrySecondSave");
        LogCapture log;
        EXPECT_EQ(loadedCoins(), 777);
        const std::string lines = log.stop();
        EXPECT_NE(lines.find(c.reason), std::string::npos) << lines;
        EXPECT_EQ(readAll(fs::path(first()) += ".rejected"), c.bytes);
        // The next save goes over the refused file; the honest one is still there.
        saveWithCoins(778);
        EXPECT_EQ(readAll(second()), honest);
        EXPECT_EQ(loadedCoins(), 778);
        fs::remove(fs::path(first()) += ".rejected");
    }
    // At the bound, a storage loads whole.
    distinct.pop_back();
    auto full = GameState::get();
    full->inventory.storage = distinct;
    saveWithCoins(779);
    GameStateBase::purge();
    EXPECT_EQ(GameState::get()->inventory.storage.size(), std::size_t(GameState::kMaxStorageItems));
}

// Texts of a save past anything the game writes (a 60 MB store name loaded for seconds and
// hundreds of megabytes, then saved into both slots) are read only as far as their bound: a
// name as far as the profile lets one be, any other text a few thousand characters. Each
// refusal is one line; the rest of the save is the player's; the next save, into the other
// slot, holds the cut text, never the long one.
TEST_F(SaveFiles, OversizedTextsAreCutOnLoadingAndNeverCopiedIntoTheOtherSlot) {
    // The longest name the profile's field lets through, in its narrowest letter.
    std::string typed;
    while (textWidthInPoints(typed + "i", PlayerProfile::kNameFont, PlayerProfile::kNameFontSize) <=
           PlayerProfile::kMaxNameWidth)
        typed += "i";
    ASSERT_GT(typed.size(), 10u) << "the field's font measured nothing";

    std::string accented;
    for (int i = 0; i < 100000; ++i) accented += "\u00e9";
    const std::string longText(std::size_t{8} << 20, 'A');
    const struct {
        const char* what;
        std::string boutiqueName, storeName, transaction;
        std::string keptName, keptStoreName;
        std::size_t keptTransaction;
        const char* told;  // the one line that says so; none for a save kept whole
    } cases[] = {
        {"a store name of 8 MB", longText, "Uptown Store", "t1",
         std::string(PlayerProfile::kMaxNameCharacters, 'A'), "Uptown Store", 2,
         "boutiqueName of 8388608 characters cut to 64"},
        {"a name of letters beyond ASCII", accented, "Uptown Store", "t1",
         accented.substr(0, 2 * PlayerProfile::kMaxNameCharacters), "Uptown Store", 2,
         "boutiqueName of 100000 characters cut to 64"},
        {"a store's own name", "Mia", longText, "t1", "Mia",
         std::string(PlayerProfile::kMaxNameCharacters, 'A'), 2,
         "store name of 8388608 characters cut to 64"},
        {"a transaction id", "Mia", "Uptown Store", longText, "Mia", "Uptown Store",
         std::size_t(InputBudget::kMaxSaveTextCharacters),
         "1 text longer than 4096 characters cut (the longest held 8388608)"},
        {"the longest name the field takes", typed, "Uptown Store", "t1", typed, "Uptown Store", 2,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameStateBase::purge();
        fs::remove(first());
        fs::remove(second());
        {
            GameState honest;
            honest.setPlayerMoney(777);
            honest.lastSaveTimestamp = 100;
            writeAll(second(), GameStateBase::archive(honest));
        }
        GameState crafted;
        crafted.setPlayerMoney(5);
        crafted.lastSaveTimestamp = 5000;  // newer than the honest one
        crafted.profile.boutiqueName = c.boutiqueName;
        crafted.stores.front()->setName(c.storeName);
        crafted.recordProcessedTransaction(c.transaction);
        writeAll(first(), GameStateBase::archive(crafted));

        LogCapture log;
        auto state = GameState::get();
        const std::string lines = log.stop();
        EXPECT_EQ(state->playerMoney(), 5) << "the newer save is the one loaded";
        EXPECT_EQ(state->profile.boutiqueName, c.keptName);
        EXPECT_EQ(state->stores.front()->name(), c.keptStoreName);
        ASSERT_EQ(state->processedTransactions().size(), 1u);
        EXPECT_EQ(state->processedTransactions().front().size(), c.keptTransaction);
        if (c.told) {
            EXPECT_NE(lines.find(c.told), std::string::npos) << lines;
        } else {
            EXPECT_EQ(lines.find(" cut"), std::string::npos) << lines;
        }

        // The next save goes into the other slot, with the texts as they were loaded.
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_LT(fs::file_size(second()), 64u * 1024);
        GameStateBase::purge();
        EXPECT_EQ(GameState::get()->profile.boutiqueName, c.keptName);
    }
}

// A start without a save that loads is a new game, told as one: a first start is no error,
// and saves that were there but refused have said why before.
TEST_F(SaveFiles, WithoutASaveThatLoadsTheLogSaysANewGameStarts) {
    const struct {
        const char* what;
        Data firstFile;  // none when empty
        const char* told;
    } cases[] = {
        {"a first start", {}, "No saved game yet: a new game starts"},
        {"a damaged save", Data{'b', 'a', 'd'}, "No saved game could be read: a new game starts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(first());
        fs::remove(second());
        if (!c.firstFile.empty()) writeAll(first(), c.firstFile);
        GameStateBase::purge();
        LogCapture log;
        EXPECT_FALSE(GameState::get()->gameIsLoaded);
        EXPECT_NE(log.text().find(c.told), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("Couldn't"), std::string::npos) << log.text();
    }
}

// A write killed before its rename leaves "<name>.XXXXXX"; the next start clears them away
// and leaves everything else in the folder alone.
TEST_F(SaveFiles, UnfinishedWritesAreRemovedAtStart) {
    GameState::get();
    saveWithCoins(5);
    UserDefaults::standard().synchronize();
    const std::vector<fs::path> stale = {fs::path(first()) += ".a1B2c3",
                                         fs::path(second()) += ".XyZ789",
                                         fs::path(Paths::userDefaultsFile()) += ".Qq0000"};
    const std::vector<fs::path> kept = {fs::path(first()) += ".rejected",
                                        fs::path(first()) += ".abc",
                                        first().parent_path() / "notes"};
    for (const auto& p : stale) writeAll(p, Data{1, 2});
    for (const auto& p : kept) writeAll(p, Data{1, 2});
    UserDefaults::resetStandard();
    EXPECT_EQ(loadedCoins(), 5);
    for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

// A save (restored from the server, say) whose values share branches: 40 arrays each holding
// the next twice decode at once, and saving them again writes each shared branch once
// instead of 2^40 times.
TEST_F(SaveFiles, SharedBranchesAreWrittenOnceNotUnfolded) {
    Value chain = Value(Array{Value("leaf")});
    for (int level = 0; level < 40; ++level) chain = Value(Array{chain, chain});
    GameState hostile;
    hostile.gameCenter.achievements = chain.asArray();
    const Data archive = GameStateBase::archive(hostile);
    ASSERT_FALSE(archive.empty());
    EXPECT_LT(archive.size(), 64u * 1024);
    ASSERT_TRUE(GameStateBase::saveRestoreState(archive));
    GameStateBase::purge();
    auto state = GameState::get();
    ASSERT_TRUE(state->gameIsLoaded);
    GameState::quickSave(hooks->tutorial);  // the save that used to freeze the game
    for (const fs::path& file : {first(), second()}) {
        EXPECT_LT(fs::file_size(file), 64u * 1024) << file;
    }
    ASSERT_EQ(hooks->uploads.size(), 1u);
    GameStateBase::purge();
    Value walk = Value(GameState::get()->gameCenter.achievements);
    for (int level = 0; level < 40; ++level) {
        ASSERT_EQ(walk.size(), 2u);
        walk = Value(walk[1]);
    }
    EXPECT_EQ(walk[0].asString(), "leaf");
}

TEST_F(SaveFiles, AHandEditedSaveResetsThePlayer) {
    auto state = GameState::get();
    state->setPlayerLevel(12);
    state->setPlayerXp(2000);
    state->setPlayerGems(55);
    saveWithCoins(4321);
    const Data edited =
        editSaveRoot(readAll(second()), [](Dictionary& root) { root["playerMoney"] = 999999; });
    writeAll(second(), edited);
    GameStateBase::purge();
    state = GameState::get();
    EXPECT_TRUE(state->gameIsLoaded);
    EXPECT_EQ(state->playerMoney(), 0);
    EXPECT_EQ(state->playerGems(), 0);
    EXPECT_EQ(state->playerLevel(), 1);
    EXPECT_EQ(state->playerXp(), 10);

    // Before the digest was ever written, the same save loads as it stands.
    UserDefaults::standard().removeObjectForKey("resourceVersion");
    writeAll(second(), edited);
    GameStateBase::purge();
    state = GameState::get();
    EXPECT_EQ(state->playerMoney(), 999999);
    EXPECT_EQ(state->playerLevel(), 12);
}

TEST_F(SaveFiles, TheDigestUsesItsFixedFactorsInWrapping32BitArithmetic) {
    GameState s;
    s.setPlayerXp(0);
    s.setPlayerMoney(2000000000);
    constexpr GameState::HashFactors f;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", 0,
                  static_cast<std::int32_t>(2000000000u * static_cast<std::uint32_t>(f.coins)),
                  20 * f.gems, 1 * f.level);
    EXPECT_EQ(s.getSavegameHash(), Digest::sha1Hex(std::string_view(text)));
    EXPECT_EQ(s.getSavegameHash().size(), 40u);
}

TEST_F(SaveFiles, ExperienceBeyondTheCurveStopsAtTheLastLevel) {
    auto state = GameState::get();
    state->setPlayerLevel(50);
    state->setPlayerXp(2'100'000'000);
    EXPECT_EQ(state->playerLevel(), GameState::kMaxLevel);
    state->setPlayerXp(std::numeric_limits<int>::max());
    EXPECT_EQ(state->playerLevel(), GameState::kMaxLevel);

    // A save holding such a player loads at the last level, its experience brought down to
    // the last level's threshold, past which additions could overflow.
    ASSERT_TRUE(GameStateBase::saveState(*state));
    GameStateBase::purge();
    state = GameState::get();
    EXPECT_EQ(state->playerLevel(), GameState::kMaxLevel);
    EXPECT_EQ(state->playerXp(), GameState::getNextThresholdForLevel(GameState::kMaxLevel));
    EXPECT_EQ(state->playerXp(), SaveRange::kMaxXp);
}

TEST_F(SaveFiles, ARichStateRoundTrips) {
    auto state = GameState::get();
    state->stores[0]->buy();
    state->stores[1]->buy();
    auto floor = std::dynamic_pointer_cast<PlaceholderFloor>(state->stores[1]->levelFloors()[2]);
    using Kind = StoreFloor::PlacedObject::Kind;
    std::vector<StoreFloor::PlacedObject> objects;
    for (int i = 0; i < 17; ++i) objects.push_back({Kind::Other, 20000 + i, {}, false, 0});
    objects.push_back({Kind::Container, 20000, 10051, false, 0});
    objects.push_back({Kind::Machine, 31000, {}, true, kStart + 500});
    floor->setObjects(objects);
    floor->unlock();
    state->profile.boutiqueName = "Caf\u00e9 Chic";
    state->setPlayerLevel(14);
    state->setPlayerXp(3400);
    state->setPlayerGems(-3);
    state->reputation.repo = 73;
    state->inventory.storageCapacity = 130;
    state->inventory.availableOrderSlots = 6;
    state->questBook.numFinishedQuests = 11;
    state->addToStorage(20005);
    state->unlocks.unlocked = {3, 4};
    state->unlocks.unlockedMerch = {10051};
    state->unlocks.unlockedItems = {20001, 40002};
    state->questBook.completedQuests = {1, 7};
    state->questBook.activeQuests = {{0, 12}, {1, -1}, {2, 30}, {3, -1}};
    state->questBook.questProgressArray[1].set("7", Value(Array{true, false}));
    state->questBook.areQuestsViewed.set("2", true);
    state->gameCenter.achievementsCounters.set("1", 9);
    state->unlocks.usedFBItems = {20005, 20006};
    state->rewards.collectedRewardItems = {5};
    state->rewards.collectedRewardGroups = {1, 2};
    state->profile.avatarParts->setHatId(16200);
    state->profile.avatarParts->setEyesId(0);
    state->offerPacing.hideGemsBuyDisableAdsLbl = true;
    state->rewards.numOfFreeWheelSpins = 3;
    state->offerPacing.lastLocalSpecialOffer = kStart - 100;
    state->offerPacing.salePopupPeriod = kStart - 50.5;
    state->setNumOfDisplayedSalePopups(2);
    state->crossPromotion.completedCrossPromotions = {8};
    state->crossPromotion.activeCrossPromotionID = 8;
    state->setConnectedWithFB(true);
    state->menuMemory.functionalItemsMenuTab = 5;  // menu memory is not kept
    GameState::setCurrentItemPK(500);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    EXPECT_EQ(UserDefaults::standard().integerForKey("__numItemsIn_Park Store_2"), 19);

    GameStateBase::purge();
    GameState::setCurrentItemPK(0);
    auto loaded = GameState::get();
    EXPECT_EQ(GameState::currentItemPK(), 500);
    EXPECT_EQ(loaded->profile.boutiqueName, std::optional<std::string>("Caf\u00e9 Chic"));
    EXPECT_EQ(loaded->playerLevel(), 14);
    EXPECT_EQ(loaded->playerXp(), 3400);
    EXPECT_EQ(loaded->playerGems(), 0);  // a currency is never negative once loaded
    EXPECT_EQ(loaded->reputation.repo, 73);
    EXPECT_EQ(loaded->inventory.storageCapacity, 130);
    EXPECT_EQ(loaded->inventory.availableOrderSlots, 6);
    EXPECT_EQ(loaded->questBook.numFinishedQuests, 11);
    ASSERT_EQ(loaded->inventory.storage.size(), 1u);
    EXPECT_EQ(loaded->inventory.storage[0]->itemId(), 20005);
    EXPECT_EQ(loaded->unlocks.unlocked, (std::vector<int>{3, 4}));
    EXPECT_EQ(loaded->unlocks.unlockedItems, (std::vector<int>{20001, 40002}));
    EXPECT_EQ(loaded->questBook.completedQuests, (std::vector<int>{1, 7}));
    EXPECT_EQ(loaded->questBook.activeQuests, state->questBook.activeQuests);
    EXPECT_EQ(loaded->questBook.questProgressArray, state->questBook.questProgressArray);
    EXPECT_EQ(loaded->questBook.areQuestsViewed, state->questBook.areQuestsViewed);
    EXPECT_EQ(loaded->gameCenter.achievementsCounters, state->gameCenter.achievementsCounters);
    EXPECT_EQ(loaded->unlocks.usedFBItems, state->unlocks.usedFBItems);
    EXPECT_EQ(loaded->rewards.collectedRewardItems, state->rewards.collectedRewardItems);
    EXPECT_EQ(loaded->rewards.collectedRewardGroups, state->rewards.collectedRewardGroups);
    EXPECT_EQ(*loaded->profile.avatarParts, *state->profile.avatarParts);
    EXPECT_TRUE(loaded->offerPacing.hideGemsBuyDisableAdsLbl);
    EXPECT_FALSE(loaded->offerPacing.hideCoinsBuyDisableAdsLbl);
    EXPECT_EQ(loaded->rewards.numOfFreeWheelSpins, 3);
    EXPECT_EQ(loaded->offerPacing.lastLocalSpecialOffer, state->offerPacing.lastLocalSpecialOffer);
    EXPECT_EQ(loaded->offerPacing.salePopupPeriod, state->offerPacing.salePopupPeriod);
    EXPECT_EQ(loaded->numOfDisplayedSalePopups(), 2);
    EXPECT_EQ(loaded->crossPromotion.completedCrossPromotions, (std::vector<int>{8}));
    EXPECT_EQ(loaded->crossPromotion.activeCrossPromotionID, 8);
    EXPECT_TRUE(loaded->storedConnectedWithFB());
    EXPECT_EQ(loaded->menuMemory.functionalItemsMenuTab, 1);
    EXPECT_EQ(loaded->inventory.orders.size(), 2u);
    EXPECT_EQ(loaded->inventory.orders[0]->timeOfOrder(),
              state->inventory.orders[0]->timeOfOrder());

    ASSERT_TRUE(loaded->stores[1]->isBought());
    const auto& floors = loaded->stores[1]->levelFloors();
    ASSERT_EQ(floors.size(), 4u);
    EXPECT_EQ(floors[2]->placedObjects(), objects);
    EXPECT_TRUE(floors[2]->isUnlocked());
    EXPECT_FALSE(loaded->stores[2]->isBought());
    EXPECT_TRUE(loaded->stores[2]->levelFloors().empty());
    // Recomputed on load: the machine count of unlocked floors.
    EXPECT_EQ(loaded->stores[1]->machinesInStore(), (std::map<int, int>{{31000, 1}}));
}

TEST_F(SaveFiles, CashierSaleBoostIsRecomputedOnLoad) {
    auto state = GameState::get();
    state->stores[0]->buy();
    auto floor = std::dynamic_pointer_cast<PlaceholderFloor>(state->stores[0]->levelFloors()[0]);
    using Kind = StoreFloor::PlacedObject::Kind;
    floor->setObjects({{Kind::Cashier, 30005, {}, false, 0}, {Kind::Cashier, 30006, {}, false, 0}});
    state->saleBoost = 7;
    ASSERT_TRUE(GameStateBase::saveState(*state));
    GameStateBase::purge();
    EXPECT_NEAR(GameState::get()->saleBoost, 0.15f, 1e-6);
}

TEST_F(SaveFiles, DecodingHasNoSideEffects) {
    auto state = GameState::get();
    state->setPlayerLevel(40);
    state->setPlayerMoney(6000000);
    state->setPlayerXp(150000);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(11, 12);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Data archive = readAll(second());
    hooks->achievements.clear();
    hooks->prizeRestarts = 0;
    hooks->moneyChanges.clear();

    auto neighbour = GameStateBase::decodeNeighbourSave(archive);
    ASSERT_TRUE(neighbour);
    advance(10);
    EXPECT_TRUE(hooks->achievements.empty());
    EXPECT_TRUE(hooks->levelsReached().empty());
    EXPECT_TRUE(hooks->challengeNotices().empty());
    EXPECT_EQ(hooks->prizeRestarts, 0);
    EXPECT_EQ(neighbour->playerMoney(), 6000000);

    // The player's own save restarts the running challenge on the HUD, 5 s after loading.
    GameStateBase::purge();
    auto own = GameState::get();
    EXPECT_TRUE(hooks->achievements.empty());
    EXPECT_TRUE(own->prizeMode.isPrizeModeActive);
    advance(4.9);
    EXPECT_EQ(hooks->prizeRestarts, 0);
    advance(0.2);
    EXPECT_EQ(hooks->prizeRestarts, 1);
    EXPECT_TRUE(hooks->challengeNotices().empty()) << "a restart is no new challenge";
}

TEST_F(SaveFiles, AChallengeThatRanOutEndsQuietlyOnLoad) {
    auto state = GameState::get();
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    Clock::advance(3600 - 3);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    hooks->prizeRestarts = 0;
    hooks->moneyChanges.clear();
    GameStateBase::purge();
    auto loaded = GameState::get();
    EXPECT_FALSE(loaded->prizeMode.isPrizeModeActive);
    EXPECT_FALSE(loaded->prizeMode.prizeModeEndDate);
    advance(10);
    EXPECT_EQ(hooks->prizeRestarts, 0);
    EXPECT_TRUE(hooks->challengeNotices().empty());
    EXPECT_TRUE(hooks->prizesWon().empty());
}

TEST_F(SaveFiles, AnOldFormatSaveKeepsOnlyItsActiveQuest) {
    auto state = GameState::get();
    ASSERT_TRUE(GameStateBase::saveState(*state));
    // Quest 133 belongs to group 2 in the catalogue.
    writeAll(second(), editSaveRoot(readAll(second()), [](Dictionary& root) {
                 root.erase("activeQuests");
                 root.erase("questsActivity");
                 root["activeQuest"] = 133;
             }));
    GameStateBase::purge();
    auto loaded = GameState::get();
    EXPECT_TRUE(loaded->gameIsLoaded);
    EXPECT_EQ(loaded->questBook.activeQuests,
              (std::map<int, int>{{0, -1}, {1, -1}, {2, 133}, {3, -1}}));
    EXPECT_EQ(loaded->questBook.questsActivity.size(), 4u);
    EXPECT_EQ(loaded->questBook.questProgressArray.size(), 4u);

    // No active quest, or one the catalogue does not know: every group is free for a new one.
    for (std::optional<int> active : {std::optional<int>(), std::optional<int>(99999)}) {
        ASSERT_TRUE(GameStateBase::saveState(*loaded));
        const auto written =
            UserDefaults::standard().boolForKey("__shouldTrySecondSave") ? second() : first();
        writeAll(written, editSaveRoot(readAll(written), [&](Dictionary& root) {
                     root.erase("activeQuests");
                     root.erase("questsActivity");
                     if (active) root["activeQuest"] = *active;
                 }));
        GameStateBase::purge();
        loaded = GameState::get();
        EXPECT_EQ(loaded->questBook.activeQuests,
                  (std::map<int, int>{{0, -1}, {1, -1}, {2, -1}, {3, -1}}))
            << active.value_or(0);
    }
}

TEST_F(SaveFiles, ThePlatformsAchievementRecordsLoadAndAreKept) {
    auto state = GameState::get();
    state->setPlayerMoney(4321);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    // The achievements list as the platform's archiver writes its own records: objects of
    // a class of its own, with a date and a nested record of yet another class.
    auto tree = PropertyList::parse(readAll(second()));
    ASSERT_TRUE(tree);
    Array& objects = tree->dictionary()["$objects"].array();
    auto add = [&objects](Value v) {
        objects.push_back(std::move(v));
        return Value(Uid{objects.size() - 1});
    };
    const Value recordClass = add(Dictionary{{"$classname", "GKAchievement"},
                                             {"$classes", Array{"GKAchievement", "NSObject"}}});
    const Value innerClass = add(Dictionary{{"$classname", "GKAchievementInternal"},
                                            {"$classes", Array{"GKAchievementInternal"}}});
    const Value dateClass =
        add(Dictionary{{"$classname", "NSDate"}, {"$classes", Array{"NSDate", "NSObject"}}});
    const Value arrayClass =
        add(Dictionary{{"$classname", "NSArray"}, {"$classes", Array{"NSArray", "NSObject"}}});
    const Value inner = add(Dictionary{{"$class", innerClass}, {"percentComplete", 100.0}});
    const Value when = add(Dictionary{{"$class", dateClass}, {"NS.time", 7.5e8}});
    const Value record = add(Dictionary{{"$class", recordClass},
                                        {"identifier", add("FASHION_2")},
                                        {"lastReportedDate", when},
                                        {"internal", inner},
                                        {"showsCompletionBanner", true}});
    const Value list = add(Dictionary{{"$class", arrayClass}, {"NS.objects", Array{record}}});
    const auto root = (*tree)["$top"]["root"].asUid().index;
    objects[root].dictionary()["achievements"] = list;
    writeAll(second(), PropertyList::serialize(*tree, PlistFormat::Binary));

    GameStateBase::purge();
    auto loaded = GameState::get();
    EXPECT_TRUE(loaded->gameIsLoaded);
    EXPECT_EQ(loaded->playerMoney(), 4321);
    ASSERT_EQ(loaded->gameCenter.achievements.size(), 1u);
    const Value& kept = loaded->gameCenter.achievements[0];
    EXPECT_EQ(kept["$classname"].asString(), "GKAchievement");
    EXPECT_EQ(kept["identifier"].asString(), "FASHION_2");
    EXPECT_EQ(kept["internal"]["percentComplete"].asDouble(), 100.0);
    EXPECT_TRUE(kept["lastReportedDate"].isDate());

    // Saved again, the records travel along and the save loads once more.
    ASSERT_TRUE(GameStateBase::saveState(*loaded));
    GameStateBase::purge();
    EXPECT_EQ(GameState::get()->gameCenter.achievements, loaded->gameCenter.achievements);
    EXPECT_EQ(GameState::get()->playerMoney(), 4321);
}

TEST_F(SaveFiles, ShortQuestListsArePadded) {
    auto state = GameState::get();
    state->questBook.activeQuests = {{0, 5}};
    state->questBook.questProgressArray.resize(1);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    GameStateBase::purge();
    auto loaded = GameState::get();
    EXPECT_EQ(loaded->questBook.activeQuests,
              (std::map<int, int>{{0, 5}, {1, -1}, {2, -1}, {3, -1}}));
    EXPECT_EQ(loaded->questBook.questProgressArray.size(), 4u);
}

TEST_F(SaveFiles, ARestoredSaveIsTheNextOneLoaded) {
    auto state = GameState::get();
    saveWithCoins(10);  // second file, flag YES
    ASSERT_TRUE(flag());
    GameState other;
    other.setPlayerMoney(777);
    const Data restored = GameStateBase::archive(other);

    EXPECT_FALSE(GameStateBase::saveRestoreState(Data{'b', 'a', 'd'}));
    EXPECT_FALSE(fs::exists(first()));
    EXPECT_TRUE(flag());

    ASSERT_TRUE(GameStateBase::saveRestoreState(restored));
    EXPECT_FALSE(flag());
    EXPECT_EQ(loadedCoins(), 777);
}

TEST_F(SaveFiles, TheUploadIsTheGzippedArchive) {
    GameState::get()->setPlayerMoney(4242);
    GameState::sendSaveRcvGiftsMsgs();
    ASSERT_EQ(hooks->uploads.size(), 1u);
    auto archive = Compression::gzipInflate(hooks->uploads[0]);
    ASSERT_TRUE(archive);
    auto decoded = GameStateBase::decodeSave(*archive);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->playerMoney(), 4242);
}

class NeighbourSaves : public SaveFiles {
protected:
    // A neighbour with one bought store whose ground floor uses the given tile, wall and item.
    Data neighbourSave(int tile, int wall, int item, std::optional<int> contained = {}) {
        GameState neighbour;
        neighbour.profile.boutiqueName = "Next door";
        neighbour.stores[0]->buy();
        auto floor =
            std::dynamic_pointer_cast<PlaceholderFloor>(neighbour.stores[0]->levelFloors()[0]);
        floor->setMap(2, 2, std::vector<int>(4, tile), std::vector<int>(4, wall));
        using Kind = StoreFloor::PlacedObject::Kind;
        floor->setObjects({{contained ? Kind::Container : Kind::Other, item, contained, false, 0}});
        return GameStateBase::archive(neighbour);
    }
};

TEST_F(NeighbourSaves, OnlyWhatTheCatalogueKnowsIsAccepted) {
    EXPECT_TRUE(GameStateBase::decodeNeighbourSave(neighbourSave(40001, 45020, 20000)));
    EXPECT_TRUE(GameStateBase::decodeNeighbourSave(neighbourSave(40001, 45020, 20000, 10051)));
    EXPECT_FALSE(GameStateBase::decodeNeighbourSave(neighbourSave(49999, 45020, 20000)));
    EXPECT_FALSE(GameStateBase::decodeNeighbourSave(neighbourSave(40001, 1, 20000)));
    EXPECT_FALSE(GameStateBase::decodeNeighbourSave(neighbourSave(40001, 45020, 7)));
    EXPECT_FALSE(GameStateBase::decodeNeighbourSave(neighbourSave(40001, 45020, 20000, 3)));
}

TEST_F(NeighbourSaves, HostileArchivesAreRefusedAndTheOwnStateStays) {
    auto own = GameState::get();
    own->setPlayerMoney(5555);
    GameState::setCurrentItemPK(77);
    const Data good = neighbourSave(40001, 45020, 20000);
    auto edit = [&](const std::function<void(Dictionary&)>& f) { return editSaveRoot(good, f); };
    auto tree = *PropertyList::parse(good);
    const Value storesRef =
        tree["$objects"][static_cast<std::size_t>(tree["$top"]["root"].asUid().index)]["stores"];

    const std::vector<std::pair<std::string, Data>> cases = {
        {"empty", {}},
        {"truncated", Data(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"not an archive",
         PropertyList::serialize(Value(Dictionary{{"a", 1}}), PlistFormat::Binary)},
        {"root of another class", KeyedArchiver::archivedDataWithRootObject(StorageItem(20000))},
        {"stores missing", edit([](Dictionary& r) { r.erase("stores"); })},
        {"stores not objects", edit([](Dictionary& r) { r["stores"] = Value("four"); })},
        {"ids not numbers", edit([](Dictionary& r) { r["unlockedItems"] = r["boutiqueName"]; })},
        {"avatar of another class", edit([&](Dictionary& r) { r["avatarParts"] = storesRef; })},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(GameStateBase::decodeNeighbourSave(bytes)) << what;
    }
    // A number out of range damages no structure: it comes into range, and the store opens.
    LogCapture log;
    auto rich = GameStateBase::decodeNeighbourSave(
        edit([](Dictionary& r) { r["playerMoney"] = 1LL << 40; }));
    ASSERT_TRUE(rich) << log.stop();
    EXPECT_EQ(rich->playerMoney(), SaveRange::kMaxCurrency);
    EXPECT_EQ(GameState::get(), own);
    EXPECT_EQ(own->playerMoney(), 5555);
    EXPECT_EQ(GameState::currentItemPK(), 77);
}

TEST_F(NeighbourSaves, FloorsOfImpossibleSizeAreRefused) {
    GameState neighbour;
    neighbour.stores[0]->buy();
    auto floor = std::dynamic_pointer_cast<PlaceholderFloor>(neighbour.stores[0]->levelFloors()[0]);
    floor->setMap(4, 4, std::vector<int>(3, 40001), std::vector<int>(8, 45020));  // 3 of 16 tiles
    EXPECT_FALSE(GameStateBase::decodeNeighbourSave(GameStateBase::archive(neighbour)));
    floor->setMap(100000, 1, {}, {});
    EXPECT_FALSE(GameStateBase::decodeNeighbourSave(GameStateBase::archive(neighbour)));
}

}  // namespace
}  // namespace boutique::test

namespace boutique::test {
namespace {

// Every number of the player's own save comes into its range on load, whatever the save
// holds, and a sale on top of the largest balance cannot overflow.
TEST_F(SaveFiles, HostileValuesAreBroughtIntoRangeOnLoadAndASaleCannotOverflow) {
    struct Case {
        const char* key;
        Value stored;
        std::function<int(const GameState&)> read;
        int expected;
    };
    const auto money = [](const GameState& s) { return s.playerMoney(); };
    const auto gems = [](const GameState& s) { return s.playerGems(); };
    const auto level = [](const GameState& s) { return s.playerLevel(); };
    const auto xp = [](const GameState& s) { return s.playerXp(); };
    const std::vector<Case> cases = {
        {"playerMoney", 2147483647, money, SaveRange::kMaxCurrency},
        {"playerMoney", -5, money, 0},
        {"playerGems", 2147483647, gems, SaveRange::kMaxCurrency},
        {"playerGems", -7, gems, 0},
        {"playerLevel", 0, level, 1},
        {"playerLevel", 5000, level, GameState::kMaxLevel},
        {"playerLevel", -3, level, 1},
        {"playerXp", -100, xp, 0},
        {"reputation", -1, [](const GameState& s) { return s.reputation.repo; }, 0},
        // Every game has the same room in its storage, and nothing takes from it.
        {"storageCapacity", -40, [](const GameState& s) { return s.inventory.storageCapacity; },
         Inventory::kStorageCapacity},
        {"storageCapacity", 2147483647,
         [](const GameState& s) { return s.inventory.storageCapacity; },
         GameState::kMaxStorageItems},
        {"availableSlots", 2147483647,
         [](const GameState& s) { return s.inventory.availableOrderSlots; }, SaveRange::kMaxCount},
        {"numOfFreeWheelSpins", -2,
         [](const GameState& s) { return s.rewards.numOfFreeWheelSpins; }, 0},
        // One show is judged at a time: no save owes the quests more than its step.
        {"showQuestStepsOwed", 2147483647,
         [](const GameState& s) { return s.rewards.showQuestStepsOwed; },
         Rewards::kMaxShowQuestStepsOwed},
        {"showQuestStepsOwed", -3, [](const GameState& s) { return s.rewards.showQuestStepsOwed; },
         0},
    };
    auto state = GameState::get();
    state->setPlayerLevel(12);
    saveWithCoins(4321);
    const Data saved = readAll(second());
    // A save from before the digest: loaded as it stands, so only the ranges stand between
    // its values and the game.
    UserDefaults::standard().removeObjectForKey("resourceVersion");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored.asInt()));
        writeAll(second(), editSaveRoot(saved, [&](Dictionary& root) { root[c.key] = c.stored; }));
        GameStateBase::purge();
        LogCapture log;
        state = GameState::get();
        ASSERT_TRUE(state->gameIsLoaded);
        EXPECT_EQ(c.read(*state), c.expected);
        // One line says which value moved, from what to what.
        EXPECT_EQ(log.stop(), "Save values brought into range: " + std::string(c.key) + " " +
                                  std::to_string(c.stored.asInt()) + " -> " +
                                  std::to_string(c.expected) + "\n");
    }
    // Several at once share the line; values already in range say nothing.
    writeAll(second(), editSaveRoot(saved, [](Dictionary& root) {
                 root["playerGems"] = -7;
                 root["reputation"] = -1;
             }));
    GameStateBase::purge();
    LogCapture several;
    GameState::get();
    EXPECT_EQ(several.stop(),
              "Save values brought into range: reputation -1 -> 0, playerGems -7 -> 0\n");
    writeAll(second(), saved);
    GameStateBase::purge();
    LogCapture none;
    GameState::get();
    EXPECT_EQ(none.stop(), "");

    // The richest save possible, then a sale and a reward: the balance stays at the cap.
    writeAll(second(),
             editSaveRoot(saved, [](Dictionary& root) { root["playerMoney"] = 2147483647; }));
    GameStateBase::purge();
    state = GameState::get();
    state->buy(state->salePayment(
        MerchandiseObject(Value(Dictionary{{"id", 1}, {"itemSalePrice", 900}}))));
    EXPECT_EQ(state->playerMoney(), SaveRange::kMaxCurrency);
    state->rewardGems(std::numeric_limits<int>::max());
    state->rewardGems(std::numeric_limits<int>::max());
    EXPECT_EQ(state->playerGems(), SaveRange::kMaxCurrency);
    state->rewardCoins(std::numeric_limits<int>::min());
    EXPECT_EQ(state->playerMoney(), 0);
}

// A save damaged in one number keeps the player's store: the field comes into its range, or
// to its default when it holds no number, in one log line, and the save is neither refused nor
// set aside. Fractions are cut as the platform reads them, without a word. What a show can owe
// is one show's best award, 1000 coins and 10 experience.
TEST_F(SaveFiles, ADamagedNumberIsBroughtIntoRangeAndTheStoreIsKept) {
    const Value text = "lots";
    struct Case {
        Value stored;  // null: the save's own boutique name, a text in the archive's table
        int expected;
        const char* said;  // what the log line says was stored; null: no line
    };
    const auto spins = [](const GameState& s) { return s.rewards.numOfFreeWheelSpins; };
    const auto coins = [](const GameState& s) { return s.rewards.showAwardCoinsOwed; };
    const auto xp = [](const GameState& s) { return s.rewards.showAwardXpOwed; };
    // What a player of level 7 can be owed: the wheels of the levels reached and the
    // calendar's.
    const int mostSpins = GameState::maxWheelSpinsOwed(7);
    const struct {
        const char* key;
        std::function<int(const GameState&)> read;
        std::vector<Case> cases;
    } fields[] = {
        {"numOfFreeWheelSpins",
         spins,
         {{text, 0, "\"lots\""},
          {Value(), 0, "\"Chez Anna\""},
          {std::int64_t{2147483648}, mostSpins, "2147483648"},
          {1e12, mostSpins, "1000000000000"},
          {std::nan(""), 0, "NaN"},
          {HUGE_VAL, mostSpins, "infinity"},
          {-HUGE_VAL, 0, "-infinity"},
          {2147483647, mostSpins, "2147483647"},
          {-5, 0, "-5"},
          {1.5, 1, nullptr}}},
        {"showAwardCoinsOwed",
         coins,
         {{text, 0, "\"lots\""},
          {std::nan(""), 0, "NaN"},
          {1000000, ShowAward::kMostCoins, "1000000"},
          {2.5, 2, nullptr}}},
        {"showAwardXpOwed", xp, {{2147483647, ShowAward::kMostXp, "2147483647"}}},
    };
    EXPECT_EQ(ShowAward::kMostCoins, 1000);
    EXPECT_EQ(ShowAward::kMostXp, 10);

    auto state = GameState::get();
    state->setPlayerLevel(7);
    state->profile.boutiqueName = "Chez Anna";
    state->stores[0]->buy();
    state->addToStorage(20005);
    saveWithCoins(4321);
    const Data saved = readAll(second());
    for (const auto& field : fields) {
        for (const Case& c : field.cases) {
            SCOPED_TRACE(std::string(field.key) + " = " +
                         (c.stored.isNull() ? "the boutique name" : c.stored.describe()));
            writeAll(second(), editSaveRoot(saved, [&](Dictionary& root) {
                         root[field.key] = c.stored.isNull() ? root["boutiqueName"] : c.stored;
                     }));
            GameStateBase::purge();
            LogCapture log;
            state = GameState::get();
            const std::string lines = log.stop();
            ASSERT_TRUE(state->gameIsLoaded) << lines;
            EXPECT_EQ(field.read(*state), c.expected);
            // The rest of the store is the player's as she saved it.
            EXPECT_EQ(state->playerMoney(), 4321);
            EXPECT_EQ(state->playerLevel(), 7);
            EXPECT_EQ(state->profile.boutiqueName, std::optional<std::string>("Chez Anna"));
            EXPECT_TRUE(state->stores[0]->isBought());
            EXPECT_EQ(state->inventory.storage.size(), 1u);
            EXPECT_FALSE(fs::exists(fs::path(second()) += ".rejected"));
            EXPECT_EQ(lines, c.said ? "Save values brought into range: " + std::string(field.key) +
                                          " " + c.said + " -> " + std::to_string(c.expected) + "\n"
                                    : std::string());
        }
    }

    // A show's award owed in a run is held to one show's best as well.
    state->oweShowAward(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    EXPECT_EQ(state->rewards.showAwardCoinsOwed, ShowAward::kMostCoins);
    EXPECT_EQ(state->rewards.showAwardXpOwed, ShowAward::kMostXp);
}

// A save too large to read is still copied aside before anything may write over it, and a
// slot that cannot be written (a folder in its place) sends every save to the other slot.
TEST_F(SaveFiles, AnOversizedSaveIsKeptAsideAndABlockedSlotFallsBackToTheOther) {
    GameState::get();
    saveWithCoins(800);  // second file
    {
        std::ofstream out(first(), std::ios::binary);
        out.seekp(static_cast<std::streamoff>(PlistTree::kMaxInputBytes) + 10);
        out.put('x');
    }
    const auto size = fs::file_size(first());
    EXPECT_EQ(loadedCoins(), 800);
    const fs::path aside = fs::path(first()) += ".rejected";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(fs::file_size(aside), size);
    GameStateBase::purge();
    GameState::get();  // the same file again: no second copy
    EXPECT_FALSE(fs::exists(fs::path(first()) += ".rejected.1"));

    // The first slot blocked by a folder that holds a file.
    fs::remove(first());
    fs::create_directories(first() / "blocker");
    LogCapture log;
    for (int coins : {900, 950}) {
        auto state = GameState::get();
        state->setPlayerMoney(coins);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadedCoins(), coins);
    }
    const std::string lines = log.stop();
    EXPECT_NE(lines.find("Saving savefile.sav failed; trying the other save file"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("Saved to savefile1.sav instead"), std::string::npos) << lines;
    EXPECT_TRUE(fs::is_directory(first()));
}

}  // namespace
}  // namespace boutique::test
