/*
 * Keeps settings as key-value pairs backed by an XML property list file that is read at
 * construction and rewritten whole. Reads look in the stored values, then in the registered
 * defaults. Every change marks the store dirty, and on the standard instance alone it also
 * schedules one delayed write on the main run loop. Keys held back keep their recorded value in
 * the file until released, while reads see the new one. writeLocked refuses anything the reader
 * would reject, and a process-wide hold defers writes until releaseWrites; the instance mutex
 * guards every member that touches the values.
 */
#include "foundation/UserDefaults.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "foundation/FileWrite.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PlistTree.h"
#include "foundation/PropertyList.h"

namespace boutique {

namespace {

// Changes are written this long after the first unsaved one, so a burst of settings
// in one frame costs one write.
constexpr double kAutosaveDelay = 1.0;

// Guards creating and destroying gStandard; releaseWrites takes it before the instance mutex.
std::mutex gStandardMutex;  // standard() keeps the store's promise to any thread too
std::unique_ptr<UserDefaults> gStandard;
// The process-wide hold checked by writeLocked; being atomic, holdWrites needs no lock.
std::atomic<bool> gWritesHeld{false};

// The elements the XML file would hold for `value` at `depth` ("<key>"s included; the writer
// leaves out nulls and what nests past the deepest level), counted no further than past `limit`.
std::uint64_t xmlElements(const Value& value, std::size_t depth, std::uint64_t limit) {
    // Nulls and values past kMaxDepth count zero, as the writer drops them, and a dictionary entry
    // adds one for its key only when its value counts. Example: {"a": 1, "b": [2, 3]} at depth 0
    // gives 1 + (1+1) + (1+3) = 7. Loops stop once the count passes limit, so a larger true count
    // still returns more than limit, though not its exact value.
    if (value.isNull() || depth > PlistTree::kMaxDepth) return 0;
    std::uint64_t elements = 1;
    if (value.isArray()) {
        for (const Value& item : value.asArray()) {
            if (elements > limit) break;
            elements += xmlElements(item, depth + 1, limit);
        }
    } else if (value.isDictionary()) {
        for (const auto& [key, item] : value.asDictionary()) {
            if (elements > limit) break;
            if (const std::uint64_t inner = xmlElements(item, depth + 1, limit))
                elements += 1 + inner;
        }
    }
    return elements;
}

}  // namespace

// The first call builds the store from Paths::userDefaultsFile and turns autosave on; other
// instances never autosave.
UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(gStandardMutex);
    if (!gStandard) {
        gStandard = std::make_unique<UserDefaults>(Paths::userDefaultsFile());
        gStandard->autosave_ = true;
    }
    return *gStandard;
}

// Destroying the store cancels its pending autosave through the destructor.
void UserDefaults::resetStandard() {
    std::lock_guard lock(gStandardMutex);
    gStandard.reset();
}

void UserDefaults::holdWrites() {
    gWritesHeld.store(true);
}

// exchange lets only the call that ends a hold do the write, and only when the standard store
// changed meanwhile.
void UserDefaults::releaseWrites() {
    if (!gWritesHeld.exchange(false)) return;
    std::lock_guard standardLock(gStandardMutex);
    if (!gStandard) return;
    std::lock_guard lock(gStandard->mutex_);
    if (gStandard->dirty_) gStandard->writeLocked();
}

// self_ is a shared cell pointing at this store, which scheduled autosave calls watch through a
// weak pointer.
UserDefaults::UserDefaults(std::filesystem::path file)
    : file_(std::move(file)), self_(std::make_shared<UserDefaults*>(this)) {
    // A write killed before its rename leaves its temporary file behind.
    PropertyList::removeStaleTemporaries(file_);
    std::error_code error;
    // A missing file, or one whose existence cannot be checked, leaves the store empty until its
    // first write.
    if (!std::filesystem::exists(file_, error)) return;
    std::string reason;
    std::optional<Value> stored = PropertyList::readFile(file_, &reason);
    if (!stored || !stored->isDictionary()) {
        // The file may hold the account and what was already paid out: it is moved out of the
        // way whole (it may still be repaired by hand), never written over.
        std::string why;
        // keepFile_ is set only when the file could not be moved aside, and from then on every
        // write is refused.
        const auto aside = keepFileAside(file_, ".rejected", &why);
        keepFile_ = !aside;
        log("Ignoring unreadable user defaults " + file_.string() + " (" +
            (stored ? "the top level is not a dictionary" : reason) + "): " +
            (aside ? "kept aside as " + aside->filename().string()
                   : "it could not be kept aside (" + why + ") and is not written over"));
        return;
    }
    // Only the file's values become values_; registered defaults live in memory and are never
    // written.
    values_ = stored->asDictionary();
}

// A queued autosave that runs later finds *self_ null and returns; the pending call is cancelled
// as well.
UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    *self_ = nullptr;
    if (autosaveCall_ != 0) RunLoop::main().cancel(autosaveCall_);
}

// A stored value wins over a registered one; an unknown key gives a null Value.
Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return {};
}

// Each typed getter converts through Value's accessor, so a missing key yields whatever that
// accessor makes of null.
bool UserDefaults::boolForKey(std::string_view key) const {
    return objectForKey(key).asBool();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).asInt();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).asDouble();
}

float UserDefaults::floatForKey(std::string_view key) const {
    return objectForKey(key).asFloat();
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    return objectForKey(key).asString();
}

Data UserDefaults::dataForKey(std::string_view key) const {
    return objectForKey(key).asData();
}

