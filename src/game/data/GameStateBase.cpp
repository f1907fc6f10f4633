#include "game/data/GameStateBase.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <vector>

#include "foundation/InputBudget.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PlistTree.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/AppStatus.h"

namespace boutique {

namespace {

std::shared_ptr<GameState> singleton;
bool didFinishLoad = false;
std::filesystem::path pathInUse;
long long writeLimit = -1;
std::function<void()> saveFileWrittenHook;
// The earliest timestamp the next save may carry: past every save loaded or written.
std::int64_t nextSaveTimestamp = 0;
// Save files that could not be kept aside: no save of this session writes over them.
std::set<std::filesystem::path> keptFromWriting;
// Saves were there and none could be read: the new game writes nothing over them until the
// player chooses to start over.
bool refusedSavesHeld = false;

}  // namespace

std::shared_ptr<GameState> GameStateBase::get() {
    if (!singleton) loadState();
    return singleton;
}

bool GameStateBase::getDidFinishLoadState() {
    return didFinishLoad;
}

void GameStateBase::purge() {
    singleton.reset();
    didFinishLoad = false;
    nextSaveTimestamp = 0;  // the next load finds it again
    keptFromWriting.clear();
    refusedSavesHeld = false;
}

void GameStateBase::switchSingleton(std::shared_ptr<GameState> state) {
    singleton = std::move(state);
    didFinishLoad = true;
}

std::filesystem::path GameStateBase::makeSavePathFirst() {
    return pathInUse = Paths::documentPath(kFirstSaveFile);
}

std::filesystem::path GameStateBase::makeSavePathSecond() {
    return pathInUse = Paths::documentPath(kSecondSaveFile);
}

bool GameStateBase::saveExists() {
    std::error_code ec;
    return std::filesystem::exists(Paths::documentPath(kFirstSaveFile), ec) ||
           std::filesystem::exists(Paths::documentPath(kSecondSaveFile), ec);
}

namespace {

KeyedUnarchiver::AllowedClasses saveClasses(bool neighbour) {
    KeyedUnarchiver::AllowedClasses classes;
    classes.limitTexts(InputBudget::kMaxSaveTextCharacters);
    classes.add<GameState>("GameState");
    classes.add<StoreObject>("StoreObject");
    classes.add<OrderedItem>("OrderedItem");
    classes.add<StorageItem>("StorageItem");
    classes.add("AvatarPartsObject", [] { return AvatarPartsObject::empty(); });
    if (neighbour) {
        StoreFloorFactory::get().addNeighborArchiveClasses(classes);
    } else {
        StoreFloorFactory::get().addArchiveClasses(classes);
    }
    return classes;
}

std::shared_ptr<GameState> stateOf(std::shared_ptr<Archivable> root, std::string* error) {
    auto state = std::dynamic_pointer_cast<GameState>(root);
    if (root && !state) {
        if (error) *error = "the archive's root is not a game state";
        log("Refused save: the archive's root is not a game state");
    }
    return state;
}

}  // namespace

KeyedUnarchiver::AllowedClasses GameStateBase::allowedClasses() {
    return saveClasses(false);
}

Data GameStateBase::archive(const GameState& state) {
    ++archivesMade_;
    return KeyedArchiver::archivedDataWithRootObject(state);
}

std::shared_ptr<GameState> GameStateBase::decodeSave(const Data& archive, std::string* error) {
    return stateOf(KeyedUnarchiver::unarchiveObjectWithData(archive, allowedClasses(), error),
                   error);
}

std::shared_ptr<GameState> GameStateBase::decodeNeighbourSave(const Data& archive) {
    // Decoded with floors that know whose they are before their objects are placed on them.
    auto state =
        stateOf(KeyedUnarchiver::unarchiveObjectWithData(archive, saveClasses(true)), nullptr);
    if (!state) return nullptr;
    state->didLoad(false);
    if (!state->gameIsLoaded) return nullptr;
    return state;
}

std::shared_ptr<GameState> GameStateBase::loadFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::string error;
    auto root = KeyedUnarchiver::unarchiveObjectWithFile(path, allowedClasses(), &error);
    auto state = std::dynamic_pointer_cast<GameState>(root);
    if (!state) {
        log("Could not load " + path.filename().string() + ": " +
            (root ? "the archive's root is not a game state" : error));
    }
    return state;
}

