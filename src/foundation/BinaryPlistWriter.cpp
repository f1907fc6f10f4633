/*
 * Builds a binary property list from calls that each add one object and return its index in the
 * object table. Refs are handed out in creation order, which is also the order objects take in the
 * file. Scalars are encoded at once into scalars_ with their marker bytes, while containers keep
 * only their references in refs_ until finish picks the reference width. Strings, integers, reals,
 * booleans and small UIDs are looked up before being added, so equal values share one object;
 * dates and data never do. finish sizes the whole file, then writes the header, each object, the
 * offset table and the 32-byte trailer that BinaryPlistReader::open expects.
 */
#include "foundation/BinaryPlistWriter.h"

#include <cstring>

namespace boutique {

namespace {

// Writes width bytes, most significant first. For example, 300 at width 2 gives 01 2C.
void putBigEndian(Data& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i-- > 0;)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The smallest of 1, 2, 4 or 8 bytes that holds the value.
std::size_t widthFor(std::uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFFu) return 4;
    return 8;
}

// Turns a width of 1, 2, 4 or 8 into the 0 to 3 stored in a marker's low half.
std::uint8_t log2Width(std::size_t width) {
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

// A count after a marker: in its low half when small, else as a following integer object.
void putMarkerAndCount(Data& out, std::uint8_t high, std::uint64_t count) {
    // For example, a count of 20 becomes the marker with low half 0x0F, then 0x10 and the single
    // byte 0x14.
    if (count < 15) {
        out.push_back(static_cast<std::uint8_t>((high << 4) | count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>((high << 4) | 0x0F));
    const std::size_t w = widthFor(count);
    out.push_back(static_cast<std::uint8_t>(0x10 | log2Width(w)));
    putBigEndian(out, count, w);
}

// Decodes UTF-8 into UTF-16 code units; malformed bytes become U+FFFD.
std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= s.size();
            // Keeps the payload bits of the lead byte. For example, C3 A9 gives 0xC3 & 0x1F = 3,
            // then (3 << 6) | 0x29 = 0xE9.
            std::uint32_t v = b & (0x7F >> len);
            for (std::size_t k = 1; ok && k < len; ++k) {
                const auto cb = static_cast<unsigned char>(s[i + k]);
                ok = (cb & 0xC0) == 0x80;
                v = (v << 6) | (cb & 0x3F);
            }
            const std::uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            // Overlong forms, values past U+10FFFF and encoded surrogates are refused. Only the
            // lead byte is then skipped, as U+FFFD, and decoding resumes at the next byte.
            if (ok && v >= minimum && v <= 0x10FFFF && !(v >= 0xD800 && v < 0xE000))
                c = v;
            else
                len = 1;
        }
        // Code points beyond the basic plane are split into a surrogate pair.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return out;
}

}  // namespace

// Records where the bytes start in scalars_. A scalar's count includes its marker bytes, so finish
// copies it unchanged.
BinaryPlistWriter::Ref BinaryPlistWriter::addScalar(const std::uint8_t* bytes, std::size_t size) {
    objects_.push_back({false, 0, size, scalars_.size()});
    scalars_.insert(scalars_.end(), bytes, bytes + size);
    return static_cast<Ref>(objects_.size() - 1);
}

void BinaryPlistWriter::appendNumberBytes(std::uint8_t marker, std::uint64_t value,
                                          std::size_t width) {
    // One marker byte plus at most 8 value bytes.
    std::uint8_t buf[9];
    buf[0] = marker;
    for (std::size_t i = 0; i < width; ++i)
        buf[1 + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    addScalar(buf, 1 + width);
}

void BinaryPlistWriter::reserve(std::size_t objects, std::size_t scalarBytes, std::size_t refs,
                                std::size_t strings, std::size_t textBytes) {
    objects_.reserve(objects);
    scalars_.reserve(scalarBytes);
    refs_.reserve(refs);
    strings_.reserve(strings, textBytes);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addInteger(std::int64_t value) {
    // Integers are keyed by their 64-bit pattern, so each value is written once and later calls
    // return the same ref.
    auto [ref, fresh] = integers_.tryEmplace(static_cast<std::uint64_t>(value));
    if (fresh) {
        // Only 8-byte integers are signed in the format.
        const std::size_t w = value < 0 ? 8 : widthFor(static_cast<std::uint64_t>(value));
        appendNumberBytes(static_cast<std::uint8_t>(0x10 | log2Width(w)),
                          static_cast<std::uint64_t>(value), w);
        *ref = static_cast<Ref>(objects_.size() - 1);
    }
    return *ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addReal(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // Keyed by bit pattern, so 0.0 and -0.0 stay separate objects while identical bit patterns
    // share one.
    auto [ref, fresh] = reals_.tryEmplace(bits);
    if (fresh) {
        appendNumberBytes(0x23, bits, 8);
        *ref = static_cast<Ref>(objects_.size() - 1);
    }
    return *ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addBool(bool value) {
    // Each of the two booleans is written at most once.
    if (!haveBool_[value]) {
        const std::uint8_t marker = value ? 0x09 : 0x08;
        bools_[value] = addScalar(&marker, 1);
        haveBool_[value] = true;
    }
    return bools_[value];
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDate(double sinceReference) {
    std::uint64_t bits;
    std::memcpy(&bits, &sinceReference, 8);
    appendNumberBytes(0x33, bits, 8);
    return static_cast<Ref>(objects_.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addUid(std::uint64_t value) {
    // UIDs below 2^24 are remembered in a table indexed by value that grows by half again past the
    // value asked for. Larger UIDs are written anew each time.
    if (value < (std::uint64_t{1} << 24)) {
        if (value >= uids_.size()) uids_.resize(value + 1 + value / 2, 0);
        if (uids_[value]) return uids_[value] - 1;
    }
    const std::size_t w = widthFor(value);
    appendNumberBytes(static_cast<std::uint8_t>(0x80 | (w - 1)), value, w);
    const Ref ref = static_cast<Ref>(objects_.size() - 1);
    // Stores ref + 1 so that 0 can mean not written yet.
    if (value < uids_.size()) uids_[value] = ref + 1;
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addString(std::string_view text) {
    auto [ref, fresh] = strings_.tryEmplace(text);
    if (!fresh) return *ref;
    const std::size_t start = scalars_.size();
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // Pure ASCII is stored byte for byte with its byte count. Any other text goes as big-endian
    // UTF-16 with its count of code units.
    if (ascii) {
        putMarkerAndCount(scalars_, 0x5, text.size());
        scalars_.insert(scalars_.end(), text.begin(), text.end());
    } else {
        const std::u16string units = toUtf16(text);
        putMarkerAndCount(scalars_, 0x6, units.size());
        for (char16_t u : units) putBigEndian(scalars_, u, 2);
    }
    objects_.push_back({false, 0, scalars_.size() - start, start});
    *ref = static_cast<Ref>(objects_.size() - 1);
    return *ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addData(const std::uint8_t* bytes, std::size_t size) {
    Data head;
    putMarkerAndCount(head, 0x4, size);
    // The count covers the marker and count bytes as well as the data, so finish copies the whole
    // scalar in one piece.
    objects_.push_back({false, 0, head.size() + size, scalars_.size()});
    scalars_.insert(scalars_.end(), head.begin(), head.end());
    scalars_.insert(scalars_.end(), bytes, bytes + size);
    return static_cast<Ref>(objects_.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addContainer(std::uint8_t marker, const Ref* first,
                                                       const Ref* second, std::size_t count) {
    // A dictionary's count is its number of keys. Its keys and then its values are stored back to
    // back, which finish reads as count * 2 references.
    objects_.push_back({true, marker, count, refs_.size()});
    refs_.insert(refs_.end(), first, first + count);
    if (second) refs_.insert(refs_.end(), second, second + count);
    return static_cast<Ref>(objects_.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addArray(const Ref* items, std::size_t count) {
    return addContainer(0xA, items, nullptr, count);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addSet(const std::vector<Ref>& items) {
    return addContainer(0xC, items.data(), nullptr, items.size());
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary(const std::vector<Ref>& keys,
                                                        const std::vector<Ref>& values) {
    // A dictionary has a value for each key; extra entries on either side are left out.
    const std::size_t count = keys.size() < values.size() ? keys.size() : values.size();
    return addContainer(0xD, keys.data(), values.data(), count);
}

BinaryPlistWriter::Ref BinaryPlistWriter::addDictionary(const Ref* keys, const Ref* values,
                                                        std::size_t count) {
    return addContainer(0xD, keys, values, count);
}

Data BinaryPlistWriter::finish(Ref top) const {
    // The reference width is the one that fits the highest index. An empty table gives 1.
    const std::size_t refSize = widthFor(objects_.empty() ? 0 : objects_.size() - 1);
    const auto headerSize = [](std::uint64_t count) {
        // Must match the marker and count bytes the writing loop emits: one byte below 15,
        // otherwise the marker, an integer marker and the count's width. If the two disagree, the
        // buffer size no longer matches what is written.
        return count < 15 ? std::size_t{1} : 2 + widthFor(count);
    };
    // Sized in advance and filled in place: this loop runs once per object of a save.
    std::size_t size = 8;
    for (const Object& o : objects_) {
        if (!o.container) {
            size += o.count;
        } else {
            const std::size_t refs = o.marker == 0xD ? o.count * 2 : o.count;
            size += headerSize(o.count) + refs * refSize;
        }
    }
    // Objects end where the offset table begins, so this size is also the table's position, and
    // its width sets the offset size.
    const std::uint64_t tableOffset = size;
    const std::size_t offsetSize = widthFor(tableOffset);
    Data out(size + objects_.size() * offsetSize + 32);
    std::uint8_t* p = out.data();
    const auto put = [&p](std::uint64_t value, std::size_t width) {
        for (std::size_t i = width; i-- > 0;) *p++ = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::memcpy(p, "bplist00", 8);
    p += 8;
    std::uint8_t* table = out.data() + tableOffset;
    for (const Object& o : objects_) {
        // Each object's offset goes into the table as the object is written, in ref order.
        const std::uint64_t offset = static_cast<std::uint64_t>(p - out.data());
        for (std::size_t i = offsetSize; i-- > 0;)
            *table++ = static_cast<std::uint8_t>(offset >> (8 * i));
        if (!o.container) {
            std::memcpy(p, scalars_.data() + o.start, o.count);
            p += o.count;
            continue;
        }
        if (o.count < 15) {
            *p++ = static_cast<std::uint8_t>((o.marker << 4) | o.count);
        } else {
            *p++ = static_cast<std::uint8_t>((o.marker << 4) | 0x0F);
            const std::size_t w = widthFor(o.count);
            *p++ = static_cast<std::uint8_t>(0x10 | log2Width(w));
            put(o.count, w);
        }
        const std::size_t refs = o.marker == 0xD ? o.count * 2 : o.count;
        const Ref* r = refs_.data() + o.start;
        // Two- and four-byte references are written directly, and other widths go through put.
        if (refSize == 2) {
            for (std::size_t i = 0; i < refs; ++i, p += 2) {
                p[0] = static_cast<std::uint8_t>(r[i] >> 8);
                p[1] = static_cast<std::uint8_t>(r[i]);
            }
        } else if (refSize == 4) {
            for (std::size_t i = 0; i < refs; ++i, p += 4) {
                p[0] = static_cast<std::uint8_t>(r[i] >> 24);
                p[1] = static_cast<std::uint8_t>(r[i] >> 16);
                p[2] = static_cast<std::uint8_t>(r[i] >> 8);
                p[3] = static_cast<std::uint8_t>(r[i]);
            }
        } else {
            for (std::size_t i = 0; i < refs; ++i) put(r[i], refSize);
        }
    }
    // table has moved past the last offset by now, so the trailer follows it: six zero bytes, the
    // two widths, then the object count, top ref and table position as 8-byte numbers.
    p = table;
    std::memset(p, 0, 6);
    p += 6;
    *p++ = static_cast<std::uint8_t>(offsetSize);
    *p++ = static_cast<std::uint8_t>(refSize);
    put(objects_.size(), 8);
    put(top, 8);
    put(tableOffset, 8);
    return out;
}

}  // namespace boutique
