/*
 * Reads keyed archives back into allowed objects and plain values, bounding its work against
 * hostile input. open checks the archive's frame and records where each UID's record sits in
 * "$objects". objectAt, valueAt and opaqueAt then follow references from the root; entries_ or
 * opaque_ caches what each UID decoded to, and a mark set while a UID is being read lets a cycle
 * be refused. While an object's initWithCoder runs, current_ and currentUid_ name its record, and
 * the decode* methods it calls read keys from there, clamping numbers and cutting texts and noting
 * each change. Failure is sticky: fail keeps the first reason, later calls return empty results,
 * and the static entry points log the reason and return nothing.
 */
#include "foundation/KeyedUnarchiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

#include "foundation/InputBudget.h"
#include "foundation/Log.h"
#include "foundation/PlistTree.h"

namespace boutique {

namespace {

// Each nested reference costs a few stack frames; real saves nest about a dozen deep.
constexpr std::size_t kMaxUnarchiveDepth = 256;

using Kind = BinaryPlistReader::Kind;

// A class name from the archive, made safe for a log line.
std::string printable(const std::string& name) {
    std::string out;
    // Keeps at most the first 64 bytes and turns each byte outside printable ASCII into '?', so a
    // name in multibyte UTF-8 shows one '?' per byte.
    for (char c : name.substr(0, 64)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

std::string keyText(const Value& key) {
    // Integer keys become their decimal text, so the keys 2 and "2" of one archived dictionary
    // land on the same entry of the Dictionary built from them.
    return key.isInteger() ? std::to_string(key.asInt()) : key.asString();
}

}  // namespace

KeyedUnarchiver::AllowedClasses& KeyedUnarchiver::AllowedClasses::add(std::string name,
                                                                      Factory factory) {
    // A second add under the same name replaces the first factory; returning *this lets calls
    // chain.
    factories_.insert_or_assign(std::move(name), std::move(factory));
    return *this;
}

// Null when the class is not allowed; otherwise the pointer refers into this set's own map.
const KeyedUnarchiver::Factory* KeyedUnarchiver::AllowedClasses::find(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : &it->second;
}

void KeyedUnarchiver::fail(std::string reason) {
    // The first reason wins: later failures, often consequences of the first, do not overwrite it.
    if (failed_) return;
    failed_ = true;
    failure_ = std::move(reason);
}

// Checks the archive's frame and leaves reader_, objects_ and entries_ ready; on success rootUid
// is the UID under "$top"/"root", already checked to lie inside the table.
bool KeyedUnarchiver::open(const Data& bytes, std::uint64_t& rootUid) {
    std::string error;
    const Data* source = &bytes;
    // Anything that does not start with the eight-byte binary magic, input shorter than eight
    // bytes included, is parsed as another plist form and converted to binary.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "bplist00", 8) != 0) {
        // Archives are binary; an XML one is read through libplist and its guards.
        PlistTree tree = PlistTree::parse(bytes, &error);
        if (!tree) {
            fail(error);
            return false;
        }
        // reader_ is opened on these bytes below and read from for the whole decode, so they are
        // kept in a member rather than a local.
        converted_ = tree.serialize(PlistFormat::Binary);
        source = &converted_;
    }
    // The limit is applied after conversion, so an XML input is measured by the size of its binary
    // form.
    if (source->size() > PlistTree::kMaxInputBytes) {
        fail("input too large");
        return false;
    }
    if (!reader_.open(source->data(), source->size(), &error)) {
        fail(error);
        return false;
    }
    const Object root = reader_.object(reader_.topObject());
    if (root.kind != Kind::Dictionary) {
        fail("not a keyed archive");
        return false;
    }
    const Object archiver = reader_.object(reader_.lookup(root, "$archiver"));
    // Only the NSKeyedArchiver archiver and "$version" 100000 are accepted.
    if (!reader_.stringEquals(archiver, "NSKeyedArchiver")) {
        fail("not a keyed archive: \"$archiver\" is not NSKeyedArchiver");
        return false;
    }
    const Object version = reader_.object(reader_.lookup(root, "$version"));
    if (version.kind != Kind::Integer || reader_.integer(version) != 100000) {
        fail("unsupported archive \"$version\"");
        return false;
    }
    const Object objects = reader_.object(reader_.lookup(root, "$objects"));
    if (objects.kind != Kind::Array) {
        fail("archive has no \"$objects\" table");
        return false;
    }
    // Checked before anything is reserved, so a table that claims a huge count is refused before
    // memory is spent on it.
    if (objects.count > InputBudget::kMaxSaveObjects) {
        fail("archive holds " + std::to_string(objects.count) + " objects, more than the " +
             std::to_string(InputBudget::kMaxSaveObjects) + " of the save budget");
        return false;
    }
    objects_.reserve(objects.count);
    // objects_ maps each UID to the reader's reference for its record; a reference the reader
    // cannot resolve fails the whole archive here rather than later.
    for (std::uint64_t i = 0; i < objects.count; ++i) {
        const std::uint64_t r = reader_.ref(objects, i);
        if (r == npos) {
            fail("archive's \"$objects\" refers outside the list");
            return false;
        }
        objects_.push_back(r);
    }
    // UID 0 must be the "$null" string; the decode methods then treat a reference to 0 as null
    // without reading it.
    if (objects_.empty() || !reader_.stringEquals(record(0), "$null")) {
        fail("archive's \"$objects\" does not begin with \"$null\"");
        return false;
    }
    // One entry per UID, sized once here; valueAt and objectAt hold references into it while they
    // recurse, so it must not grow during decoding.
    entries_.resize(objects_.size());
    const Object top = reader_.object(reader_.lookup(root, "$top"));
    // A missing "root", or one that is no reference, fails here; its range is checked next.
    if (!isReference(reader_.object(reader_.lookup(top, "root")), rootUid)) {
        fail("archive has no root in \"$top\"");
        return false;
    }
    return checkReference(rootUid);
}

// Accepts both spellings of a reference; a CF$UID must be a non-negative integer. When false is
// returned, uid is left unchanged.
bool KeyedUnarchiver::isReference(const Object& o, std::uint64_t& uid) const {
    if (o.kind == Kind::Uid) {
        uid = reader_.uid(o);
        return true;
    }
    // The XML form spells a reference as a dictionary with the single key CF$UID.
    if (o.kind == Kind::Dictionary && o.count == 1) {
        const Object v = reader_.object(reader_.lookup(o, "CF$UID"));
        if (v.kind == Kind::Integer && reader_.integer(v) >= 0) {
            uid = static_cast<std::uint64_t>(reader_.integer(v));
            return true;
        }
    }
    return false;
}

bool KeyedUnarchiver::checkReference(std::uint64_t uid) {
    // A UID is valid only as an index into objects_: with 10 objects, UIDs 0 to 9 pass and 10
    // fails.
    if (uid < objects_.size()) return true;
    fail("reference " + std::to_string(uid) + " lies outside the archive's " +
         std::to_string(objects_.size()) + " objects");
    return false;
}

// Each reference followed by valueAt, objectAt or opaqueAt costs one step against the save budget,
// so a graph that shares one object very many times still ends.
bool KeyedUnarchiver::step() {
    if (!stepsLeft(1)) return false;
    ++steps_;
    return true;
}

bool KeyedUnarchiver::stepsLeft(std::uint64_t count) {
    // Subtracting from the budget avoids overflow for a huge count; steps_ never exceeds the
    // budget because step increments only after this check passes.
    if (count <= InputBudget::kMaxSaveReferences - steps_) return true;
    fail("archive refers to its objects more than " +
         std::to_string(InputBudget::kMaxSaveReferences) + " times, past the save budget");
    return false;
}

KeyedUnarchiver::Object KeyedUnarchiver::lookup(std::string_view key) {
    // Outside an object's initWithCoder, or after a failure, every key reads as absent.
    if (failed_ || current_.kind != Kind::Dictionary) return Object{};
    return reader_.object(reader_.lookup(current_, key));
}

bool KeyedUnarchiver::referenceAt(std::string_view key, std::uint64_t& uid) {
    const Object item = lookup(key);
    // An absent key is no error: the caller gets false with nothing failed and chooses a default.
    // A present key holding no reference, or one outside the table, fails the archive.
    if (item.kind == Kind::Invalid) return false;
    if (!isReference(item, uid)) {
        fail("key \"" + std::string(key) + "\" holds no object reference");
        return false;
    }
    return checkReference(uid);
}

std::string KeyedUnarchiver::text(const Object& o) const {
    bool cut = false;
    // At most textLimit() characters are read; a cut is counted and the largest stored count is
    // kept for the summary log.
    std::string out = reader_.string(o, classes_.textLimit(), &cut);
    if (cut) {
        ++textsCut_;
        longestCut_ = std::max(longestCut_, o.count);
    }
    return out;
}

// Cuts raw UTF-8 bytes to the limit without splitting a character. With a limit of 3 and bytes a,
// b, then a three-byte character, kept starts at 3, bytes[3] is a continuation byte (10xxxxxx), so
// kept backs off to 2 and the result is "ab".
std::string KeyedUnarchiver::cutBytes(const char* bytes, std::uint64_t size) const {
    std::uint64_t kept = std::min(size, classes_.textLimit());
    if (kept < size) {
        // Never half a character: back to the start of the one the limit falls in.
        while (kept > 0 && (static_cast<unsigned char>(bytes[kept]) & 0xC0) == 0x80) --kept;
        ++textsCut_;
        longestCut_ = std::max(longestCut_, size);
    }
    return std::string(bytes, kept);
}

// Reads a text bounded to maxCharacters; nullopt means absent, "$null" or not a text. stored, when
// given, stays 0 unless the text was cut, and then holds its full length.
std::optional<std::string> KeyedUnarchiver::decodeText(std::string_view key,
                                                       std::uint64_t maxCharacters,
                                                       std::uint64_t* stored) {
    if (stored) *stored = 0;
    Object item = lookup(key);
    std::uint64_t uid = 0;
    // An absent key falls through to decodeValue below, which yields null for it, so it ends as
    // nullopt.
    if (item.kind != Kind::Invalid && isReference(item, uid)) {
        // Object 0 is the archive's "$null": a text that was never set, not the word.
        if (uid == 0 || !checkReference(uid)) return std::nullopt;
        item = record(uid);
    }
    if (item.isString()) {
        // Read only as far as the bound: the rest of a huge text is never touched.
        bool cut = false;
        std::string out = reader_.string(item, maxCharacters, &cut);
        // The count the archive gave the string is reported only when something was cut.
        if (cut && stored) *stored = item.count;
        return out;
    }
    // A text archived as a string object: read within the archive's limit, then cut.
    const Value value = decodeValue(key);
    if (!value.isString()) return std::nullopt;
    std::string out = value.asString();
    std::uint64_t characters = 0;
    std::size_t end = out.size();
    // Characters are counted by lead bytes, continuation bytes skipped. With maxCharacters 2 and
    // "héllo", h and é are counted; at 'l', byte 3, the count equals 2, so end becomes 3 and the
    // result is "hé", while characters ends at 5, the whole length, reported through stored.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
        if (characters++ == maxCharacters) end = i;
    }
    if (end < out.size()) {
        if (stored) *stored = characters;
        out.resize(end);
    }
    return out;
}

// Maps the plist's inline kinds to Value: a date keeps its stored seconds, strings pass through
// text's limit, data is copied. Dictionaries, arrays, sets and UIDs give false with out unchanged.
bool KeyedUnarchiver::scalarOf(const Object& o, Value& out) const {
    switch (o.kind) {
        case Kind::Bool:
            out = Value(o.flag);
            return true;
        case Kind::Integer:
            out = Value(reader_.integer(o));
            return true;
        case Kind::Real:
            out = Value(reader_.real(o));
            return true;
        case Kind::Date:
            out = Value(Date{reader_.real(o)});
            return true;
        case Kind::AsciiString:
        case Kind::Utf16String:
            out = Value(text(o));
            return true;
        case Kind::Data: {
            const std::uint8_t* b = reader_.bytes(o);
            out = Value(Data(b, b + o.count));
            return true;
        }
        default:
            return false;
    }
}

// Resolves an object's "$class" to an allowed factory or a built-in kind, cached by the class
// record's UID so each class record is read once however many objects share it.
const KeyedUnarchiver::ClassInfo* KeyedUnarchiver::classOf(const Object& object) {
    std::uint64_t uid = 0;
    if (!isReference(reader_.object(reader_.lookup(object, "$class")), uid)) {
        fail("archived object has no \"$class\"");
        return nullptr;
    }
    if (!checkReference(uid)) return nullptr;
    auto known = classInfo_.find(uid);
    if (known != classInfo_.end()) return &known->second;

    const Object cls = record(uid);
    const Object name = reader_.object(reader_.lookup(cls, "$classname"));
    if (!name.isString()) {
        fail("object " + std::to_string(uid) + " is used as a class but is no class record");
        return nullptr;
    }
    // The class name comes first, then the "$classes" chain in order (at most 64 entries), so an
    // unlisted subclass decodes as the first listed ancestor that is allowed or built in.
    std::vector<std::string> candidates{text(name)};
    const Object chain = reader_.object(reader_.lookup(cls, "$classes"));
    if (chain.kind == Kind::Array) {
        for (std::uint64_t i = 0; i < chain.count && i < 64; ++i) {
            const Object c = reader_.object(reader_.ref(chain, i));
            if (c.isString()) candidates.push_back(text(c));
        }
    }
    static const std::unordered_map<std::string_view, Builtin> builtins = {
        {"NSArray", Builtin::Array},
        {"NSMutableArray", Builtin::Array},
        {"NSSet", Builtin::Set},
        {"NSMutableSet", Builtin::Set},
        {"NSOrderedSet", Builtin::Set},
        {"NSMutableOrderedSet", Builtin::Set},
        {"NSDictionary", Builtin::Dictionary},
        {"NSMutableDictionary", Builtin::Dictionary},
        {"NSDate", Builtin::Date},
        {"NSString", Builtin::String},
        {"NSMutableString", Builtin::String},
        {"NSData", Builtin::Data},
        {"NSMutableData", Builtin::Data},
        {"NSNull", Builtin::Null},
    };
    ClassInfo info;
    info.name = printable(candidates.front());  // for messages only
    for (const std::string& c : candidates) {
        // An allowed factory wins over a built-in of the same name, so a caller can register its
        // own decoding for a platform class.
        if ((info.factory = classes_.find(c))) break;
        auto b = builtins.find(c);
        if (b != builtins.end()) {
            info.builtin = b->second;
            break;
        }
    }
    // A class with neither a factory nor a built-in kind is refused, and the whole archive with
    // it.
    if (!info.factory && info.builtin == Builtin::None) {
        fail("class " + info.name + " is not allowed in this archive");
        return nullptr;
    }
    return &classInfo_.emplace(uid, std::move(info)).first->second;
}

// Copies a collection's reference list into uids; each entry must be a reference, not to UID 0,
// and inside the table.
bool KeyedUnarchiver::readUidList(const Object& object, const char* key,
                                  std::vector<std::uint64_t>& uids) {
    const Object list = reader_.object(reader_.lookup(object, key));
    if (list.kind != Kind::Array) {
        fail(std::string("collection has no \"") + key + "\" list");
        return false;
    }
    // Every reference of a collection is followed: one naming an object millions of times is
    // refused here, before its references are copied out.
    if (!stepsLeft(list.count)) return false;
    uids.clear();
    uids.reserve(list.count);
    for (std::uint64_t i = 0; i < list.count; ++i) {
        std::uint64_t uid = 0;
        if (!isReference(reader_.object(reader_.ref(list, i)), uid)) {
            fail(std::string("collection's \"") + key + "\" holds something other than references");
            return false;
        }
        // The writer leaves null members out of collections, so a "$null" member is refused as
        // malformed.
        if (uid == 0) {
            fail("collection holds \"$null\"");
            return false;
        }
        if (!checkReference(uid)) return false;
        uids.push_back(uid);
    }
    return true;
}

// Keys and values are read as two parallel lists, each checked against the budget; differing
// lengths fail rather than pairing what is there.
bool KeyedUnarchiver::readPairs(const Object& object, std::vector<std::uint64_t>& keys,
                                std::vector<std::uint64_t>& values) {
    if (!readUidList(object, "NS.keys", keys) || !readUidList(object, "NS.objects", values))
        return false;
    if (keys.size() != values.size()) {
        fail("dictionary has " + std::to_string(keys.size()) + " keys but " +
             std::to_string(values.size()) + " values");
        return false;
    }
    return true;
}

// A key is decoded as any plain value and then must be a string or number; a failure raised inside
// keeps its own reason.
Value KeyedUnarchiver::keyAt(std::uint64_t uid) {
    Value k = valueAt(uid);
    if (!failed_ && !k.isString() && !k.isNumber())
        fail("dictionary key is neither a string nor a number");
    return k;
}

// Decodes the plain value at a UID through entries_: state 0 is unread, 1 is being read (a cycle
// if met again), 2 is done with its value or object set.
Value KeyedUnarchiver::valueAt(std::uint64_t uid) {
    // UID 0, an earlier failure or an exhausted budget all give null.
    if (uid == 0 || failed_ || !step()) return Value();
    Entry& e = entries_[uid];
    // A UID already decoded as an object cannot be reused as a plain value.
    if (e.state == 2) {
        if (e.object)
            fail("expected a plain value, found an object of class " + e.object->className());
        return e.value;
    }
    if (e.state == 1) {
        fail("object " + std::to_string(uid) + " contains itself");
        return Value();
    }
    if (depth_ >= kMaxUnarchiveDepth) {
        fail("archive nests too deeply");
        return Value();
    }
    const Object o = record(uid);
    Value out;
    // Inline scalars in the table hold no references, so they are stored at once without a depth
    // count or cycle mark.
    if (scalarOf(o, out)) {
        e.state = 2;
        e.value = out;
        return out;
    }
    if (o.kind != Kind::Dictionary) {
        fail("object " + std::to_string(uid) + " has a type that no object has");
        return Value();
    }
    const ClassInfo* info = classOf(o);
    if (!info) return Value();
    // Marking before descending lets a container that reaches itself be caught at state 1 above.
    e.state = 1;
    ++depth_;
    out = builtinValue(o, *info);
    --depth_;
    // entries_ never grows during decoding, so e is still valid.
    e.state = 2;
    // The entry is marked done even on failure; the sticky failure makes every later call return
    // null anyway.
    if (failed_) return Value();
    e.value = out;
    return out;
}

// Builds the plain Value of a built-in class record; a set or ordered set becomes an Array in its
// archived order.
Value KeyedUnarchiver::builtinValue(const Object& o, const ClassInfo& info) {
    std::vector<std::uint64_t> uids;
    switch (info.builtin) {
        case Builtin::None:
            fail("expected a plain value, found an object of class " + info.name);
            return Value();
        case Builtin::Array:
        case Builtin::Set: {
            if (!readUidList(o, "NS.objects", uids)) return Value();
            Array a;
            a.reserve(uids.size());
            for (std::uint64_t u : uids) {
                a.push_back(valueAt(u));
                if (failed_) return Value();
            }
            return Value(std::move(a));
        }
        case Builtin::Dictionary: {
            std::vector<std::uint64_t> keys;
            if (!readPairs(o, keys, uids)) return Value();
            Dictionary d;
            for (std::size_t i = 0; i < keys.size() && !failed_; ++i) {
                Value k = keyAt(keys[i]);
                Value v = valueAt(uids[i]);
                // Duplicate keys, or keys equal as text such as 2 and "2", keep the last value
                // read.
                d.insert_or_assign(keyText(k), std::move(v));
            }
            return Value(std::move(d));
        }
        case Builtin::Date: {
            // A date whose time is no number (a text, null, nothing) names no moment: it is
            // no date, as one never set is, and the save keeps the rest.
            Object item = reader_.object(reader_.lookup(o, "NS.time"));
            std::uint64_t uid = 0;
            if (isReference(item, uid)) {
                if (!checkReference(uid)) return Value();
                item = uid == 0 ? Object{} : record(uid);
            }
            Value time;
            // An integer time counts as seconds, as a real one does.
            if (scalarOf(item, time) && (time.isReal() || time.isInteger())) {
                return Value(Date{time.asDouble()});
            }
            std::string stored = "null";
            // A text is quoted (its first 32 bytes); an inline value that is no number is "no
            // number"; anything else is described as "null".
            if (time.isString()) {
                stored = "\"" + printable(time.asString().substr(0, 32)) + "\"";
            } else if (item.kind != Kind::Invalid && uid == 0) {
                stored = "no number";
            }
            // Under decodeValue the note is filed under the key the caller asked for; otherwise
            // under "NS.time" of the current object.
            note(valueKey_.empty() ? std::string_view("NS.time") : std::string_view(valueKey_),
                 stored, "no date");
            return Value();
        }
        case Builtin::String: {
            const Object s = reader_.object(reader_.lookup(o, "NS.string"));
            // A string record holds its text either in "NS.string" or as UTF-8 bytes in
            // "NS.bytes", the latter cut by cutBytes.
            if (s.isString()) return Value(text(s));
            const Object bytes = reader_.object(reader_.lookup(o, "NS.bytes"));
            if (bytes.kind == Kind::Data) {
                return Value(
                    cutBytes(reinterpret_cast<const char*>(reader_.bytes(bytes)), bytes.count));
            }
            fail("string object has no \"NS.string\"");
            return Value();
        }
        case Builtin::Data: {
            const Object d = reader_.object(reader_.lookup(o, "NS.data"));
            if (d.kind != Kind::Data) {
                fail("data object has no \"NS.data\"");
                return Value();
            }
            const std::uint8_t* b = reader_.bytes(d);
            return Value(Data(b, b + d.count));
        }
        // NSNull decodes to the same null Value as "$null".
        case Builtin::Null:
            return Value();
    }
    return Value();
}

// Creates and decodes the allowed object at a UID; entries_ is shared with valueAt, so an object
// met again yields the same shared_ptr.
std::shared_ptr<Archivable> KeyedUnarchiver::objectAt(std::uint64_t uid) {
    if (uid == 0 || failed_ || !step()) return nullptr;
    Entry& e = entries_[uid];
    if (e.state == 2) {
        if (!e.object) fail("expected an object, found a plain value");
        return e.object;
    }
    if (e.state == 1) {
        fail("object " + std::to_string(uid) + " contains itself");
        return nullptr;
    }
    if (depth_ >= kMaxUnarchiveDepth) {
        fail("archive nests too deeply");
        return nullptr;
    }
    const Object o = record(uid);
    if (o.kind != Kind::Dictionary) {
        fail("expected an object, found a plain value");
        return nullptr;
    }
    const ClassInfo* info = classOf(o);
    if (!info) return nullptr;
    // Built-in classes have no factory, so a plain value where an object is expected is refused.
    if (!info->factory) {
        fail("expected an object, found a " + info->name);
        return nullptr;
    }
    std::shared_ptr<Archivable> object = (*info->factory)();
    if (!object) {
        fail("no object could be made for class " + info->name);
        return nullptr;
    }
    // current_ and currentUid_ are saved and switched so the decode* calls inside initWithCoder
    // read this record's keys; both are restored before returning, also after an exception.
    e.state = 1;
    const Object outer = current_;
    const std::uint64_t outerUid = currentUid_;
    current_ = o;
    currentUid_ = uid;
    ++depth_;
    // An exception from the object's own decoding becomes an archive failure instead of leaving
    // this call.
    try {
        object->initWithCoder(*this);
    } catch (const std::exception& ex) {
        fail("decoding " + info->name + " failed: " + ex.what());
    }
    --depth_;
    current_ = outer;
    currentUid_ = outerUid;
    e.state = 2;
    // On failure the partly decoded object is dropped and the entry keeps none.
    if (failed_) return nullptr;
    e.object = object;
    return object;
}

// Decodes any record without the allowed-class check, for data carried rather than interpreted;
// its cache and in-progress marks are kept apart from entries_, so one UID can be read both ways.
Value KeyedUnarchiver::opaqueAt(std::uint64_t uid) {
    if (uid == 0 || failed_ || !step()) return Value();
    if (auto done = opaque_.find(uid); done != opaque_.end()) return done->second;
    if (opaqueOpen_[uid]) {
        fail("object " + std::to_string(uid) + " contains itself");
        return Value();
    }
    if (depth_ >= kMaxUnarchiveDepth) {
        fail("archive nests too deeply");
        return Value();
    }
    const Object o = record(uid);
    Value out;
    // Scalars need no open mark or depth count; only dictionary records can nest.
    if (!scalarOf(o, out)) {
        if (o.kind != Kind::Dictionary) {
            fail("object " + std::to_string(uid) + " has a type that no object has");
            return Value();
        }
        opaqueOpen_[uid] = true;
        ++depth_;
        out = opaqueRecord(o);
        --depth_;
        opaqueOpen_[uid] = false;
    }
    if (failed_) return Value();
    opaque_.emplace(uid, out);
    return out;
}

// Reads "$class" directly rather than through classOf, so the class need not be allowed and
// "$classes" is not consulted; only the exact names listed here get built-in treatment.
Value KeyedUnarchiver::opaqueRecord(const Object& o) {
    std::uint64_t classUid = 0;
    if (!isReference(reader_.object(reader_.lookup(o, "$class")), classUid) ||
        !checkReference(classUid)) {
        if (!failed_) fail("archived object has no \"$class\"");
        return Value();
    }
    const Object name = reader_.object(reader_.lookup(record(classUid), "$classname"));
    if (!name.isString()) {
        fail("object " + std::to_string(classUid) + " is used as a class but is no class record");
        return Value();
    }
    const std::string className = text(name);
    std::vector<std::uint64_t> uids;
    // Arrays and sets both become an Array, their members decoded opaquely in archived order.
    if (className == "NSArray" || className == "NSMutableArray" || className == "NSSet" ||
        className == "NSMutableSet") {
        if (!readUidList(o, "NS.objects", uids)) return Value();
        Array a;
        for (std::uint64_t u : uids) {
            a.push_back(opaqueAt(u));
            if (failed_) return Value();
        }
        return Value(std::move(a));
    }
    if (className == "NSDictionary" || className == "NSMutableDictionary") {
        std::vector<std::uint64_t> keys;
        if (!readPairs(o, keys, uids)) return Value();
        Dictionary d;
        for (std::size_t i = 0; i < keys.size() && !failed_; ++i) {
            Value k = keyAt(keys[i]);
            Value v = opaqueAt(uids[i]);
            d.insert_or_assign(keyText(k), std::move(v));
        }
        return failed_ ? Value() : Value(std::move(d));
    }
    static const std::unordered_map<std::string_view, Builtin> plain = {
        {"NSDate", Builtin::Date},
        {"NSString", Builtin::String},
        {"NSMutableString", Builtin::String},
        {"NSData", Builtin::Data},
        {"NSMutableData", Builtin::Data},
        {"NSNull", Builtin::Null}};
    if (auto p = plain.find(className); p != plain.end()) {
        ClassInfo info;
        info.builtin = p->second;
        info.name = printable(className);
        return builtinValue(o, info);
    }
    // Any other class: its keys as they stand, references followed.
    Dictionary d{{"$classname", Value(printable(className))}};
    // A dictionary's refs hold its count keys and then its count values, so the value of key i
    // sits at index count + i.
    for (std::uint64_t i = 0; i < o.count && !failed_; ++i) {
        const Object k = reader_.object(reader_.ref(o, i));
        if (!k.isString()) {
            fail("archived object has a key that is no string");
            return Value();
        }
        const std::string key = text(k);
        if (key == "$class") continue;
        const Object item = reader_.object(reader_.ref(o, o.count + i));
        std::uint64_t uid = 0;
        Value v;
        // References are followed opaquely, inline scalars are taken as they are, and any other
        // inline item fails.
        if (isReference(item, uid)) {
            if (!checkReference(uid)) return Value();
            v = opaqueAt(uid);
        } else if (!scalarOf(item, v)) {
            fail("archived object's key \"" + printable(key) + "\" holds no value");
            return Value();
        }
        d.insert_or_assign(key, std::move(v));
    }
    return failed_ ? Value() : Value(std::move(d));
}

// Reads a key's value without the allowed-class check: an absent key gives null without failing,
// and an inline scalar is returned as stored.
Value KeyedUnarchiver::decodeOpaqueValue(std::string_view key) {
    const Object item = lookup(key);
    if (item.kind == Kind::Invalid) return Value();
    std::uint64_t uid = 0;
    if (isReference(item, uid)) return checkReference(uid) ? opaqueAt(uid) : Value();
    Value scalar;
    if (scalarOf(item, scalar)) return scalar;
    fail("key \"" + std::string(key) + "\" holds no value");
    return Value();
}

// True for any stored item, a reference to "$null" included; false outside initWithCoder.
bool KeyedUnarchiver::containsValueForKey(std::string_view key) {
    return lookup(key).kind != Kind::Invalid;
}

// Reports what a numeric key holds: present says the key exists, number is set only for a number,
// and stored otherwise describes what stood there, for notes.
KeyedUnarchiver::StoredNumber KeyedUnarchiver::storedNumber(std::string_view key) {
    StoredNumber out;
    Object item = lookup(key);
    if (item.kind == Kind::Invalid) return out;
    out.present = true;
    std::uint64_t uid = 0;
    if (isReference(item, uid)) {
        // Where the reference leads is the archive's structure: outside it, the archive is
        // refused. Inside it, whatever stands there is only a value of the wrong kind.
        if (!checkReference(uid)) {
            // present is cleared so callers return their fallback; checkReference has already
            // failed the archive.
            out.present = false;
            return out;
        }
        if (uid == 0) {
            out.stored = "null";
            return out;
        }
        item = record(uid);
    }
    Value v;
    if (scalarOf(item, v) && v.isNumber()) {
        out.number = std::move(v);
    } else if (v.isString()) {
        out.stored = "\"" + printable(v.asString().substr(0, 32)) + "\"";
    } else if (v.isDate()) {
        out.stored = "a date";
    } else if (v.isData()) {
        out.stored = "data";
    } else {
        // A dictionary reached by reference is an object record; a non-scalar stored inline, such
        // as an array or dictionary, is described as a collection.
        out.stored = item.kind == Kind::Dictionary && uid != 0 ? "an object" : "a collection";
    }
    return out;
}

namespace {

// Formats reals for notes with up to 15 significant digits, for example 0.1 as "0.1" and 1e20 as
// "1e+20", and names NaN and the infinities in words.
std::string realText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return buffer;
}

}  // namespace

