/*
 * Writes Archivable objects and Values as a keyed archive in property list form: a top dictionary
 * of $version, $archiver, $top and $objects, whose $objects table is addressed by UID, with slot 0
 * holding "$null". Each object or container reserves its slot first, then references its class and
 * children, then fills the slot, so UIDs follow the order things are first met. Objects encode
 * themselves by calling back into the encode methods, which add keys to the Record of the
 * innermost object in progress. The first failure is latched and finish then returns empty data.
 */
#include "foundation/KeyedArchiver.h"

#include <charconv>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/PlistTree.h"
#include "foundation/PropertyList.h"

namespace boutique {

namespace {

// Shared with PlistTree, and applied both to objects nested inside objects and to values nested
// inside values.
constexpr std::size_t kMaxDepth = PlistTree::kMaxDepth;
// Objects and values one archive may visit: far above any save, far below what would
// freeze the game.
constexpr std::size_t kMaxWork = std::size_t{1} << 23;

// The class chains the platform records for its own collection and value classes.
std::vector<std::string> builtinChain(const std::string& name) {
    // Only these four mutable classes get a three-name chain; any other name, e.g. NSDate, gets
    // {"NSDate", "NSObject"}.
    if (name == "NSMutableArray") return {"NSMutableArray", "NSArray", "NSObject"};
    if (name == "NSMutableDictionary") return {"NSMutableDictionary", "NSDictionary", "NSObject"};
    if (name == "NSMutableSet") return {"NSMutableSet", "NSSet", "NSObject"};
    if (name == "NSMutableString") return {"NSMutableString", "NSString", "NSObject"};
    return {name, "NSObject"};
}

// "12" and "-3" are integer keys; "007", "+1" and "1.5" stay strings, so the text read
// back is the text written.
bool integerKey(const std::string& key, std::int64_t& value) {
    // Twenty characters fit the longest int64 text, "-9223372036854775808", so anything longer
    // cannot be one; a value out of range makes from_chars fail, so it stays a string.
    if (key.empty() || key.size() > 20) return false;
    const char* first = key.data();
    const char* last = first + key.size();
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && std::to_string(value) == key;
}

// Set in an object's entry of objectIds_ while the object is being encoded.
constexpr std::uint32_t kInProgress = 0x80000000u;

// The sizes of the last archive written: the next one (most often the next save of the same
// game) is likely about as big, and its tables are given that room from the start instead of
// being copied as they grow. Archives are written on the main thread only.
struct LastSizes {
    std::size_t objects = 0;
    std::size_t scalarBytes = 0;
    std::size_t refs = 0;
    std::size_t strings = 0;
    std::size_t textBytes = 0;
    std::size_t table = 0;
    std::size_t archivedObjects = 0;
    std::size_t archivedStrings = 0;
    std::size_t archivedIntegers = 0;
};
LastSizes& lastSizes() {
    // One per process; each finish that succeeds overwrites it, and a failed archive leaves it as
    // it was.
    static LastSizes sizes;
    return sizes;
}

}  // namespace

KeyedArchiver::KeyedArchiver() {
    const LastSizes& last = lastSizes();
    writer_.reserve(last.objects, last.scalarBytes, last.refs, last.strings, last.textBytes);
    table_.reserve(last.table);
    objectIds_.reserve(last.archivedObjects);
    stringIds_.reserve(last.archivedStrings, 0);
    integerIds_.reserve(last.archivedIntegers);
    // Slot 0 is "$null", so UID 0 means nil: referenceObject and referenceValue return 0 for null
    // input and after a failure.
    table_.push_back(writer_.addString("$null"));
}

void KeyedArchiver::fail(std::string reason) {
    // Only the first reason is kept. Encoding goes on after a failure, with referenceObject and
    // referenceValue returning 0, and finish discards the result.
    if (failed_) return;
    failed_ = true;
    failure_ = std::move(reason);
}

// A UID is a table index; the 0 pushed here is overwritten once the thing in this slot has been
// written, after its children.
std::uint64_t KeyedArchiver::reserveSlot() {
    table_.push_back(0);
    return table_.size() - 1;
}

void KeyedArchiver::setKey(std::string_view key, Ref value) {
    // depth_ counts objects inside encodeWithCoder; at 0 there is no Record to hold the key.
    if (depth_ == 0) {
        fail("a value was encoded outside of an object");
        return;
    }
    Record& r = records_[depth_ - 1];
    const Ref k = writer_.addString(key);
    // Comparing Refs finds a repeated key only if addString returns the same Ref for the same
    // text; the scan is linear in the object's keys.
    for (std::size_t i = 0; i < r.keys.size(); ++i) {
        if (r.keys[i] == k) {  // the platform keeps the last value of a key
            r.values[i] = value;
            return;
        }
    }
    r.keys.push_back(k);
    r.values.push_back(value);
}

// Takes every step-th entry of pending_ starting at from. Example: with k1 v1 k2 v2 at indices 10
// to 13, (10, 2, 2) gives k1 k2 and (11, 2, 2) gives v1 v2. It fills keyScratch_, which fillSlot
// refills, so callers finish every uidArray before calling fillSlot.
KeyedArchiver::Ref KeyedArchiver::uidArray(std::size_t from, std::size_t count, std::size_t step) {
    keyScratch_.clear();
    for (std::size_t i = 0; i < count; ++i)
        keyScratch_.push_back(writer_.addUid(pending_[from + i * step]));
    return writer_.addArray(keyScratch_);
}

void KeyedArchiver::fillSlot(std::uint64_t uid, std::uint64_t classUid,
                             std::initializer_list<std::pair<const char*, Ref>> fields) {
    // $class always comes first, ahead of the given fields, whose Refs must already exist.
    keyScratch_.assign(1, writer_.addString("$class"));
    valueScratch_.assign(1, writer_.addUid(classUid));
    for (const auto& [k, v] : fields) {
        keyScratch_.push_back(writer_.addString(k));
        valueScratch_.push_back(v);
    }
    table_[uid] = writer_.addDictionary(keyScratch_, valueScratch_);
}

void KeyedArchiver::encodeInt32(std::int32_t value, std::string_view key) {
    // Numbers and booleans go inline into the object's dictionary; only objects, values, texts and
    // collections become table entries with a UID.
    setKey(key, writer_.addInteger(value));
}

void KeyedArchiver::encodeInteger(std::int64_t value, std::string_view key) {
    setKey(key, writer_.addInteger(value));
}

void KeyedArchiver::encodeBool(bool value, std::string_view key) {
    setKey(key, writer_.addBool(value));
}

void KeyedArchiver::encodeFloat(float value, std::string_view key) {
    setKey(key, writer_.addReal(value));
}

void KeyedArchiver::encodeDouble(double value, std::string_view key) {
    setKey(key, writer_.addReal(value));
}

void KeyedArchiver::encodeObject(const Archivable* object, std::string_view key) {
    const std::uint64_t uid = referenceObject(object);
    // A null object gives UID 0, the "$null" slot.
    setKey(key, writer_.addUid(uid));
}

void KeyedArchiver::encodeValue(const Value& value, std::string_view key, Style style) {
    const std::uint64_t uid = referenceValue(value, style, 0);
    setKey(key, writer_.addUid(uid));
}

void KeyedArchiver::encodeText(std::string_view text, std::string_view key, const Style& style) {
    // What encodeValue does with a string value.
    std::uint64_t uid = 0;
    if (!failed_) {
        // Counts one unit of work like referenceValue; after a failure the key still gets UID 0.
        if (++work_ > kMaxWork)
            fail("too many values to archive");
        else
            uid = referenceString(text, style);
    }
    setKey(key, writer_.addUid(uid));
}

void KeyedArchiver::encodeSet(const Array& members, std::string_view key, Style style) {
    // The slot is reserved before the class and members, so the set's UID is lower than any UID
    // first handed out inside it.
    const std::uint64_t uid = reserveSlot();
    const std::uint64_t cls =
        referenceClass(style.mutableContainers ? "NSMutableSet" : "NSSet", nullptr);
    // pending_ serves as a stack: members go past from, nested containers push beyond them and
    // trim back before returning, and resize drops this set's entries once uidArray has read them.
    const std::size_t from = pending_.size();
    // Null members are skipped, so the set can hold fewer members than the array.
    for (const Value& m : members)
        if (!m.isNull()) pending_.push_back(referenceValue(m, style, 1));
    const Ref objects = uidArray(from, pending_.size() - from, 1);
    pending_.resize(from);
    fillSlot(uid, cls, {{"NS.objects", objects}});
    setKey(key, writer_.addUid(uid));
}

void KeyedArchiver::encodeObjectList(const std::vector<const Archivable*>& objects,
                                     std::string_view key, const Style& style) {
    const std::uint64_t uid = reserveSlot();
    const std::uint64_t cls =
        referenceClass(style.mutableContainers ? "NSMutableArray" : "NSArray", nullptr);
    const std::size_t from = pending_.size();
    // Null pointers are left out of the list rather than written as $null.
    for (const Archivable* o : objects)
        if (o) pending_.push_back(referenceObject(o));
    const Ref list = uidArray(from, pending_.size() - from, 1);
    pending_.resize(from);
    fillSlot(uid, cls, {{"NS.objects", list}});
    setKey(key, writer_.addUid(uid));
}

void KeyedArchiver::encodeObjectPairs(const std::vector<std::pair<Value, const Archivable*>>& pairs,
                                      std::string_view key, const Style& style) {
    const std::uint64_t uid = reserveSlot();
    const std::uint64_t cls =
        referenceClass(style.mutableContainers ? "NSMutableDictionary" : "NSDictionary", nullptr);
    const std::size_t from = pending_.size();
    for (const auto& [k, o] : pairs) {
        // A pair with no object, or a key that is neither text nor number, is dropped whole,
        // keeping keys and objects aligned.
        if (!o || !(k.isString() || k.isNumber())) continue;
        // Key then object, one after the other: the order the UIDs are handed out in.
        const std::uint64_t keyUid = referenceScalar(k);
        pending_.push_back(keyUid);
        const std::uint64_t objectUid = referenceObject(o);
        pending_.push_back(objectUid);
    }
    // pending_ alternates key and object, so half its new entries are pairs.
    const std::size_t count = (pending_.size() - from) / 2;
    const Ref keys = uidArray(from, count, 2);
    const Ref objects = uidArray(from + 1, count, 2);
    pending_.resize(from);
    fillSlot(uid, cls, {{"NS.keys", keys}, {"NS.objects", objects}});
    setKey(key, writer_.addUid(uid));
}

std::uint64_t KeyedArchiver::referenceClass(const std::string& name, const Archivable* object) {
    // Classes are written once per name; later uses return the cached UID.
    auto [known, fresh] = classIds_.tryEmplace(name);
    if (!fresh) return *known;
    // An Archivable supplies its own chain; without one, builtinChain does.
    const std::vector<std::string> chain = object ? object->classChain() : builtinChain(name);
    std::vector<Ref> names;
    for (const std::string& c : chain) names.push_back(writer_.addString(c));
    const std::uint64_t uid = reserveSlot();
    // Every object goes into the writer's table when it is added, so the order of the adds is
    // the order of the bytes: each is a statement of its own (values before keys, as saves
    // have always been written), never two arguments of one call.
    const Ref chainRef = writer_.addArray(names);
    const Ref nameRef = writer_.addString(name);
    const Ref classesKey = writer_.addString("$classes");
    const Ref classnameKey = writer_.addString("$classname");
    const Ref keys[] = {classesKey, classnameKey};
    const Ref values[] = {chainRef, nameRef};
    table_[uid] = writer_.addDictionary(keys, values, 2);
    *classIds_.tryEmplace(name).first = static_cast<std::uint32_t>(uid);
    return uid;
}

std::uint64_t KeyedArchiver::referenceObject(const Archivable* object) {
    if (!object || failed_) return 0;
    if (++work_ > kMaxWork) {
        fail("too many objects to archive");
        return 0;
    }
    // Identity is the address: the same object met twice shares one UID, while an equal but
    // distinct object gets its own.
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    if (const std::uint32_t* known = objectIds_.find(address)) {
        // The flag means the object is still inside its own encodeWithCoder, so reaching it again
        // is a cycle; the failure is latched but the UID is still returned.
        if (*known & kInProgress)
            fail("object of class " + object->className() + " contains itself");
        return *known & ~kInProgress;
    }
    if (depth_ >= kMaxDepth) {
        fail("objects nest too deeply");
        return 0;
    }
    // The slot is reserved and flagged in progress before the children are encoded, so a nested
    // reference back to this object sees the flag instead of starting a second copy.
    const std::uint64_t uid = reserveSlot();
    *objectIds_.tryEmplace(address).first = static_cast<std::uint32_t>(uid) | kInProgress;
    const std::uint64_t cls = referenceClass(object->className(), object);
    // records_ keeps one Record per depth and reuses it; assign clears whatever a previous object
    // at this depth left.
    if (records_.size() <= depth_) records_.emplace_back();
    records_[depth_].keys.assign(1, writer_.addString("$class"));
    records_[depth_].values.assign(1, writer_.addUid(cls));
    ++depth_;
    object->encodeWithCoder(*this);
    --depth_;
    // Bound only now, since nested objects may have grown records_ and moved its elements;
    // likewise the flag below is cleared through a fresh find, as nested inserts may have regrown
    // objectIds_.
    const Record& done = records_[depth_];
    table_[uid] = writer_.addDictionary(done.keys, done.values);
    *objectIds_.find(address) &= ~kInProgress;
    return uid;
}

std::uint64_t KeyedArchiver::referenceScalar(const Value& value) {
    std::uint64_t* slot = nullptr;
    Ref ref = 0;
    switch (value.type()) {
        case Value::Type::Bool:
            // Slot 0 is "$null", so 0 in boolIds_ can mark "not yet written"; each of false and
            // true is written at most once.
            slot = &boolIds_[value.asBool() ? 1 : 0];
            if (*slot == 0) ref = writer_.addBool(value.asBool());
            break;
        case Value::Type::Integer:
            return referenceInteger(value.asInt());
        case Value::Type::Real: {
            const double d = value.asDouble();
            std::uint64_t bits = 0;
            // Keyed by bit pattern, so 0.0 and -0.0 get separate entries while equal values share
            // one.
            std::memcpy(&bits, &d, sizeof bits);
            auto [uid, fresh] = realIds_.tryEmplace(bits);
            if (fresh) {
                const Ref real = writer_.addReal(d);
                *uid = static_cast<std::uint32_t>(reserveSlot());
                table_[*uid] = real;
            }
            return *uid;
        }
        case Value::Type::String:
            return referenceString(value.asString(), Style{});
        default:
            return 0;
    }
    if (*slot == 0) {
        *slot = reserveSlot();
        table_[*slot] = ref;
    }
    return *slot;
}

std::uint64_t KeyedArchiver::referenceInteger(std::int64_t value) {
    // The integer's two's-complement bits are the key, e.g. -1 becomes 0xFFFFFFFFFFFFFFFF.
    auto [uid, fresh] = integerIds_.tryEmplace(static_cast<std::uint64_t>(value));
    if (fresh) {
        const Ref number = writer_.addInteger(value);
        *uid = static_cast<std::uint32_t>(reserveSlot());
        table_[*uid] = number;
    }
    return *uid;
}

std::uint64_t KeyedArchiver::referenceString(std::string_view s, const Style& style) {
    // Mutable strings are never shared: each gets its own slot and NSMutableString wrapper, even
    // for repeated text.
    if (style.mutableStrings) {
        const std::uint64_t uid = reserveSlot();
        const Ref text = writer_.addString(s);  // before the class, as ever
        fillSlot(uid, referenceClass("NSMutableString", nullptr), {{"NS.string", text}});
        return uid;
    }
    // Plain strings are shared: repeated text gets the first UID.
    auto [uid, fresh] = stringIds_.tryEmplace(s);
    if (fresh) {
        *uid = static_cast<std::uint32_t>(reserveSlot());
        table_[*uid] = writer_.addString(s);
    }
    return *uid;
}

std::uint64_t KeyedArchiver::referenceKey(const std::string& key, const Style& style) {
    std::int64_t number = 0;
    // With numberKeys, a key like "12" is archived as the integer 12 and shares that integer's
    // slot; other keys are plain strings, never mutable.
    if (style.numberKeys && integerKey(key, number)) return referenceInteger(number);
    return referenceString(key, Style{});
}

std::uint64_t KeyedArchiver::referenceValue(const Value& value, const Style& style,
                                            std::size_t depth) {
    if (failed_) return 0;
    // A depth equal to kMaxDepth is still accepted; only deeper is refused.
    if (depth > kMaxDepth) {
        fail("values nest too deeply");
        return 0;
    }
    if (++work_ > kMaxWork) {
        fail("too many values to archive");
        return 0;
    }
    // Containers with shared storage are archived once per style mix: the cache key pairs the
    // storage address with three style bits, e.g. mutableContainers with numberKeys is 5.
    if (const void* shared = value.sharedContainer()) {
        const int styleBits = (style.mutableContainers ? 1 : 0) | (style.mutableStrings ? 2 : 0) |
                              (style.numberKeys ? 4 : 0);
        const auto key = std::make_pair(shared, styleBits);
        if (auto it = containerIds_.find(key); it != containerIds_.end()) return it->second.second;
        const std::uint64_t uid = referenceContainer(value, style, depth);
        // Nothing is cached after a failure, so a failed container is not reused.
        if (!failed_) containerIds_.emplace(key, std::make_pair(value, uid));
        return uid;
    }
    switch (value.type()) {
        case Value::Type::Null:
            return 0;
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
            return referenceScalar(value);
        case Value::Type::String:
            return referenceString(value.asString(), style);
        case Value::Type::Data: {
            const Data& d = value.asData();
            const std::uint64_t uid = reserveSlot();
            table_[uid] = writer_.addData(d.data(), d.size());
            return uid;
        }
        case Value::Type::Date: {
            const std::uint64_t uid = reserveSlot();
            const Ref time = writer_.addReal(value.asDate().sinceReference);  // before the class
            fillSlot(uid, referenceClass("NSDate", nullptr), {{"NS.time", time}});
            return uid;
        }
        case Value::Type::Uid:
            log("Keyed archive: a bare UID has no archived form; written as $null");
            return 0;
        case Value::Type::Array:
        case Value::Type::Dictionary:
            return referenceContainer(value, style, depth);
    }
    return 0;
}

std::uint64_t KeyedArchiver::referenceContainer(const Value& value, const Style& style,
                                                std::size_t depth) {
    switch (value.type()) {
        case Value::Type::Array: {
            const std::uint64_t uid = reserveSlot();
            const std::uint64_t cls =
                referenceClass(style.mutableContainers ? "NSMutableArray" : "NSArray", nullptr);
            const std::size_t from = pending_.size();
            for (const Value& item : value.asArray())
                if (!item.isNull()) pending_.push_back(referenceValue(item, style, depth + 1));
            const Ref objects = uidArray(from, pending_.size() - from, 1);
            pending_.resize(from);
            fillSlot(uid, cls, {{"NS.objects", objects}});
            return uid;
        }
        case Value::Type::Dictionary: {
            const std::uint64_t uid = reserveSlot();
            const std::uint64_t cls = referenceClass(
                style.mutableContainers ? "NSMutableDictionary" : "NSDictionary", nullptr);
            const std::size_t from = pending_.size();
            for (const auto& [k, item] : value.asDictionary()) {
                // A null value drops its key too, so keys and values stay aligned.
                if (item.isNull()) continue;
                // Key then value, one after the other: the order the UIDs are handed out in.
                const std::uint64_t keyUid = referenceKey(k, style);
                pending_.push_back(keyUid);
                const std::uint64_t valueUid = referenceValue(item, style, depth + 1);
                pending_.push_back(valueUid);
            }
            const std::size_t count = (pending_.size() - from) / 2;
            const Ref keys = uidArray(from, count, 2);
            const Ref objects = uidArray(from + 1, count, 2);
            pending_.resize(from);
            fillSlot(uid, cls, {{"NS.keys", keys}, {"NS.objects", objects}});
            return uid;
        }
        default:
            return 0;
    }
}

Data KeyedArchiver::finish(std::uint64_t rootUid) {
    if (failed_) {
        log("Keyed archive not written: " + failure_);
        return {};
    }
    // The table is added only now, once every reserved slot has been filled.
    const Ref objects = writer_.addArray(table_);
    // Values before keys, one add after the other (see referenceClass).
    const Ref rootRef = writer_.addUid(rootUid);
    const Ref top = writer_.addDictionary({writer_.addString("root")}, {rootRef});
    const Ref version = writer_.addInteger(100000);
    const Ref archiverName = writer_.addString("NSKeyedArchiver");
    std::vector<Ref> keys;
    for (const char* k : {"$version", "$archiver", "$top", "$objects"})
        keys.push_back(writer_.addString(k));
    const Ref archive = writer_.addDictionary(keys, {version, archiverName, top, objects});
    // Recorded only on success, for the next archiver's reservations.
    lastSizes() = {.objects = writer_.objectCount(),
                   .scalarBytes = writer_.scalarBytes(),
                   .refs = writer_.refCount(),
                   .strings = writer_.stringCount(),
                   .textBytes = writer_.textBytes(),
                   .table = table_.size(),
                   .archivedObjects = objectIds_.size(),
                   .archivedStrings = stringIds_.size(),
                   .archivedIntegers = integerIds_.size()};
    return writer_.finish(archive);
}

Data KeyedArchiver::archivedDataWithRootObject(const Archivable& root) {
    KeyedArchiver archiver;
    // A fresh archiver per call; the root's UID becomes the value of "root" in $top.
    const std::uint64_t uid = archiver.referenceObject(&root);
    return archiver.finish(uid);
}

Data KeyedArchiver::archivedDataWithRootValue(const Value& root, Style style) {
    KeyedArchiver archiver;
    const std::uint64_t uid = archiver.referenceValue(root, style, 0);
    return archiver.finish(uid);
}

bool KeyedArchiver::archiveRootObjectToFile(const Archivable& root,
                                            const std::filesystem::path& path) {
    const Data bytes = archivedDataWithRootObject(root);
    // Empty data means the archive failed, and then nothing is written.
    return !bytes.empty() && PropertyList::writeBytesAtomically(path, bytes);
}

}  // namespace boutique
