#pragma once
// Writes a binary property list object by object, sharing equal strings, numbers and UIDs
// as the platform's writer does. Keyed archives are written through it: it is many times
// faster than building and serialising a libplist tree.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/IdTable.h"
#include "foundation/Value.h"

namespace boutique {

class BinaryPlistWriter {
public:
    using Ref = std::uint32_t;  // an index into the object table

    Ref addInteger(std::int64_t value);
    Ref addReal(double value);
    Ref addBool(bool value);
    Ref addDate(double sinceReference);
    Ref addUid(std::uint64_t value);
    Ref addString(std::string_view text);  // UTF-8
    Ref addData(const std::uint8_t* bytes, std::size_t size);
    Ref addArray(const std::vector<Ref>& items) { return addArray(items.data(), items.size()); }
    Ref addArray(const Ref* items, std::size_t count);
    Ref addSet(const std::vector<Ref>& items);
    Ref addDictionary(const std::vector<Ref>& keys, const std::vector<Ref>& values);
    // A dictionary of count keys and as many values.
    Ref addDictionary(const Ref* keys, const Ref* values, std::size_t count);

    // Room for that many objects, scalar bytes, references and distinct strings, so that a
    // writer whose size is known roughly does not copy its tables as they grow.
    void reserve(std::size_t objects, std::size_t scalarBytes, std::size_t refs,
                 std::size_t strings, std::size_t textBytes);
    std::size_t objectCount() const { return objects_.size(); }
    std::size_t scalarBytes() const { return scalars_.size(); }
    std::size_t refCount() const { return refs_.size(); }
    std::size_t stringCount() const { return strings_.size(); }
    std::size_t textBytes() const { return strings_.textBytes(); }

    // The finished list with the given top object.
    Data finish(Ref top) const;

private:
    struct Object {
        bool container;
        std::uint8_t marker;  // the high half of a container's marker byte
        std::uint64_t count;  // bytes of a scalar, or references of a container
        std::size_t start;    // into scalars_ or refs_
    };
    Ref addScalar(const std::uint8_t* bytes, std::size_t size);
    Ref addContainer(std::uint8_t marker, const Ref* first, const Ref* second, std::size_t count);
    void appendNumberBytes(std::uint8_t markerHigh, std::uint64_t value, std::size_t width);

    std::vector<Object> objects_;
    Data scalars_;
    std::vector<Ref> refs_;
    TextIdTable strings_;    // ref of each string written
    IdTable integers_;       // ref of each integer written
    IdTable reals_;          // ref of each real written, by its bits
    std::vector<Ref> uids_;  // ref + 1 by UID value, 0 when not written yet
    Ref bools_[2] = {0, 0};
    bool haveBool_[2] = {false, false};
};

}  // namespace boutique