namespace {

// An id as a save's record holds it; none for anything but a whole number an id can be, which
// the load reads as no id the catalogue knows.
int savedId(const Value& record, const char* key) {
    const Value& id = record[key];
    return id.isInteger() && id.asInt() > 0 && id.asInt() <= INT32_MAX ? int(id.asInt()) : 0;
}

// Whether a save file names content the catalogue does not know: a placed item (a record with
// an item's key), a batch of merchandise on a container, an item in the storage. Read from
// the archive's records as they stand, the way the load reads those ids, without making the
// floors and their items; a file that cannot be read names nothing.
bool namesUnknownContent(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    const std::optional<Value> archive = PropertyList::readFile(path);
    if (!archive || !archive->isDictionary() || !(*archive)["$objects"].isArray()) return false;
    const Array& records = (*archive)["$objects"].asArray();
    const auto classOf = [&records](const Value& record) {
        const Value& uid = record["$class"];
        if (!uid.isUid() || uid.asUid().index >= records.size()) return std::string();
        const Value& name = records[uid.asUid().index]["$classname"];
        return name.isString() ? name.asString() : std::string();
    };
    const GameProfile& catalogue = GameProfile::get();
    for (const Value& record : records) {
        if (!record.isDictionary()) continue;
        if (record.contains("itemPK")) {
            if (!catalogue.getItemWithId(savedId(record, "objectId"))) return true;
            continue;
        }
        const std::string kind = classOf(record);
        if (kind == "StorageItem" && !catalogue.getItemWithId(savedId(record, "storageItemId")))
            return true;
        if (kind == "Merchandise" && !catalogue.getMerchandiseWithId(savedId(record, "objectId")))
            return true;
    }
    return false;
}

}  // namespace

bool GameStateBase::saveAwaitsContent() {
    for (const char* name : {kFirstSaveFile, kSecondSaveFile}) {
        if (namesUnknownContent(Paths::documentPath(name))) return true;
    }
    return false;
}

bool GameStateBase::holdsRefusedSaves() {
    return refusedSavesHeld;
}

void GameStateBase::startOverRefusedSaves() {
    if (!refusedSavesHeld) return;
    refusedSavesHeld = false;
    log("The player starts a new game over the saved game that could not be read; it stays "
        "kept aside");
}

std::shared_ptr<GameState> GameStateBase::alloc() {
    if (singleton) fatalAssertion("There can only be one GameState");
    return std::make_shared<GameState>();
}

