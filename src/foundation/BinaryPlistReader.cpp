/*
 * Reads a binary property list where it lies in memory and decodes objects only when they are
 * asked for. open checks the 32-byte trailer and the offset table once and must succeed before any
 * other call. object then turns a table index into a header (kind, width, count, payload offset),
 * checking each size against the start of the offset table. The typed accessors read payloads
 * through such a header, and ref and lookup follow a container's references to further indexes
 * that can again be passed to object.
 */
#include "foundation/BinaryPlistReader.h"

#include <algorithm>
#include <cstring>

#include "foundation/Utf8.h"

namespace boutique {

namespace {

// Reads size bytes as one unsigned number, most significant first. For example, bytes 01 2C give
// 300. Only sizes up to 8 keep every byte.
std::uint64_t bigEndian(const std::uint8_t* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

bool refuse(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

// The trailer holds the offset width at byte 6, the reference width at byte 7, then three 8-byte
// fields: object count, top object and offset-table position.
bool BinaryPlistReader::open(const std::uint8_t* bytes, std::size_t size, std::string* error) {
    if (size < 8 + 32 || std::memcmp(bytes, "bplist00", 8) != 0)
        return refuse(error, "binary list shorter than its header and trailer");
    const std::uint8_t* trailer = bytes + size - 32;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    count_ = bigEndian(trailer + 8, 8);
    top_ = bigEndian(trailer + 16, 8);
    const std::uint64_t table = bigEndian(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
        return refuse(error, "binary list has bad offset or reference sizes");
    if (count_ == 0 || top_ >= count_)
        return refuse(error, "binary list has a bad object count or top object");
    const std::size_t objectsEnd = size - 32;
    // The table must start after the 8-byte header and end before the trailer. Dividing the space
    // by the offset width, rather than multiplying the count by it, cannot overflow. This also
    // bounds count_ by the file size.
    if (table < 8 || table > objectsEnd || count_ > (objectsEnd - table) / offsetSize_)
        return refuse(error, "binary list offset table lies outside the file");
    data_ = bytes;
    tableOffset_ = static_cast<std::size_t>(table);
    return true;
}

// Every object sits between the header and the offset table, so each payload check below is made
// against tableOffset_.
BinaryPlistReader::Object BinaryPlistReader::object(std::uint64_t index) const {
    Object o;
    if (index >= count_) return o;
    const std::uint64_t off = bigEndian(data_ + tableOffset_ + index * offsetSize_, offsetSize_);
    // An offset outside the object area gives an Invalid object rather than a read past it.
    if (off < 8 || off >= tableOffset_) return o;
    const std::uint8_t marker = data_[off];
    const unsigned high = marker >> 4, low = marker & 0x0F;
    std::size_t pos = static_cast<std::size_t>(off) + 1;
    // Tells whether n units fit between pos and the table. Dividing the remaining room rather than
    // multiplying n keeps huge counts from overflowing.
    const auto fits = [&](std::uint64_t n, std::uint64_t unit) {
        return n <= (tableOffset_ - pos) / unit;
    };
    // Counts of 15 and more follow the marker as an integer object.
    const auto readCount = [&](std::uint64_t& n) {
        n = low;
        if (low != 0x0F) return true;
        if (pos >= tableOffset_ || (data_[pos] >> 4) != 0x1) return false;
        // The integer's low half is the base-2 log of its width. For example, 0x11 is followed by
        // 2 bytes. Widths over 8 are refused because bigEndian reads at most 8.
        const std::size_t w = std::size_t{1} << (data_[pos] & 0x0F);
        if (w > 8 || pos + 1 + w > tableOffset_) return false;
        n = bigEndian(data_ + pos + 1, w);
        pos += 1 + w;
        return true;
    };
    // Any marker not handled below, or one whose sizes do not fit, leaves the object Invalid.
    Kind kind = Kind::Invalid;
    std::uint64_t n = 0;
    switch (high) {
        case 0x0:
            if (low == 0x0) kind = Kind::Null;
            if (low == 0x8 || low == 0x9) {
                kind = Kind::Bool;
                o.flag = low == 0x9;
            }
            break;
        case 0x1:
            // Integer widths are 1, 2, 4, 8 or 16 bytes.
            if (low <= 4 && fits(std::uint64_t{1} << low, 1)) {
                kind = Kind::Integer;
                o.width = static_cast<std::uint8_t>(1u << low);
            }
            break;
        case 0x2:
            if ((low == 2 || low == 3) && fits(std::uint64_t{1} << low, 1)) {
                kind = Kind::Real;
                o.width = static_cast<std::uint8_t>(1u << low);
            }
            break;
        case 0x3:
            if (low == 3 && fits(8, 1)) {
                kind = Kind::Date;
                o.width = 8;
            }
            break;
        case 0x4:
            if (readCount(n) && fits(n, 1)) kind = Kind::Data;
            break;
        case 0x5:
            if (readCount(n) && fits(n, 1)) kind = Kind::AsciiString;
            break;
        case 0x6:
            if (readCount(n) && fits(n, 2)) kind = Kind::Utf16String;
            break;
        case 0x8:
            // A UID's low half is its width minus one, so 1 to 8 bytes.
            if (low < 8 && fits(low + 1, 1)) {
                kind = Kind::Uid;
                o.width = static_cast<std::uint8_t>(low + 1);
            }
            break;
        case 0xA:
            if (readCount(n) && fits(n, refSize_)) kind = Kind::Array;
            break;
        case 0xC:
            if (readCount(n) && fits(n, refSize_)) kind = Kind::Set;
            break;
        case 0xD:
            // Since count_ is bounded by the file size in open, n <= 2 * count_ keeps n * 2 from
            // overflowing.
            if (readCount(n) && n <= count_ * 2 && fits(n * 2, refSize_)) kind = Kind::Dictionary;
            break;
        default:
            break;
    }
    o.kind = kind;
    o.count = n;
    o.payload = pos;
    return o;
}

std::int64_t BinaryPlistReader::integer(const Object& o) const {
    if (o.kind != Kind::Integer) return 0;
    // 16-byte integers hold values beyond the signed range; their low half is kept.
    const std::size_t skip = o.width == 16 ? 8 : 0;
    return static_cast<std::int64_t>(bigEndian(data_ + o.payload + skip, o.width - skip));
}

// Four-byte reals are read as a float and widened. Dates share the 8-byte double layout.
double BinaryPlistReader::real(const Object& o) const {
    if (o.kind != Kind::Real && o.kind != Kind::Date) return 0;
    const std::uint64_t bits = bigEndian(data_ + o.payload, o.width);
    if (o.width == 4) {
        const auto b32 = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &b32, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::uint64_t BinaryPlistReader::uid(const Object& o) const {
    return o.kind == Kind::Uid ? bigEndian(data_ + o.payload, o.width) : 0;
}

std::string BinaryPlistReader::string(const Object& o) const {
    return string(o, o.count, nullptr);
}

// ASCII text is copied as it is. UTF-16 text is converted one character at a time, so
// maxCharacters counts code points, not code units or bytes.
std::string BinaryPlistReader::string(const Object& o, std::uint64_t maxCharacters,
                                      bool* cut) const {
    if (cut) *cut = false;
    if (o.kind == Kind::AsciiString) {
        const std::uint64_t kept = std::min(o.count, maxCharacters);
        if (cut) *cut = kept < o.count;
        return std::string(reinterpret_cast<const char*>(data_ + o.payload), kept);
    }
    if (o.kind != Kind::Utf16String) return {};
    std::string out;
    out.reserve(std::min(o.count, maxCharacters));
    const std::uint8_t* p = data_ + o.payload;
    std::uint64_t characters = 0;
    for (std::uint64_t i = 0; i < o.count; ++i) {
        // cut is set only when code units remain beyond the limit.
        if (characters == maxCharacters) {
            if (cut) *cut = true;
            break;
        }
        std::uint32_t c = (std::uint32_t{p[2 * i]} << 8) | p[2 * i + 1];
        // A high surrogate followed by a low one forms one code point. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < o.count) {
            const std::uint32_t low = (std::uint32_t{p[2 * i + 2]} << 8) | p[2 * i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
        Utf8::append(out, c);
        ++characters;
    }
    return out;
}

bool BinaryPlistReader::stringEquals(const Object& o, std::string_view text) const {
    // Every code unit gives at least one byte of UTF-8: a longer text is never read whole.
    if (o.count > text.size()) return false;
    if (o.kind == Kind::AsciiString)
        return o.count == text.size() && std::memcmp(data_ + o.payload, text.data(), o.count) == 0;
    // UTF-16 keys are converted whole before comparing. Any other kind never equals text.
    return o.kind == Kind::Utf16String && string(o) == text;
}

// A dictionary holds count keys followed by count values, so it has twice as many references. A
// reference pointing outside the object table comes back as npos.
std::uint64_t BinaryPlistReader::ref(const Object& c, std::uint64_t i) const {
    const std::uint64_t total = c.kind == Kind::Dictionary ? c.count * 2 : c.count;
    if (!c.isContainer() || i >= total) return npos;
    const std::uint64_t r = bigEndian(data_ + c.payload + i * refSize_, refSize_);
    return r < count_ ? r : npos;
}

// Scans keys in order, so the first matching key wins when keys repeat. Keys that are not strings
// never match, and a match returns the value in the second half at the same position.
std::uint64_t BinaryPlistReader::lookup(const Object& dictionary, std::string_view key) const {
    if (dictionary.kind != Kind::Dictionary) return npos;
    for (std::uint64_t i = 0; i < dictionary.count; ++i) {
        const std::uint64_t k = ref(dictionary, i);
        if (k != npos && stringEquals(object(k), key)) return ref(dictionary, dictionary.count + i);
    }
    return npos;
}

}  // namespace boutique