Date UserDefaults::dateForKey(std::string_view key) const {
    return objectForKey(key).asDate();
}

Array UserDefaults::arrayForKey(std::string_view key) const {
    return objectForKey(key).asArray();
}

Dictionary UserDefaults::dictionaryForKey(std::string_view key) const {
    return objectForKey(key).asDictionary();
}

// Storing null removes the key. Only a value both equal and of the same type is skipped without
// marking the store dirty.
void UserDefaults::setObjectForKey(Value value, std::string_view key) {
    if (value.isNull()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value && it->second.type() == value.type()) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    markChangedLocked();
}

void UserDefaults::setBoolForKey(bool value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

void UserDefaults::setIntegerForKey(std::int64_t value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

void UserDefaults::setDoubleForKey(double value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

void UserDefaults::setFloatForKey(float value, std::string_view key) {
    setObjectForKey(Value(value), key);
}

// Removing an absent key does not mark the store dirty.
void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markChangedLocked();
}

// Registered defaults replace earlier ones key by key and never mark the store dirty.
void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) registered_[key] = value;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    Dictionary merged = registered_;
    for (const auto& [key, value] : values_) merged[key] = value;
    return merged;
}

// Writes at once whatever the autosave state; while writes are held it reports true and leaves the
// store dirty.
bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return writeLocked();
}

// Only the first hold of a key records its value, with null meaning absent; later changes reach
// values_ while the file keeps the recorded value.
void UserDefaults::holdBack(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (held_.find(key) != held_.end()) return;
    auto it = values_.find(key);
    held_.emplace(std::string(key), it == values_.end() ? Value() : it->second);
}

Dictionary UserDefaults::heldBackChanges() const {
    std::lock_guard lock(mutex_);
    Dictionary changes;
    for (const auto& [key, kept] : held_) {
        auto it = values_.find(key);
        changes.emplace(key, it == values_.end() ? Value() : it->second);
    }
    return changes;
}

// Releasing marks the store dirty so the new values of the held keys reach the file.
void UserDefaults::releaseHeldBack() {
    std::lock_guard lock(mutex_);
    if (held_.empty()) return;
    held_.clear();
    markChangedLocked();
}

// Restores the recorded values in memory without marking the store dirty, since the file was
// written with those same values.
void UserDefaults::revertHeldBack() {
    std::lock_guard lock(mutex_);
    for (auto& [key, kept] : held_) {
        if (kept.isNull()) {
            values_.erase(key);
        } else {
            values_[key] = std::move(kept);
        }
    }
    held_.clear();
}

// Only one autosave waits at a time, and later changes ride on it: changes at t=0 and t=0.5 give
// one write near t=1.
void UserDefaults::markChangedLocked() {
    dirty_ = true;
    // A run loop reset (between tests) drops the pending write, so look rather than trust the id.
    if (!autosave_ || (autosaveCall_ != 0 && RunLoop::main().isPending(autosaveCall_))) return;
    std::weak_ptr<UserDefaults*> weakSelf = self_;
    // The call clears autosaveCall_ so the next change schedules a new one, and it writes only if
    // the store is still dirty.
    autosaveCall_ = RunLoop::main().callAfter(kAutosaveDelay, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !*self) return;
        UserDefaults& store = **self;
        std::lock_guard lock(store.mutex_);
        store.autosaveCall_ = 0;
        if (store.dirty_) store.writeLocked();
    });
}

bool UserDefaults::writeLocked() {
    // While held, the store stays dirty and reports success; releaseWrites writes it afterwards.
    if (gWritesHeld.load()) {
        dirty_ = true;  // written when the hold ends
        return true;
    }
    if (keepFile_) {
        log("User defaults not written: " + file_.filename().string() +
            " could not be read nor kept aside");
        return false;
    }
    // On any refusal below, dirty_ stays set, so a later write tries again.
    if (!Paths::ensureDirectory(file_.parent_path())) return false;
    Value written;
    // The written copy swaps in each held key's recorded value, and leaves out a key recorded as
    // null.
    if (held_.empty()) {
        written = Value(values_);
    } else {
        Dictionary kept = values_;
        for (const auto& [key, value] : held_) {
            if (value.isNull()) {
                kept.erase(key);
            } else {
                kept[key] = value;
            }
        }
        written = Value(std::move(kept));
    }
    // A file the next start would refuse loses everything in it: the last good one stays. Values
    // of more elements than the reader takes (the "<plist>" one with them) are refused before
    // they are written out, the bytes' own check below refusing the rest.
    if (xmlElements(written, 0, PlistTree::kMaxExpandedNodes) + 1 > PlistTree::kMaxExpandedNodes) {
        log("User defaults not written: they would not be read back (XML list has too many "
            "nodes)");
        return false;
    }
    const Data bytes = PropertyList::serialize(written, PlistFormat::Xml);
    std::string reason;
    // An empty serialization or one over the reader's budget is refused; an empty reason reads as
    // "nothing to write".
    if (bytes.empty() || !PlistTree::withinBudget(bytes, &reason)) {
        log("User defaults not written: they would not be read back (" +
            (reason.empty() ? std::string("nothing to write") : reason) + ")");
        return false;
    }
    if (!PropertyList::writeBytesAtomically(file_, bytes)) {
        log("Could not write user defaults " + file_.string());
        return false;
    }
    // Only a successful write clears dirty_.
    dirty_ = false;
    return true;
}

}  // namespace boutique