// Keeps at most one note per object and key: a later note for the same pair replaces only kept, so
// 500 clamped to 100 and then set to 50 ends as 500 -> 50. Past kMaxNumberNotes distinct pairs,
// notes are only counted.
void KeyedUnarchiver::note(std::string_view key, std::string stored, std::string kept) {
    for (NumberNote& n : numberNotes_) {
        if (n.object == currentUid_ && n.key == key) {
            n.kept = std::move(kept);
            return;
        }
    }
    if (numberNotes_.size() >= kMaxNumberNotes) {
        ++numberNotesPast_;
        return;
    }
    numberNotes_.push_back(
        {currentUid_, printable(std::string(key)), std::move(stored), std::move(kept)});
}

void KeyedUnarchiver::noteBroughtIntoRange(std::string_view key, std::int64_t stored,
                                           std::int64_t kept) {
    // A note of the decode's own for this field keeps what the archive held (note merges).
    if (stored != kept) note(key, std::to_string(stored), std::to_string(kept));
}

void KeyedUnarchiver::noteReplaced(std::string_view key, std::string stored, std::string kept) {
    // Equal texts leave no note, so a value kept unchanged is not reported.
    if (stored != kept) note(key, std::move(stored), std::move(kept));
}

// Removes and returns the note for this key of the current object so its decoding can report it
// itself; a note whose value ended unchanged is removed and treated as none.
std::optional<KeyedUnarchiver::Note> KeyedUnarchiver::takeNote(std::string_view key) {
    const auto note = std::find_if(numberNotes_.begin(), numberNotes_.end(), [&](const auto& n) {
        return n.object == currentUid_ && n.key == key;
    });
    if (note == numberNotes_.end()) return std::nullopt;
    Note taken{std::move(note->stored), std::move(note->kept)};
    numberNotes_.erase(note);
    if (taken.stored == taken.kept) return std::nullopt;
    return taken;
}

