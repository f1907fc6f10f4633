/*
 * Converts between Value trees and libplist nodes, and writes property lists to disk atomically.
 * Reading goes through PlistTree::parse, which checks the bytes before libplist sees them. toValue
 * then converts the tree recursively, turning CF$UID dictionaries into Uid values. Writing builds
 * nodes with fromValue, which leaves out nulls and members nested too deeply, and PlistTree
 * serializes them. Dates pass in both directions through a one-item binary list so their fraction
 * survives. writeBytesAtomically writes a mkstemp temporary beside the target, flushes it and
 * renames it into place. The removeStale functions clear temporaries left behind when a write was
 * cut short before its rename.
 */
#include "foundation/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/BinaryPlistReader.h"
#include "foundation/BinaryPlistWriter.h"
#include "foundation/DateSpan.h"
#include "foundation/FileWrite.h"
#include "foundation/Log.h"
#include "foundation/PlistTree.h"

namespace boutique {

namespace {

constexpr std::size_t kMaxPlistDepth = PlistTree::kMaxDepth;

// The dates a list is written with, in seconds since 2001: from the first second of the year 1
// to the last of the year 9999, the years an XML date spells with four digits.
constexpr double kEarliestDate = double(DateSpan::kFirstSecond) - Date::kUnixOffset;
constexpr double kLatestDate = double(DateSpan::kLastSecond) - Date::kUnixOffset;

// libplist keeps a date as the formats do, a double of seconds, but hands it over and takes it
// only as 32-bit whole seconds, which end in 2069 (and began in 1932): a last day played in
// 2070 would read as 2069 for good. A date therefore crosses into and out of libplist inside
// a one-item binary list, which carries its double whole, fraction and all.
double dateOfNode(plist_t node) {
    // The node is copied into the wrapper, so freeing the wrapper leaves the caller's node alone.
    plist_t wrapper = plist_new_array();
    plist_array_append_item(wrapper, plist_copy(node));
    char* bytes = nullptr;
    std::uint32_t size = 0;
    plist_to_bin(wrapper, &bytes, &size);
    plist_free(wrapper);
    double seconds = 0;
    bool read = false;
    BinaryPlistReader reader;
    // BinaryPlistReader reads the stored double directly, with nothing rounded to 32 bits.
    if (bytes && reader.open(reinterpret_cast<const std::uint8_t*>(bytes), size, nullptr)) {
        const auto list = reader.object(reader.topObject());
        // Anything but a one-item array holding a date leaves read false.
        const auto item = list.kind == BinaryPlistReader::Kind::Array && list.count == 1
                              ? reader.object(reader.ref(list, 0))
                              : BinaryPlistReader::Object{};
        if (item.kind == BinaryPlistReader::Kind::Date) {
            seconds = reader.real(item);
            read = true;
        }
    }
    std::free(bytes);
    // Falls back to libplist's 32-bit value when the round trip fails. For example, sec 10 and
    // usec 500000 give 10.5.
    if (!read) {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        seconds = sec + usec / 1e6;
    }
    return seconds;
}

plist_t newDateNode(double sinceReference) {
    // NaN becomes 0, the reference date itself; other values are clamped to years 1 through 9999.
    const double t =
        std::isnan(sinceReference) ? 0 : std::clamp(sinceReference, kEarliestDate, kLatestDate);
    BinaryPlistWriter writer;
    const auto date = writer.addDate(t);
    const Data bytes = writer.finish(writer.addArray(&date, 1));
    plist_t list = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::uint32_t>(bytes.size()), &list);
    plist_t item = list ? plist_array_get_item(list, 0) : nullptr;
    // The item is copied because freeing the list frees its items.
    plist_t node = item && plist_get_node_type(item) == PLIST_DATE ? plist_copy(item) : nullptr;
    if (list) plist_free(list);
    // Never left out: at worst the nearest date the 32-bit call takes.
    if (!node) {
        // For example, t = 3e9 floors and clamps to 2147483647.
        node = plist_new_date(
            static_cast<std::int32_t>(std::clamp(std::floor(t), -2147483648.0, 2147483647.0)), 0);
    }
    return node;
}

bool toValue(plist_t node, std::size_t depth, Value& out, std::string* error) {
    // The root comes in at depth 0; every level below adds one.
    if (depth > kMaxPlistDepth) return PlistTree::refuse(error, "property list nests too deeply");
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
            // Values above the int64 range come out negative; fromValue casts back the same way.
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
            // The string is taken with its length, and a null pointer gives an empty string.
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
        case PLIST_DATE:
            out = Value(Date{dateOfNode(node)});
            return true;
        case PLIST_UID: {
            std::uint64_t v = 0;
            plist_get_uid_val(node, &v);
            out = Value(Uid{v});
            return true;
        }
        case PLIST_ARRAY: {
            Array a;
            const std::uint32_t size = plist_array_get_size(node);
            // Sized first and filled in place. A missing item or a failed child refuses the whole
            // list.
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
            // Ends when libplist yields no key or no item. Each key is freed here, and the
            // iterator is freed after the loop.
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
                // If a key repeats, the last value wins.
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
            return PlistTree::refuse(error, "property list holds a node of unknown type");
    }
}

// Null has no property-list form, so null members are left out (as a nil cannot sit in
// the platform's collections either).
plist_t fromValue(const Value& value, std::size_t depth) {
    // A too-deep member returns null like a null value, so its parent leaves it out. Only at the
    // root does serialize report it.
    if (depth > kMaxPlistDepth) return nullptr;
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
        case Value::Type::Date:
            return newDateNode(value.asDate().sinceReference);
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

}  // namespace

namespace PropertyList {

// The libplist tree is freed when `tree` goes out of scope, after conversion.
std::optional<Value> parse(const Data& bytes, std::string* error) {
    PlistTree tree = PlistTree::parse(bytes, error);
    Value out;
    if (!tree || !toValue(static_cast<plist_t>(tree.root()), 0, out, error)) return std::nullopt;
    return out;
}

std::optional<Value> readFile(const std::filesystem::path& path, std::string* error) {
    Data bytes;
    if (!PlistTree::readFileBytes(path, bytes, error)) return std::nullopt;
    return parse(bytes, error);
}

Data serialize(const Value& value, PlistFormat format) {
    // A null or too-deep root gives an empty tree, which serialize logs and turns into empty
    // bytes.
    PlistTree tree(fromValue(value, 0));
    if (!tree) {
        log("Property list not written: the value is null or nests too deeply");
        return {};
    }
    return tree.serialize(format);
}

bool writeBytesAtomically(const std::filesystem::path& path, const Data& bytes) {
    // The temporary sits beside the target, so the rename stays within one directory; mkstemp
    // replaces the six X's.
    std::string tmp = path.string() + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        log("Cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    // mkstemp creates the file readable only by its owner, hence the fchmod. fsync before the
    // rename means the target name never points at unflushed data.
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // The descriptor is closed even after a failure, and a failed close also fails the write.
    ok = (::close(fd) == 0) && ok;
    // rename replaces the target in one step, so readers see either the old file or the new one.
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        log("Cannot write " + path.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable, so a crash cannot bring back the old file.
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    // The directory flush is best effort; failing to open the directory does not fail the write.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

// The temporaries of atomic writes in `dir` whose target name satisfies `isTarget`: the target's
// name, a dot and mkstemp's six letters or digits, nothing else ("<name>.rejected" is not one of
// ours). Answers how many went, and tells of them as `what`.
template <class IsTarget>
int removeTemporariesIn(const std::filesystem::path& dir, IsTarget isTarget,
                        const std::string& what) {
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The name needs room for a target of at least one character, a dot and six characters.
        // For example, "save.plist.a1B2c3" has 17 characters, '.' at index 10, and target
        // "save.plist".
        if (name.size() < 8 || name[name.size() - 7] != '.') continue;
        const bool temporary = std::all_of(name.end() - 6, name.end(),
                                           [](unsigned char c) { return std::isalnum(c) != 0; }) &&
                               isTarget(std::string_view(name).substr(0, name.size() - 7));
        // Matches are gathered first and removed afterwards, so the directory does not change
        // during iteration.
        if (temporary && entry.is_regular_file(ec)) stale.push_back(entry.path());
    }
    int removed = 0;
    for (const auto& file : stale) {
        if (std::filesystem::remove(file, ec)) ++removed;
    }
    if (removed > 0) {
        log("Removed " + std::to_string(removed) + " unfinished write(s) of " + what);
    }
    return removed;
}

}  // namespace

int removeStaleTemporaries(const std::filesystem::path& path) {
    const std::string target = path.filename().string();
    // A bare file name is looked for in the current directory.
    const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    return removeTemporariesIn(
        dir, [&](std::string_view name) { return name == target; }, target);
}

int removeStaleTemporariesEndingIn(const std::filesystem::path& dir, std::string_view ending) {
    return removeTemporariesIn(
        dir,
        [&](std::string_view name) {
            // The target name must be longer than `ending`, so a file named exactly `ending` is no
            // target.
            return name.size() > ending.size() &&
                   name.substr(name.size() - ending.size()) == ending;
        },
        "files ending in " + std::string(ending) + " in " + dir.filename().string());
}

bool writeFile(const std::filesystem::path& path, const Value& value, PlistFormat format) {
    const Data bytes = serialize(value, format);
    // Empty bytes mean nothing could be serialized, and the existing file is left untouched.
    if (bytes.empty()) return false;
    return writeBytesAtomically(path, bytes);
}

}  // namespace PropertyList
}  // namespace boutique