namespace {

// Whether two files hold the same bytes, read a piece at a time (a save refused for its size
// is too large to read whole).
bool sameContent(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec, ec2;
    const auto sizeA = std::filesystem::file_size(a, ec),
               sizeB = std::filesystem::file_size(b, ec2);
    if (ec || ec2 || sizeA != sizeB) return false;
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    std::vector<char> bufA(1 << 16), bufB(1 << 16);
    while (inA && inB) {
        inA.read(bufA.data(), std::streamsize(bufA.size()));
        inB.read(bufB.data(), std::streamsize(bufB.size()));
        if (inA.gcount() != inB.gcount() ||
            !std::equal(bufA.begin(), bufA.begin() + inA.gcount(), bufB.begin()))
            return false;
    }
    return inA.eof() && inB.eof();
}

// Copies a file beside itself whatever its size: into a temporary name, then renamed, so a
// copy cut off half-way never passes for a whole one.
bool copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto temp = to;
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(temp, to, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        log("Could not copy " + from.filename().string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace

bool GameStateBase::keepAside(const std::filesystem::path& path, const char* suffix) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    for (int n = 0; n < 1000; ++n) {
        auto copy = path;
        copy += suffix;
        if (n > 0) copy += "." + std::to_string(n);
        if (!std::filesystem::exists(copy, ec)) {
            if (!copyWhole(path, copy)) return false;
            log("Kept " + path.filename().string() + " aside as " + copy.filename().string());
            return true;
        }
        if (sameContent(path, copy)) return true;  // already aside
    }
    log("Could not keep " + path.filename().string() + " aside: too many copies");
    return false;
}

GameStateBase::Candidate* GameStateBase::chooseSave(Candidate (&files)[2], bool secondPreferred) {
    files[0].path = Paths::documentPath(kFirstSaveFile);
    files[1].path = Paths::documentPath(kSecondSaveFile);
    files[1].second = true;
    for (Candidate& c : files) {
        std::error_code ec;
        c.exists = std::filesystem::exists(c.path, ec);
        if (!c.exists) continue;
        c.written = std::filesystem::last_write_time(c.path, ec);
        // A file that cannot be read or decoded, whatever the reason, yields nothing, and the
        // other file is tried: a damaged save never stops the game from starting.
        c.state = loadFile(c.path);
        c.digestMatches = c.state && c.state->decodedDigestMatches();
    }
    // The better of the two saves: one that decodes beats one that does not, a matching
    // digest beats a mismatch, then the newer by the saves' own stamps as they were written
    // (whatever the clock reads now: both may lie ahead of a clock set back), and by the time
    // the file was written when the stamps are equal or one of them orders nothing; the flag
    // decides only between saves that are otherwise equal.
    auto rank = [](const Candidate& c) { return c.state ? (c.digestMatches ? 2 : 1) : 0; };
    auto stamped = [](const Candidate& c) { return c.state->hasUsableStamp(); };
    auto better = [&](const Candidate& a, const Candidate& b) {
        if (rank(a) != rank(b)) return rank(a) > rank(b);
        if (stamped(a) && stamped(b) && a.state->lastSaveTimestamp != b.state->lastSaveTimestamp)
            return a.state->lastSaveTimestamp > b.state->lastSaveTimestamp;
        if (a.written != b.written) return a.written > b.written;
        return a.second == secondPreferred;
    };
    Candidate* chosen = nullptr;
    for (Candidate& c : files) {
        if (c.state && (!chosen || better(c, *chosen))) chosen = &c;
    }
    return chosen;
}

void GameStateBase::logHowSaveWasChosen(const Candidate (&files)[2], const Candidate& chosen) {
    const Candidate& other = &chosen == &files[0] ? files[1] : files[0];
    const auto name = [](const Candidate& c) { return c.path.filename().string(); };
    if (other.state && (!chosen.state->hasUsableStamp() || !other.state->hasUsableStamp())) {
        const Candidate& unstamped = chosen.state->hasUsableStamp() ? other : chosen;
        log("Loading: " + name(unstamped) +
            " holds no stamp that orders it (none, or no second of a date), so the two saves go "
            "by when their files were written, and " +
            name(chosen) + " is taken as the newer");
    }
    const std::int64_t stamp = chosen.state->lastSaveTimestamp;
    if (chosen.state->stampAsTime() != stamp) {
        log("Loading " + name(chosen) + ": its stamp " + std::to_string(stamp) +
            " lies more than a day past the clock, which was set back since or runs behind the "
            "one that saved it; it is read as now for what it times, and the next save is "
            "stamped after it");
    }
}

std::optional<std::int64_t> GameStateBase::stampOfSaveToLoad() {
    Candidate files[2];
    const Candidate* chosen =
        chooseSave(files, UserDefaults::standard().boolForKey(kShouldTrySecondSaveKey));
    if (!chosen) return std::nullopt;
    return chosen->state->stampAsTime();
}

void GameStateBase::loadState() {
    if (AppStatus::current().backupResolving) return;
    singleton.reset();
    refusedSavesHeld = false;

    auto& defaults = UserDefaults::standard();
    const auto tries = defaults.integerForKey(kGameLoadTryNumKey);
    defaults.setIntegerForKey(tries + 1, kGameLoadTryNumKey);
    defaults.synchronize();

    const bool secondPreferred = defaults.boolForKey(kShouldTrySecondSaveKey);
    Candidate files[2];
    for (const char* name : {kFirstSaveFile, kSecondSaveFile})
        PropertyList::removeStaleTemporaries(Paths::documentPath(name));
    Candidate* chosen = chooseSave(files, secondPreferred);
    if (chosen) logHowSaveWasChosen(files, *chosen);
    nextSaveTimestamp = 0;
    for (Candidate& c : files) {
        if (!c.state) continue;
        nextSaveTimestamp =
            std::max(nextSaveTimestamp, std::int64_t{c.state->lastSaveTimestamp} + 1);
    }
    // Whatever is not used as it stands may be overwritten from now on: keep it first.
    keptFromWriting.clear();
    for (Candidate& c : files) {
        if (c.exists && !c.digestMatches && !keepAside(c.path, ".rejected")) {
            log("Saves will not be written over " + c.path.filename().string() +
                ", which could not be kept aside");
            keptFromWriting.insert(c.path);
        }
    }

    settleNoteOfLastSave(chosen ? std::optional<std::int64_t>(chosen->state->lastSaveTimestamp)
                                : std::nullopt);
    std::shared_ptr<GameState> state;
    if (chosen) {
        state = chosen->state;
        pathInUse = chosen->path;
        state->didLoad(true);
        // The file loaded counts as the one written last, so the next save goes to the other.
        defaults.setBoolForKey(chosen->second, kShouldTrySecondSaveKey);
    } else {
        // A first start is no error; saves that were there but refused have said why.
        const bool refused = files[0].exists || files[1].exists;
        log(refused ? "No saved game could be read: a new game starts, and is saved over it "
                      "only once the player chooses to start over"
                    : "No saved game yet: a new game starts");
        refusedSavesHeld = refused;
        state = alloc();
    }
    singleton = std::move(state);
    didFinishLoad = true;
    defaults.setIntegerForKey(0, kGameLoadTryNumKey);
    defaults.synchronize();
}

void GameStateBase::setWriteLimitForTesting(long long bytes) {
    writeLimit = bytes;
}

void GameStateBase::setSaveFileWrittenHookForTesting(std::function<void()> hook) {
    saveFileWrittenHook = std::move(hook);
}

bool GameStateBase::writeFile(const std::filesystem::path& path, const Data& bytes) {
    if (writeLimit >= 0) {
        // What a write cut off by a crash leaves: part of the temporary file, never renamed.
        auto temp = path;
        temp += ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const auto n =
                std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(writeLimit));
            [[maybe_unused]] auto written = ::write(fd, bytes.data(), n);
            ::close(fd);
        }
        return false;
    }
    return PropertyList::writeBytesAtomically(path, bytes);
}