std::optional<std::int64_t> KeyedUnarchiver::largestStoredUnder(std::string_view key) const {
    // Every record the object being decoded leads to, each once, followed through its values
    // and the collections written inside it; the walk is bounded as decoding is, whatever
    // loops a hostile archive holds.
    std::optional<std::int64_t> largest;
    // seen marks UIDs already queued, so a record that is shared, or reached through a loop, is
    // visited once.
    std::vector<bool> seen(objects_.size(), false);
    std::vector<Object> open;
    if (currentUid_ < objects_.size()) {
        seen[currentUid_] = true;
        open.push_back(record(currentUid_));
    }
    std::size_t steps = 0;  // records and values looked at
    // steps counts each record taken and each element looked at against one budget; a failing test
    // still increments it, so steps ending above the budget marks a walk cut short.
    while (!open.empty() && steps++ < InputBudget::kMaxSaveReferences) {
        const Object o = open.back();
        open.pop_back();
        // For an array or set the refs are its members.
        std::uint64_t values = o.count;
        if (o.kind == Kind::Dictionary) {
            const Object number = reader_.object(reader_.lookup(o, key));
            // Only an integer stored inline under the key counts.
            if (number.kind == Kind::Integer) {
                const std::int64_t value = reader_.integer(number);
                if (!largest || value > *largest) largest = value;
            }
            values = 2 * o.count;  // its keys, then its values
        } else if (o.kind != Kind::Array && o.kind != Kind::Set) {
            continue;
        }
        for (std::uint64_t i = 0; i < values && steps++ < InputBudget::kMaxSaveReferences; ++i) {
            const Object element = reader_.object(reader_.ref(o, i));
            std::uint64_t uid = 0;
            if (isReference(element, uid)) {
                if (uid < objects_.size() && !seen[uid]) {
                    seen[uid] = true;
                    open.push_back(record(uid));
                }
            } else if (element.kind == Kind::Dictionary || element.kind == Kind::Array ||
                       element.kind == Kind::Set) {
                // Inline containers have no UID, so they are queued without a seen mark.
                open.push_back(element);
            }
        }
    }
    // A step past the budget was refused: what lay beyond it was not looked at.
    if (steps > InputBudget::kMaxSaveReferences) {
        log("Keyed archive: the look for the largest \"" + std::string(key) + "\" stopped after " +
            std::to_string(InputBudget::kMaxSaveReferences) + " records and values" +
            (largest ? ", at " + std::to_string(*largest) : ", having found none") +
            "; a larger one past them was not seen");
    }
    return largest;
}

