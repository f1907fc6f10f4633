#include "foundation/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace boutique {

namespace {

// A save or settings file is a few hundred kilobytes; anything near these limits is
// damaged or hostile, and refusing it early keeps libplist from chewing on it.
constexpr std::size_t kMaxInputBytes = 64u * 1024 * 1024;
constexpr std::size_t kMaxDepth = 512;
// libplist expands every reference of a binary list into its own node, so a small file
// of shared containers can unfold exponentially; this bounds the unfolded tree.
constexpr std::uint64_t kMaxExpandedNodes = 8u * 1024 * 1024;

struct PlistDeleter {
    void operator()(void* node) const {
        if (node) plist_free(static_cast<plist_t>(node));
    }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

bool fail(std::string* error, std::string reason) {
    std::cerr << "Property list refused: " << reason << "\n";
    if (error) *error = std::move(reason);
    return false;
}

std::uint64_t readBigEndian(const std::uint8_t* p, std::size_t size) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

// Walks the object table of a binary list without recursion, checking every offset and
// reference, and measures depth and unfolded size before libplist (which recurses and
// unfolds shared objects) sees it.
bool checkBinary(const Data& bytes, std::string* error) {
    const std::size_t n = bytes.size();
    if (n < 8 + 32) return fail(error, "binary list shorter than its header and trailer");
    const std::uint8_t* trailer = bytes.data() + n - 32;
    const std::size_t offsetSize = trailer[6];
    const std::size_t refSize = trailer[7];
    const std::uint64_t count = readBigEndian(trailer + 8, 8);
    const std::uint64_t top = readBigEndian(trailer + 16, 8);
    const std::uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
        return fail(error, "binary list has bad offset or reference sizes");
    if (count == 0 || count > kMaxExpandedNodes || top >= count)
        return fail(error, "binary list has a bad object count or top object");
    const std::size_t objectsEnd = n - 32;
    if (tableOffset < 8 || tableOffset > objectsEnd ||
        count > (objectsEnd - tableOffset) / offsetSize)
        return fail(error, "binary list offset table lies outside the file");

    auto offsetOf = [&](std::uint64_t index) {
        return readBigEndian(bytes.data() + tableOffset + index * offsetSize, offsetSize);
    };
    // Children of a container object, or none for a scalar; false if it is malformed.
    auto children = [&](std::uint64_t index, std::uint64_t& first,
                        std::uint64_t& childCount) -> bool {
        childCount = 0;
        std::uint64_t off = offsetOf(index);
        if (off < 8 || off >= tableOffset) return false;
        const std::uint8_t marker = bytes[off];
        const unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return true;
        std::uint64_t size = marker & 0x0F;
        std::uint64_t pos = off + 1;
        if (size == 0x0F) {
            if (pos >= tableOffset || (bytes[pos] >> 4) != 0x1) return false;
            const std::size_t intSize = std::size_t{1} << (bytes[pos] & 0x0F);
            if (intSize > 8 || pos + 1 + intSize > tableOffset) return false;
            size = readBigEndian(bytes.data() + pos + 1, intSize);
            pos += 1 + intSize;
        }
        const std::uint64_t refs = kind == 0xD ? size * 2 : size;
        if (size > count * 2 || refs > (tableOffset - pos) / refSize) return false;
        first = pos;
        childCount = refs;
        return true;
    };

    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(count, kNew);
    std::vector<std::uint32_t> depth(count, 1);
    std::vector<std::uint64_t> expanded(count, 1);
    struct Frame {
        std::uint64_t index, first, childCount, next;
    };
    std::vector<Frame> stack;
    auto open = [&](std::uint64_t index) -> bool {
        Frame f{index, 0, 0, 0};
        if (!children(index, f.first, f.childCount)) return false;
        state[index] = kOpen;
        stack.push_back(f);
        return true;
    };
    if (!open(top)) return fail(error, "binary list has a malformed object");
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.childCount) {
            state[f.index] = kDone;
            const std::uint64_t done = f.index;
            stack.pop_back();
            if (!stack.empty()) {
                const std::uint64_t parent = stack.back().index;
                depth[parent] = std::max(depth[parent], depth[done] + 1);
                expanded[parent] =
                    std::min(expanded[parent] + expanded[done], kMaxExpandedNodes + 1);
            }
            if (depth[done] > kMaxDepth) return fail(error, "binary list nests too deeply");
            if (expanded[done] > kMaxExpandedNodes)
                return fail(error, "binary list unfolds into too many objects");
            continue;
        }
        const std::uint64_t ref = readBigEndian(bytes.data() + f.first + f.next * refSize, refSize);
        ++f.next;
        if (ref >= count) return fail(error, "binary list refers to a missing object");
        if (state[ref] == kOpen) return fail(error, "binary list contains itself");
        if (state[ref] == kDone) {
            const std::uint64_t parent = f.index;
            depth[parent] = std::max(depth[parent], depth[ref] + 1);
            expanded[parent] = std::min(expanded[parent] + expanded[ref], kMaxExpandedNodes + 1);
            continue;
        }
        if (!open(ref)) return fail(error, "binary list has a malformed object");
    }
    return true;
}

