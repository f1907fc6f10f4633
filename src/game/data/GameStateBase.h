#pragma once
// Owns the live player state and its two save files, written in turn so that a save cut
// off half-way leaves the previous one loadable.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Archivable.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Value.h"

namespace boutique {

class GameState;

class GameStateBase : public Archivable {
public:
    static constexpr const char* kFirstSaveFile = "savefile.sav";
    static constexpr const char* kSecondSaveFile = "savefile1.sav";
    static constexpr const char* kShouldTrySecondSaveKey = "__shouldTrySecondSave";
    static constexpr const char* kGameLoadTryNumKey = "__gameLoadTryNum";
    static constexpr const char* kResourceVersionKey = "resourceVersion";
    // What a save about to be written carries into the user defaults once it is on disk: its
    // stamp ("stamp") and the held-back values ("values"; "removed" lists the keys to remove).
    static constexpr const char* kWrittenWithSaveKey = "__writtenWithSave";
    // Posted after each save written, once the user defaults record it.
    // Posted once a save is on the disk; its user info's "path" names the file written.
    static constexpr const char* kSavedNotification = "gameStateSaved";

    // The live state, loading it first when there is none.
    static std::shared_ptr<GameState> get();
    // Loads the newest usable save: each file is decoded and judged by what it holds (a
    // matching digest, then its own timestamp as written, then its write time, then the
    // "__shouldTrySecondSave" flag), so neither a kill between a save and the defaults write,
    // nor damaged defaults, nor a clock set back since the saves make an older save win. A save
    // that cannot be used is kept aside before anything may overwrite it, and the next save goes to
    // the other file. The values a save wrote into the user defaults (setDefaultWithSave) count
    // when that save is the one loaded, and are dropped when it is not; values still held back from
    // an earlier state go back to what the file holds.
    static void loadState();
    // A new game as the live state will hold it; a second one while a live state exists
    // is a fatal assertion. Decoded states (a neighbour's save) do not pass through here.
    static std::shared_ptr<GameState> alloc();
    // Sets a user-defaults value that tells of the player state (a count of what it holds, a
    // reward paid into it): readers see it at once, the file takes it only with the next save
    // of the state, and never when the game ends before one. The defaults first note the
    // values with the stamp of that save, the save is written, and the values then replace
    // the note in one write; a game ended in between finds the note at its next start.
    static void setDefaultWithSave(Value value, std::string_view key);
    // Writes the state into the file written less recently, or into the other file when that
    // one cannot be written (logged); NO when neither could be written, in which case the
    // save loaded last stays the one to load. A save that could not be kept aside is never
    // written over. Each save is stamped later than every
    // save before it (the state's lastSaveTimestamp moves on a second when the clock has not,
    // or went back), so the saves themselves always tell which is newest. `archived`, when
    // given, receives the archive bytes meant for the files (empty when none could be made),
    // so that a caller that needs them again does not encode the state a second time.
    static bool saveState(GameState& state, Data* archived = nullptr);
    // Writes a restored save (archive bytes) as the first file and makes it the one to load;
    // a second file that would still win is kept aside as "savefile1.sav.replaced".
    static bool saveRestoreState(const Data& archive);
    static bool saveExists();
    // The stamp of the save loadState would load now, judged the same way, as a time
    // (GameState::stampAsTime: one far past the clock reads as now); none when no save would
    // be loaded (missing, refused or damaged). Reads and decodes, changes nothing.
    static std::optional<std::int64_t> stampOfSaveToLoad();
    static void purge();
    static void switchSingleton(std::shared_ptr<GameState> state);
    static bool getDidFinishLoadState();
    static std::filesystem::path makeSavePathFirst();
    static std::filesystem::path makeSavePathSecond();

    // Decodes a save: the player's own (allowed classes of a save) or a neighbour's. Null when
    // the archive is refused. Decoding sets fields only; the caller runs the fix-ups.
    static std::shared_ptr<GameState> decodeSave(const Data& archive, std::string* error = nullptr);
    // A neighbour's save: refused (null) when damaged, hostile or naming what the catalogue
    // does not know; the player's own state is untouched either way.
    static std::shared_ptr<GameState> decodeNeighbourSave(const Data& archive);
    // The classes a save may name.
    static KeyedUnarchiver::AllowedClasses allowedClasses();
    // Whether a save file on disk names content the catalogue does not know (a placed item, the
    // merchandise on a container, a stored item), which loading it would leave out: while a
    // content repair is pending, the title waits for that content rather than let the player
    // into a game without it. Reads only those ids from the files' records; changes nothing.
    static bool saveAwaitsContent();
    // A new game stands in for saves that were there but could not be read: no save is
    // written over them until the player chooses to start over (startOverRefusedSaves).
    static bool holdsRefusedSaves();
    static void startOverRefusedSaves();
    // The archive bytes of a state (empty when it cannot be archived).
    static Data archive(const GameState& state);

    void encodeWithCoder(KeyedArchiver& coder) const override { (void)coder; }
    void initWithCoder(KeyedUnarchiver& coder) override { (void)coder; }

    // Test seam: a write that stops after this many bytes and reports failure, as a crash or
    // full disk would (negative: writes go through). SaveFileTest needs it.
    static void setWriteLimitForTesting(long long bytes);
    // Test seam: called once a save file is whole on disk, before the user defaults record it
    // (where a kill used to cost the newest save). SaveKillTest and PurchasesTest kill there.
    static void setSaveFileWrittenHookForTesting(std::function<void()> hook);

private:
    friend struct GameStateBaseTestPeer;
    // How many times a state was archived, for the tests that count the encodes of a save.
    static inline long long archivesMade_ = 0;

    struct Candidate {
        std::filesystem::path path;
        bool second = false;
        bool exists = false;
        std::shared_ptr<GameState> state;
        bool digestMatches = false;
        std::filesystem::file_time_type written{};
    };
    // Decodes both save files into `files` and answers the one to load (null when neither
    // decodes).
    static Candidate* chooseSave(Candidate (&files)[2], bool secondPreferred);
    // Says so when a stamp could not order the two saves, and when the chosen save's stamp
    // lies far past the clock.
    static void logHowSaveWasChosen(const Candidate (&files)[2], const Candidate& chosen);
    static std::shared_ptr<GameState> loadFile(const std::filesystem::path& path);
    // Copies a save the game could not use beside it ("<name>.rejected", then
    // "<name>.rejected.1" ...) unless a copy with the same bytes is already there; copies a
    // save of any size (one refused as too large to read included).
    static bool keepAside(const std::filesystem::path& path, const char* suffix);
    static bool writeFile(const std::filesystem::path& path, const Data& bytes);
    // Notes the held-back user defaults with the stamp of the save about to be written;
    // answers whether any were held.
    static bool noteHeldValues(std::int64_t stamp);
    // At loading: values held back are given up, and the note of a save cut off before the
    // defaults took its values is applied when the save loaded is that one, else dropped.
    static void settleNoteOfLastSave(const std::optional<std::int64_t>& loadedStamp);
};

}  // namespace boutique