// Hands over each note whose value changed as "key stored -> kept", plus a count of those past the
// cap, and clears both for the next decode.
std::vector<std::string> KeyedUnarchiver::takeNumbersBroughtIntoRange() {
    std::vector<std::string> out;
    for (const NumberNote& n : numberNotes_) {
        if (n.stored != n.kept) out.push_back(n.key + " " + n.stored + " -> " + n.kept);
    }
    if (numberNotesPast_ > 0) out.push_back(std::to_string(numberNotesPast_) + " more");
    numberNotes_.clear();
    numberNotesPast_ = 0;
    return out;
}

// Reads an integer key bounded to [low, high]: an absent key or earlier failure gives fallback
// silently, while null, non-number and NaN values give fallback with a note.
std::int64_t KeyedUnarchiver::wholeNumber(std::string_view key, std::int64_t low, std::int64_t high,
                                          std::int64_t fallback) {
    const StoredNumber s = storedNumber(key);
    if (!s.present || failed_) return fallback;
    if (s.number.isNull() || (s.number.isReal() && std::isnan(s.number.asDouble()))) {
        note(key, s.number.isNull() ? s.stored : "NaN", std::to_string(fallback));
        return fallback;
    }
    // A real is truncated toward zero before the range test: 3.7 gives 3 unnoted when in range;
    // with low 0, -2.5 truncates to -2, falls below and becomes 0, noted "-2.5 -> 0".
    if (s.number.isReal()) {
        const double whole = std::trunc(s.number.asDouble());
        // A high of INT64_MAX converts to exactly 2^63, so a real of 2^63 passes the test below
        // and is caught by the 9.2e18 checks.
        const double lowest = static_cast<double>(low), highest = static_cast<double>(high);
        if (whole < lowest || whole > highest) {
            const std::int64_t kept = whole < lowest ? low : high;
            note(key, realText(s.number.asDouble()), std::to_string(kept));
            return kept;
        }
        // Within the 64-bit range's rounded ends the cast itself would overflow.
        if (whole >= 9.2e18) return high;
        if (whole <= -9.2e18) return low;
        return static_cast<std::int64_t>(whole);
    }
    const std::int64_t stored = s.number.asInt();
    // Integers are clamped: 500 with range 0 to 100 gives 100, noted "500 -> 100".
    const std::int64_t kept = std::clamp(stored, low, high);
    if (kept != stored) note(key, std::to_string(stored), std::to_string(kept));
    return kept;
}

