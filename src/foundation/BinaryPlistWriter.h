#pragma once
// Writes a binary property list object by object, sharing equal strings, numbers and UIDs
// as the platform's writer does. Keyed archives are written through it: it is many times
// faster than building and serialising a libplist tree.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    Ref addArray(const std::vector<Ref>& items);
    Ref addSet(const std::vector<Ref>& items);
    Ref addDictionary(const std::vector<Ref>& keys, const std::vector<Ref>& values);

    // The finished list with the given top object.
    Data finish(Ref top) const;

private:
    struct Object {
        bool container;
        std::uint8_t marker;  // the high half of a container's marker byte
        std::uint64_t count;  // bytes of a scalar, or references of a container
        std::size_t start;    // into scalars_ or refs_
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    Ref addScalar(const std::uint8_t* bytes, std::size_t size);
    Ref addContainer(std::uint8_t marker, const std::vector<Ref>& first,
                     const std::vector<Ref>* second);
    void appendNumberBytes(std::uint8_t markerHigh, std::uint64_t value, std::size_t width);

    std::vector<Object> objects_;
    Data scalars_;
    std::vector<Ref> refs_;
    std::unordered_map<std::string, Ref, TextHash, std::equal_to<>> strings_;
    std::unordered_map<std::int64_t, Ref> integers_;
    std::unordered_map<std::uint64_t, Ref> reals_;
    std::vector<Ref> uids_;  // ref + 1 by UID value, 0 when not written yet
    Ref bools_[2] = {0, 0};
    bool haveBool_[2] = {false, false};
};

}  // namespace boutique