bool GameStateBase::saveState(GameState& state, Data* archived) {
    if (refusedSavesHeld) {
        if (archived) archived->clear();
        log("Not saved: the saved game that could not be read stays in place until the player "
            "chooses a new game");
        return false;
    }
    if (state.lastSaveTimestamp < nextSaveTimestamp) state.lastSaveTimestamp = nextSaveTimestamp;
    auto& defaults = UserDefaults::standard();
    const bool preferFirst = defaults.boolForKey(kShouldTrySecondSaveKey);
    const Data bytes = archive(state);
    if (archived) *archived = bytes;
    if (bytes.empty()) {
        log("Saving failed: the state cannot be archived; the previous save stays in use");
        return false;
    }
    const bool noted = noteHeldValues(state.lastSaveTimestamp);
    // The file written less recently first; when it cannot be written (a folder in its place,
    // a file that could not be kept aside), the other one, so the session's progress is kept.
    for (const bool writeFirst : {preferFirst, !preferFirst}) {
        const auto path = writeFirst ? makeSavePathFirst() : makeSavePathSecond();
        Paths::ensureDirectory(path.parent_path());
        const bool usable = keptFromWriting.count(path) == 0;
        // The flag names the file to load first, so it moves only once that file is whole.
        if (!usable || !writeFile(path, bytes)) {
            log("Saving " + path.filename().string() + " failed" +
                (writeFirst == preferFirst ? "; trying the other save file"
                                           : "; the previous save stays in use"));
            continue;
        }
        if (writeFirst != preferFirst) log("Saved to " + path.filename().string() + " instead");
        nextSaveTimestamp = std::int64_t{state.lastSaveTimestamp} + 1;
        if (saveFileWrittenHook) saveFileWrittenHook();
        // The held values and the file flag in one write, which also drops the note.
        if (noted) {
            defaults.releaseHeldBack();
            defaults.removeObjectForKey(kWrittenWithSaveKey);
        }
        defaults.setBoolForKey(!writeFirst, kShouldTrySecondSaveKey);
        defaults.synchronize();
        NotificationCenter::defaultCenter().postNotificationName(
            kSavedNotification, nullptr, Value(Dictionary{{"path", Value(path.string())}}));
        return true;
    }
    // Nothing was written: the values stay held for the next save, and the note names a stamp
    // no save on disk reaches.
    if (noted) defaults.removeObjectForKey(kWrittenWithSaveKey);
    return false;
}