// Reads a real bounded to [low, high]: null, non-number and non-finite values give fallback with a
// note; a value outside gives fallback or the nearer end by outside, so 150 with range 0 to 100
// clamps to 100, noted "150 -> 100".
double KeyedUnarchiver::realNumber(std::string_view key, double low, double high, double fallback,
                                   Outside outside) {
    const StoredNumber s = storedNumber(key);
    if (!s.present || failed_) return fallback;
    if (s.number.isNull() || !std::isfinite(s.number.asDouble())) {
        note(key, s.number.isNull() ? s.stored : realText(s.number.asDouble()), realText(fallback));
        return fallback;
    }
    const double stored = s.number.asDouble();
    const double kept = stored >= low && stored <= high ? stored
                        : outside == Outside::Fallback  ? fallback
                                                        : std::clamp(stored, low, high);
    if (kept != stored) note(key, realText(stored), realText(kept));
    return kept;
}

std::int32_t KeyedUnarchiver::decodeInt32(std::string_view key, std::int32_t low,
                                          std::int32_t high) {
    // Without a fallback, 0 brought into the range is used: with range 1 to 5 the fallback is 1.
    return decodeInt32(key, low, high, std::clamp<std::int32_t>(0, low, high));
}

std::int32_t KeyedUnarchiver::decodeInt32(std::string_view key, std::int32_t low, std::int32_t high,
                                          std::int32_t fallback) {
    // The fallback is clamped too, so given low <= high, as std::clamp requires, the result lies
    // in [low, high] and the narrowing cast keeps it.
    return static_cast<std::int32_t>(
        wholeNumber(key, low, high, std::clamp<std::int32_t>(fallback, low, high)));
}

