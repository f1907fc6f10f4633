#pragma once
// Writes the phone's keyed-archive format: a binary property list with "$archiver",
// "$version", "$top" and a flat "$objects" table that refers to itself by UID. The original
// clients read what this writes, so save files and uploaded saves travel both ways.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Archivable.h"
#include "foundation/BinaryPlistWriter.h"
#include "foundation/IdTable.h"
#include "foundation/Value.h"

namespace boutique {

// How plain values are written.
struct ArchiveStyle {
    // Arrays, dictionaries and sets as NSMutableArray, NSMutableDictionary and
    // NSMutableSet (what the game's own collections are), else their immutable kinds.
    bool mutableContainers = true;
    // Strings as NSMutableString objects rather than plain strings.
    bool mutableStrings = false;
    // Dictionary keys that are the decimal text of an integer ("2", "-1") are written
    // as numbers, for dictionaries keyed by ids or groups.
    bool numberKeys = false;
};

class KeyedArchiver {
public:
    using Style = ArchiveStyle;

    KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // The whole archive, or empty data (and a logged reason) when the graph cannot be
    // archived (a reference cycle or excessive nesting).
    static Data archivedDataWithRootObject(const Archivable& root);
    static Data archivedDataWithRootValue(const Value& root, Style style = {});
    // Archives and writes atomically; false when archiving or writing failed.
    static bool archiveRootObjectToFile(const Archivable& root, const std::filesystem::path& path);

    // Scalars, stored inline in the current object under the key.
    void encodeInt32(std::int32_t value, std::string_view key);
    void encodeInteger(std::int64_t value, std::string_view key);
    void encodeBool(bool value, std::string_view key);
    void encodeFloat(float value, std::string_view key);
    void encodeDouble(double value, std::string_view key);

    // An object by reference; an object met again is written once and referred to again.
    // A null object is recorded as the archive's "$null".
    void encodeObject(const Archivable* object, std::string_view key);
    template <class T>
    void encodeObject(const std::shared_ptr<T>& object, std::string_view key) {
        encodeObject(static_cast<const Archivable*>(object.get()), key);
    }

    // A plain value (string, number, data, date, array, dictionary) by reference; an array
    // or dictionary shared by several places (copies of one Value) is written once. Null
    // writes "$null"; null members of containers are left out, as the platform's
    // collections cannot hold them.
    void encodeValue(const Value& value, std::string_view key, Style style = {});
    // A string, written as encodeValue(Value(text)) writes it, without copying it into a Value.
    template <class S>
    requires std::same_as<S, std::string>
    void encodeValue(const S& text, std::string_view key, Style style = {}) {
        encodeText(text, key, style);
    }
    // The members of the array as a set (NSMutableSet or NSSet).
    void encodeSet(const Array& members, std::string_view key, Style style = {});

    // An array of objects (NSMutableArray or NSArray); null entries are left out.
    template <class T>
    void encodeObjects(const std::vector<std::shared_ptr<T>>& objects, std::string_view key,
                       Style style = {}) {
        std::vector<const Archivable*> list;
        list.reserve(objects.size());
        for (const auto& o : objects) list.push_back(o.get());
        encodeObjectList(list, key, style);
    }
    // A dictionary of objects, from any sequence of (key, object) pairs whose keys are
    // numbers or strings, written in the sequence's order.
    template <class Entries>
    void encodeObjectDictionary(const Entries& entries, std::string_view key, Style style = {}) {
        std::vector<std::pair<Value, const Archivable*>> list;
        for (const auto& [k, o] : entries)
            list.emplace_back(std::piecewise_construct, std::forward_as_tuple(k),
                              std::forward_as_tuple(o.get()));
        encodeObjectPairs(list, key, style);
    }

    bool failed() const { return failed_; }
    // Stops the archive; what it holds so far is thrown away.
    void fail(std::string reason);

private:
    using Ref = BinaryPlistWriter::Ref;
    // The record of the object being encoded: its keys and values so far.
    struct Record {
        std::vector<Ref> keys, values;
    };

    std::uint64_t reserveSlot();
    void setKey(std::string_view key, Ref value);
    void encodeText(std::string_view text, std::string_view key, const Style& style);
    std::uint64_t referenceObject(const Archivable* object);
    std::uint64_t referenceValue(const Value& value, const Style& style, std::size_t depth);
    std::uint64_t referenceContainer(const Value& value, const Style& style, std::size_t depth);
    std::uint64_t referenceString(std::string_view s, const Style& style);
    std::uint64_t referenceKey(const std::string& key, const Style& style);
    std::uint64_t referenceScalar(const Value& value);
    std::uint64_t referenceInteger(std::int64_t value);
    std::uint64_t referenceClass(const std::string& name, const Archivable* object);
    // Completes the record of an object whose slot is already reserved.
    void fillSlot(std::uint64_t uid, std::uint64_t classUid,
                  std::initializer_list<std::pair<const char*, Ref>> fields);
    // An array of the UIDs pending_[from, from + count) (every step-th from the first).
    Ref uidArray(std::size_t from, std::size_t count, std::size_t step);
    void encodeObjectList(const std::vector<const Archivable*>& objects, std::string_view key,
                          const Style& style);
    void encodeObjectPairs(const std::vector<std::pair<Value, const Archivable*>>& pairs,
                           std::string_view key, const Style& style);
    Data finish(std::uint64_t rootUid);

    BinaryPlistWriter writer_;
    std::vector<Ref> table_;       // "$objects": the written object of each UID
    std::vector<Record> records_;  // records being encoded, innermost last
    std::size_t depth_ = 0;        // records_[0..depth_) are in use
    bool failed_ = false;
    std::string failure_;
    // The UID of each object written, by address; kInProgress is set while it is encoded.
    IdTable objectIds_;
    TextIdTable stringIds_;
    TextIdTable classIds_;
    IdTable integerIds_;
    IdTable realIds_;  // by the bits of the real
    std::uint64_t boolIds_[2] = {0, 0};
    // UIDs of the members of the containers being encoded, innermost last.
    std::vector<std::uint64_t> pending_;
    std::vector<Ref> keyScratch_, valueScratch_;
    // Arrays and dictionaries already written, by shared container and style, each with a
    // copy of its value that keeps the container (and so its address) alive.
    std::map<std::pair<const void*, int>, std::pair<Value, std::uint64_t>> containerIds_;
    std::size_t work_ = 0;  // objects and values visited, bounded
};

}  // namespace boutique
