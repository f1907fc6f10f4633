#pragma once
// The player's small persistent values (account, counters, time stamps, offer state)
// under fixed keys, kept as a property-list file in the data folder.
//
// Getters answer the game's defaults for an absent key (0, NO, "", empty): first the
// stored value, then a registered default. Changes are written by synchronize, and
// also on their own shortly after a change through the main run loop, as the
// platform's store does. Every call is thread-safe.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/RunLoop.h"
#include "foundation/Value.h"

namespace boutique {

class UserDefaults {
public:
    // The store in Paths::userDefaultsFile(), loaded on first use.
    static UserDefaults& standard();
    // Drops the standard store without writing it (between tests); the next
    // standard() reads the file again.
    static void resetStandard();
    // While writes are held, no store writes its file: what changes stays in memory, and a write
    // asked for answers as done. A start holds them until it has read the player's saved game,
    // so that a start stopped before then leaves the file as it was. The release writes the
    // standard store when it changed meanwhile.
    static void holdWrites();
    static void releaseWrites();

    // A store kept in `file`. A missing file is an empty store; a file that cannot be
    // read is refused with a log line and the store starts empty, the file kept aside whole as
    // "<file>.rejected" (numbered when there is one already). When it cannot be moved, this
    // store never writes over it.
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    Value objectForKey(std::string_view key) const;  // null when absent
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    std::string stringForKey(std::string_view key) const;
    Data dataForKey(std::string_view key) const;
    Date dateForKey(std::string_view key) const;
    Array arrayForKey(std::string_view key) const;
    Dictionary dictionaryForKey(std::string_view key) const;

    // Setting a null value removes the key.
    void setObjectForKey(Value value, std::string_view key);
    void setBoolForKey(bool value, std::string_view key);
    void setIntegerForKey(std::int64_t value, std::string_view key);
    void setDoubleForKey(double value, std::string_view key);
    void setFloatForKey(float value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Fallbacks answered for keys that hold nothing; never written to the file.
    void registerDefaults(const Dictionary& defaults);

    // The stored values merged over the registered defaults.
    Dictionary dictionaryRepresentation() const;

    // Writes the stored values atomically; YES when the file now holds them. Values the reader
    // would refuse (past its size or node budget) are not written: the file keeps what it held.
    bool synchronize();

    // Values that describe something written elsewhere (the player's save) and must reach the
    // file only together with it. Once a key is held back, readers see its changes at once,
    // while every write keeps the key as the file held it when the hold began (absent if it
    // was); holding a held key again changes nothing.
    void holdBack(std::string_view key);
    // The held keys with their values now (null for one removed since).
    Dictionary heldBackChanges() const;
    // The holds end: the next write takes the values as they are.
    void releaseHeldBack();
    // The holds end the other way: the held keys take back the values the file holds.
    void revertHeldBack();

    const std::filesystem::path& file() const { return file_; }

private:
    void markChangedLocked();
    bool writeLocked();

    const std::filesystem::path file_;
    // The platform's store promises that any thread may use it, so this one keeps the promise:
    // a worker may read or set a value while the main thread does. The game's own workers
    // leave the defaults to the main thread; the store's thread test holds it to the promise.
    mutable std::mutex mutex_;
    Dictionary values_;
    Dictionary registered_;
    // The held-back keys with what the file keeps for them (null: absent).
    Dictionary held_;
    bool dirty_ = false;
    // The file could not be read nor kept aside: it stays as it is.
    bool keepFile_ = false;
    bool autosave_ = false;
    RunLoop::TaskId autosaveCall_ = 0;
    // Lets a pending autosave find out that its store is gone.
    std::shared_ptr<UserDefaults*> self_;
};

}  // namespace boutique