std::int64_t KeyedUnarchiver::decodeInteger(std::string_view key, std::int64_t low,
                                            std::int64_t high) {
    return wholeNumber(key, low, high, std::clamp<std::int64_t>(0, low, high));
}

// An absent key gives NO silently; null or NaN gives NO with a note; any other number goes through
// asBool.
bool KeyedUnarchiver::decodeBool(std::string_view key) {
    const StoredNumber s = storedNumber(key);
    if (!s.present || failed_) return false;
    if (s.number.isNull() || (s.number.isReal() && std::isnan(s.number.asDouble()))) {
        note(key, s.number.isNull() ? s.stored : "NaN", "NO");
        return false;
    }
    return s.number.asBool();
}

float KeyedUnarchiver::decodeFloat(std::string_view key, float low, float high, float fallback,
                                   Outside outside) {
    // The range test is done in double; the result is then narrowed to float.
    return static_cast<float>(realNumber(key, low, high, fallback, outside));
}

double KeyedUnarchiver::decodeDouble(std::string_view key, double low, double high, double fallback,
                                     Outside outside) {
    return realNumber(key, low, high, fallback, outside);
}

std::shared_ptr<Archivable> KeyedUnarchiver::decodeObject(std::string_view key) {
    std::uint64_t uid = 0;
    // An absent key or a "$null" reference gives nullptr without failing.
    if (!referenceAt(key, uid)) return nullptr;
    return objectAt(uid);
}