// libplist's XML reader recurses per level; a crude count of open container tags keeps
// pathological nesting away from it (a tag inside a comment only makes us stricter).
bool checkXml(const Data& bytes, std::string* error) {
    std::size_t depth = 0;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', end - p))) != nullptr) {
        ++p;
        const bool closing = p < end && *p == '/';
        const char* name = closing ? p + 1 : p;
        std::size_t len = 0;
        if (end - name >= 5 && std::memcmp(name, "array", 5) == 0)
            len = 5;
        else if (end - name >= 4 && std::memcmp(name, "dict", 4) == 0)
            len = 4;
        if (len == 0) continue;
        const char* close = static_cast<const char*>(std::memchr(name, '>', end - name));
        if (!close) break;
        if (closing) {
            if (depth > 0) --depth;
        } else if (close[-1] != '/') {
            if (++depth > kMaxDepth) return fail(error, "XML list nests too deeply");
        }
        p = close;
    }
    return true;
}

bool toValue(plist_t node, std::size_t depth, Value& out, std::string* error) {
    if (depth > kMaxDepth) return fail(error, "property list nests too deeply");
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = Value(b != 0);
            return true;
        }
        case PLIST_UINT: {
            std::uint64_t v = 0;
            plist_get_uint_val(node, &v);
            out = Value(static_cast<std::int64_t>(v));
            return true;
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            out = Value(d);
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t len = 0;
            const char* s = plist_get_string_ptr(node, &len);
            out = Value(std::string(s ? s : "", s ? len : 0));
            return true;
        }
        case PLIST_DATA: {
            std::uint64_t len = 0;
            const char* d = plist_get_data_ptr(node, &len);
            const auto* b = reinterpret_cast<const std::uint8_t*>(d);
            out = Value(d ? Data(b, b + len) : Data{});
            return true;
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            out = Value(Date{sec + usec / 1e6});
            return true;
        }
        case PLIST_UID: {
            std::uint64_t v = 0;
            plist_get_uid_val(node, &v);
            out = Value(Uid{v});
            return true;
        }
        case PLIST_ARRAY: {
            Array a;
            const std::uint32_t size = plist_array_get_size(node);
            a.resize(size);
            for (std::uint32_t i = 0; i < size; ++i) {
                plist_t item = plist_array_get_item(node, i);
                if (!item || !toValue(item, depth + 1, a[i], error)) return false;
            }
            out = Value(std::move(a));
            return true;
        }
        case PLIST_DICT: {
            Dictionary d;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            bool ok = true;
            while (ok) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!key || !item) {
                    std::free(key);
                    break;
                }
                Value v;
                ok = toValue(item, depth + 1, v, error);
                if (ok) d.insert_or_assign(std::string(key), std::move(v));
                std::free(key);
            }
            std::free(it);
            if (!ok) return false;
            // XML has no UID element; it spells one as a dictionary with the single key CF$UID.
            if (d.size() == 1 && d.begin()->first == "CF$UID" && d.begin()->second.isInteger() &&
                d.begin()->second.asInt() >= 0) {
                out = Value(Uid{static_cast<std::uint64_t>(d.begin()->second.asInt())});
                return true;
            }
            out = Value(std::move(d));
            return true;
        }
        default:
            return fail(error, "property list holds a node of unknown type");
    }
}

