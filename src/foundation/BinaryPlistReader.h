#pragma once
// Reads a binary property list in place, without building a tree: keyed archives are large
// flat tables, and looking objects up where they lie is much faster than libplist's copy.
// Every offset, size and reference is checked, so any byte string is safe to read.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class BinaryPlistReader {
public:
    static constexpr std::uint64_t npos = ~std::uint64_t{0};

    enum class Kind : std::uint8_t {
        Invalid,
        Null,
        Bool,
        Integer,
        Real,
        Date,
        Data,
        AsciiString,
        Utf16String,
        Uid,
        Array,
        Set,
        Dictionary
    };
    // One object's header. count: bytes of data and ASCII strings, code units of UTF-16
    // strings, entries of containers; width: bytes of a number or UID; payload: where its
    // content starts.
    struct Object {
        Kind kind = Kind::Invalid;
        bool flag = false;  // a boolean's value
        std::uint8_t width = 0;
        std::uint64_t count = 0;
        std::size_t payload = 0;
        bool isString() const { return kind == Kind::AsciiString || kind == Kind::Utf16String; }
        bool isContainer() const {
            return kind == Kind::Array || kind == Kind::Set || kind == Kind::Dictionary;
        }
    };

    // Checks the header, the trailer and the offset table. The bytes must outlive the reader.
    bool open(const std::uint8_t* bytes, std::size_t size, std::string* error);

    std::uint64_t objectCount() const { return count_; }
    std::uint64_t topObject() const { return top_; }

    // The object at an index of the object table; Kind::Invalid when it is malformed or the
    // index lies outside the table.
    Object object(std::uint64_t index) const;

    std::int64_t integer(const Object& o) const;
    double real(const Object& o) const;  // reals and dates
    std::uint64_t uid(const Object& o) const;
    std::string string(const Object& o) const;  // as UTF-8
    // The first `maxCharacters` characters of a string, as UTF-8; *cut tells whether it held
    // more. Only what is kept is read, so a huge text costs no more than a short one.
    std::string string(const Object& o, std::uint64_t maxCharacters, bool* cut) const;
    bool stringEquals(const Object& o, std::string_view text) const;
    const std::uint8_t* bytes(const Object& o) const { return data_ + o.payload; }

    // The i-th reference of a container (a dictionary's keys first, then its values), or
    // npos when it lies outside the object table.
    std::uint64_t ref(const Object& container, std::uint64_t i) const;
    // The value stored under a string key of a dictionary, or npos.
    std::uint64_t lookup(const Object& dictionary, std::string_view key) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t tableOffset_ = 0;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t top_ = 0;
};

}  // namespace boutique