std::optional<Date> KeyedUnarchiver::decodeDate(std::string_view key) {
    // storedNumber is read first to learn whether the key is present and to describe a wrong
    // value; the date itself comes through decodeValue.
    const StoredNumber s = storedNumber(key);
    if (!s.present || failed_) return std::nullopt;
    const Value v = decodeValue(key);
    if (failed_) return std::nullopt;
    if (v.isDate()) return v.asDate();
    // "$null" is a date never set; a date record whose time was no number has been noted.
    if (v.isNull()) return std::nullopt;
    // Any other value, such as a plain number or text stored where a date belongs, is noted as "no
    // date".
    note(key, s.number.isNull() ? s.stored : realText(s.number.asDouble()), "no date");
    return std::nullopt;
}

Value KeyedUnarchiver::decodeValue(std::string_view key) {
    // The key names a date inside this value only while the value is read: one reached
    // afterwards another way (a dictionary's pairs, an opaque record) belongs to no such key.
    valueKey_ = std::string(key);
    // The guard clears valueKey_ on every return path, early ones included.
    struct ClearedWhenRead {
        std::string& key;
        ~ClearedWhenRead() { key.clear(); }
    } cleared{valueKey_};
    const Object item = lookup(key);
    if (item.kind == Kind::Invalid) return Value();
    std::uint64_t uid = 0;
    if (isReference(item, uid)) return checkReference(uid) ? valueAt(uid) : Value();
    Value scalar;
    if (scalarOf(item, scalar)) return scalar;
    fail("key \"" + std::string(key) + "\" holds no value");
    return Value();
}