// Null has no property-list form, so null members are left out (as a nil cannot sit in
// the platform's collections either).
plist_t fromValue(const Value& value, std::size_t depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return plist_new_bool(value.asBool() ? 1 : 0);
        case Value::Type::Integer:
            return plist_new_uint(static_cast<std::uint64_t>(value.asInt()));
        case Value::Type::Real:
            return plist_new_real(value.asDouble());
        case Value::Type::String: {
            const std::string s = value.asString();
            return plist_new_string(s.c_str());
        }
        case Value::Type::Data: {
            const Data& d = value.asData();
            return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
        }
        case Value::Type::Date: {
            // libplist keeps whole seconds in 32 bits: about 68 years either side of 2001.
            const double t = std::clamp(value.asDate().sinceReference, -2147483648.0, 2147483646.0);
            double whole = std::floor(t);
            auto usec = static_cast<std::int32_t>(std::llround((t - whole) * 1e6));
            if (usec >= 1000000) {
                whole += 1;
                usec -= 1000000;
            }
            return plist_new_date(static_cast<std::int32_t>(whole), usec);
        }
        case Value::Type::Uid:
            return plist_new_uid(value.asUid().index);
        case Value::Type::Array: {
            plist_t a = plist_new_array();
            for (const Value& item : value.asArray())
                if (plist_t child = fromValue(item, depth + 1)) plist_array_append_item(a, child);
            return a;
        }
        case Value::Type::Dictionary: {
            plist_t d = plist_new_dict();
            for (const auto& [key, item] : value.asDictionary())
                if (plist_t child = fromValue(item, depth + 1))
                    plist_dict_set_item(d, key.c_str(), child);
            return d;
        }
    }
    return nullptr;
}

bool isBinary(const Data& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
}

}  // namespace

namespace PropertyList {

std::optional<Value> parse(const Data& bytes, std::string* error) {
    if (bytes.empty()) return fail(error, "empty input"), std::nullopt;
    if (bytes.size() > kMaxInputBytes) return fail(error, "input too large"), std::nullopt;
    const bool binary = isBinary(bytes);
    if (binary ? !checkBinary(bytes, error) : !checkXml(bytes, error)) return std::nullopt;
    plist_t raw = nullptr;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (binary)
        plist_from_bin(p, size, &raw);
    else
        plist_from_xml(p, size, &raw);
    PlistPtr root(raw);
    if (!root) {
        fail(error, binary ? "malformed binary list" : "malformed XML list");
        return std::nullopt;
    }
    Value out;
    if (!toValue(static_cast<plist_t>(root.get()), 0, out, error)) return std::nullopt;
    return out;
}

std::optional<Value> readFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail(error, "cannot read " + path.string()), std::nullopt;
    if (size > kMaxInputBytes) return fail(error, path.string() + " is too large"), std::nullopt;
    std::ifstream in(path, std::ios::binary);
    Data bytes(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail(error, "cannot read " + path.string()), std::nullopt;
    return parse(bytes, error);
}

Data serialize(const Value& value, PlistFormat format) {
    PlistPtr root(fromValue(value, 0));
    if (!root) {
        std::cerr << "Property list not written: the value is null or nests too deeply\n";
        return {};
    }
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(static_cast<plist_t>(root.get()), &out, &length);
    else
        plist_to_xml(static_cast<plist_t>(root.get()), &out, &length);
    Data bytes;
    if (out) bytes.assign(out, out + length);
    std::free(out);
    return bytes;
}

bool writeBytesAtomically(const std::filesystem::path& path, const Data& bytes) {
    std::string tmp = path.string() + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        std::cerr << "Cannot write " << path.string() << ": " << std::strerror(errno) << "\n";
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::cerr << "Cannot write " << path.string() << ": " << std::strerror(errno) << "\n";
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable, so a crash cannot bring back the old file.
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool writeFile(const std::filesystem::path& path, const Value& value, PlistFormat format) {
    const Data bytes = serialize(value, format);
    if (bytes.empty()) return false;
    return writeBytesAtomically(path, bytes);
}

}  // namespace PropertyList
}  // namespace boutique