void GameStateBase::setDefaultWithSave(Value value, std::string_view key) {
    auto& defaults = UserDefaults::standard();
    defaults.holdBack(key);
    defaults.setObjectForKey(std::move(value), key);
}

bool GameStateBase::noteHeldValues(std::int64_t stamp) {
    auto& defaults = UserDefaults::standard();
    const Dictionary held = defaults.heldBackChanges();
    if (held.empty()) return false;
    Dictionary values;
    Array removed;
    for (const auto& [key, value] : held) {
        if (value.isNull()) {
            removed.push_back(Value(key));
        } else {
            values.emplace(key, value);
        }
    }
    defaults.setObjectForKey(Value(Dictionary{{"stamp", Value(std::int64_t{stamp})},
                                              {"values", Value(std::move(values))},
                                              {"removed", Value(std::move(removed))}}),
                             kWrittenWithSaveKey);
    if (!defaults.synchronize())
        log("Saving: the user defaults could not note what the save holds");
    return true;
}

void GameStateBase::settleNoteOfLastSave(const std::optional<std::int64_t>& loadedStamp) {
    auto& defaults = UserDefaults::standard();
    // Whatever was held back told of the state that is being replaced.
    defaults.revertHeldBack();
    const Value note = defaults.objectForKey(kWrittenWithSaveKey);
    if (note.isNull()) return;
    defaults.removeObjectForKey(kWrittenWithSaveKey);
    if (!note.isDictionary() || !note["stamp"].isInteger()) {
        log("Refused the user defaults' note of the last save: it is not a stamped record");
        return;
    }
    // The save that carried the values was cut off before the defaults took them: they count
    // when that save is the one loaded, and are dropped with it otherwise.
    if (!loadedStamp || std::int64_t{*loadedStamp} < note["stamp"].asInt()) return;
    if (note["values"].isDictionary()) {
        for (const auto& [key, value] : note["values"].asDictionary()) {
            if (key != kWrittenWithSaveKey) defaults.setObjectForKey(value, key);
        }
    }
    if (note["removed"].isArray()) {
        for (const auto& key : note["removed"].asArray()) {
            if (key.isString()) defaults.removeObjectForKey(key.asString());
        }
    }
}

bool GameStateBase::saveRestoreState(const Data& archive) {
    // The restored save comes from the server: one that does not decode must not take the
    // place of a good save.
    std::string error;
    if (!decodeSave(archive, &error)) {
        log("Refused restored save: " + error);
        return false;
    }
    const auto path = Paths::documentPath(kFirstSaveFile);
    Paths::ensureDirectory(path.parent_path());
    if (!writeFile(path, archive)) {
        log("Writing the restored save failed");
        return false;
    }
    // The restored save must be the one read next, not the second file: that one is kept
    // aside and removed.
    const auto other = Paths::documentPath(kSecondSaveFile);
    std::error_code ec;
    if (std::filesystem::exists(other, ec)) {
        if (!keepAside(other, ".replaced")) return false;
        std::filesystem::remove(other, ec);
    }
    auto& defaults = UserDefaults::standard();
    defaults.setBoolForKey(false, kShouldTrySecondSaveKey);
    defaults.synchronize();
    return true;
}

}  // namespace boutique