// Resolves a key to a built-in collection record of one of two kinds; an absent key or "$null"
// gives an invalid object without failing, while any other kind fails.
KeyedUnarchiver::Object KeyedUnarchiver::containerAt(std::string_view key, Builtin kind,
                                                     Builtin alternative) {
    std::uint64_t uid = 0;
    if (!referenceAt(key, uid) || uid == 0) return Object{};
    const Object o = record(uid);
    const ClassInfo* info = o.kind == Kind::Dictionary ? classOf(o) : nullptr;
    if (failed_) return Object{};
    if (!info || (info->builtin != kind && info->builtin != alternative)) {
        fail("key \"" + std::string(key) + "\" holds no collection of the expected kind");
        return Object{};
    }
    // A collection still being decoded further out would be read again inside itself, so it is
    // refused as a cycle.
    if (entries_[uid].state == 1) {
        fail("object " + std::to_string(uid) + " contains itself");
        return Object{};
    }
    return o;
}

// Pairs keep the archived order and any duplicate keys, unlike the Dictionary valueAt builds;
// values are decoded as plain values.
std::vector<std::pair<Value, Value>> KeyedUnarchiver::decodeDictionaryPairs(std::string_view key) {
    std::vector<std::pair<Value, Value>> out;
    const Object o = containerAt(key, Builtin::Dictionary, Builtin::Dictionary);
    std::vector<std::uint64_t> keys, values;
    if (o.kind == Kind::Invalid || !readPairs(o, keys, values)) return out;
    for (std::size_t i = 0; i < keys.size() && !failed_; ++i) {
        Value k = keyAt(keys[i]);
        out.emplace_back(std::move(k), valueAt(values[i]));
    }
    if (failed_) out.clear();
    return out;
}

std::vector<std::shared_ptr<Archivable>> KeyedUnarchiver::decodeObjectList(std::string_view key) {
    std::vector<std::shared_ptr<Archivable>> out;
    const Object o = containerAt(key, Builtin::Array, Builtin::Set);
    std::vector<std::uint64_t> uids;
    if (o.kind == Kind::Invalid || !readUidList(o, "NS.objects", uids)) return out;
    out.reserve(uids.size());
    for (std::uint64_t u : uids) {
        auto object = objectAt(u);
        // objectAt gives null here only after a failure, since readUidList already refused
        // "$null", so the list then ends empty.
        if (!object) break;
        out.push_back(std::move(object));
    }
    if (failed_) out.clear();
    return out;
}

std::vector<std::pair<Value, std::shared_ptr<Archivable>>> KeyedUnarchiver::decodeObjectPairs(
    std::string_view key) {
    std::vector<std::pair<Value, std::shared_ptr<Archivable>>> out;
    const Object o = containerAt(key, Builtin::Dictionary, Builtin::Dictionary);
    std::vector<std::uint64_t> keys, values;
    if (o.kind == Kind::Invalid || !readPairs(o, keys, values)) return out;
    for (std::size_t i = 0; i < keys.size() && !failed_; ++i) {
        Value k = keyAt(keys[i]);
        // As in decodeObjectList, a null object means the archive failed, and the pairs are
        // cleared below.
        auto object = objectAt(values[i]);
        if (!object) break;
        out.emplace_back(std::move(k), std::move(object));
    }
    if (failed_) out.clear();
    return out;
}

namespace {

// Logs the reason, passes it to the caller's error when given, and returns an empty result of the
// caller's type.
template <class Result>
Result refused(const std::string& reason, std::string* error) {
    log("Keyed archive refused: " + reason);
    if (error) *error = reason;
    return Result{};
}

}  // namespace

// Decodes an archive whose root must be an allowed object. A failure, or a root of "$null", is
// logged and gives null; otherwise cut texts and numbers brought into range are each summed up in
// one log line.
std::shared_ptr<Archivable> KeyedUnarchiver::unarchiveObjectWithData(const Data& bytes,
                                                                     const AllowedClasses& classes,
                                                                     std::string* error) {
    // Each call gets its own unarchiver, so caches, budget and notes start fresh.
    KeyedUnarchiver coder(classes);
    std::uint64_t root = 0;
    std::shared_ptr<Archivable> object;
    if (coder.open(bytes, root)) object = coder.objectAt(root);
    if (coder.failed_) return refused<std::shared_ptr<Archivable>>(coder.failure_, error);
    if (coder.textsCut_ > 0) {
        log("Keyed archive: " + std::to_string(coder.textsCut_) + " text" +
            (coder.textsCut_ == 1 ? "" : "s") + " longer than " +
            std::to_string(classes.textLimit()) + " characters cut (the longest held " +
            std::to_string(coder.longestCut_) + ")");
    }
    if (!object) return refused<std::shared_ptr<Archivable>>("archive's root is \"$null\"", error);
    // Notes not taken by the objects' own decoding are logged here.
    const std::vector<std::string> ranged = coder.takeNumbersBroughtIntoRange();
    if (!ranged.empty()) {
        std::string line;
        for (const auto& change : ranged) line += (line.empty() ? "" : ", ") + change;
        log("Keyed archive values brought into range: " + line);
    }
    return object;
}

std::shared_ptr<Archivable> KeyedUnarchiver::unarchiveObjectWithFile(
    const std::filesystem::path& path, const AllowedClasses& classes, std::string* error) {
    Data bytes;
    // The file is read whole, then decoded as data with the same error reporting.
    if (!PlistTree::readFileBytes(path, bytes, error)) return nullptr;
    return unarchiveObjectWithData(bytes, classes, error);
}

std::optional<Value> KeyedUnarchiver::unarchiveValueWithData(const Data& bytes,
                                                             std::string* error) {
    // With no allowed classes only built-in kinds decode, so any other class fails the archive; a
    // "$null" root gives a null Value rather than a refusal.
    static const AllowedClasses none;
    KeyedUnarchiver coder(none);
    std::uint64_t root = 0;
    Value value;
    if (coder.open(bytes, root)) value = coder.valueAt(root);
    if (coder.failed_) return refused<std::optional<Value>>(coder.failure_, error);
    return value;
}

}  // namespace boutique
