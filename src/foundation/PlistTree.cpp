/*
 * Guards libplist against damaged or hostile property lists and owns the tree it builds.
 * withinBudget refuses empty or oversized input, then sends bytes that start with the binary magic
 * to checkBinary and all others to checkXml. checkBinary walks the object graph with an explicit
 * stack, measuring depth, unfolded nodes and unfolded bytes. checkXml measures the same limits
 * with a plain scan of tags. parse hands the bytes to libplist only after withinBudget accepts
 * them, and each refusal goes through refuse, which logs the reason and keeps it for the caller.
 */
#include "foundation/PlistTree.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "foundation/BinaryPlistReader.h"
#include "foundation/Log.h"

namespace boutique {

namespace {

constexpr std::size_t kMaxTreeDepth = PlistTree::kMaxDepth;
constexpr std::uint64_t kMaxExpandedNodes = PlistTree::kMaxExpandedNodes;
constexpr std::uint64_t kMaxExpandedBytes = PlistTree::kMaxExpandedBytes;
// What one node costs towards kMaxExpandedBytes besides its text or data.
constexpr std::uint64_t kNodeBytes = 16;

// A key passes only as an ASCII string with no zero byte or a UTF-16 string with no zero code unit
// (both bytes of a unit zero); a key of any other kind fails.
bool usableKey(const BinaryPlistReader& reader, const BinaryPlistReader::Object& key) {
    if (key.kind == BinaryPlistReader::Kind::AsciiString)
        return std::memchr(reader.bytes(key), 0, key.count) == nullptr;
    if (key.kind != BinaryPlistReader::Kind::Utf16String) return false;
    const std::uint8_t* units = reader.bytes(key);
    for (std::uint64_t i = 0; i < key.count; ++i)
        if (units[2 * i] == 0 && units[2 * i + 1] == 0) return false;
    return true;
}

// Walks the object table of a binary list without recursion, checking every offset and
// reference, and measures depth and unfolded size before libplist (which recurses and
// unfolds shared objects) sees it.
bool checkBinary(const Data& bytes, std::string* error) {
    BinaryPlistReader reader;
    std::string reason;
    if (!reader.open(bytes.data(), bytes.size(), &reason)) return PlistTree::refuse(error, reason);
    const std::uint64_t count = reader.objectCount();
    if (count > kMaxExpandedNodes)
        return PlistTree::refuse(error, "binary list has too many objects");

    // kOpen marks objects on the stack, so meeting one again is a cycle; kDone objects are shared
    // ones that are already measured, so they are folded in without being walked again.
    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(count, kNew);
    // Every object starts as a leaf: depth 1, one node, kNodeBytes. A shared object is folded into
    // each parent that refers to it, so the totals describe the unfolded tree. An array naming one
    // 1000-item array twice counts 1 + 1001 + 1001 = 2003 nodes.
    std::vector<std::uint32_t> depth(count, 1);
    std::vector<std::uint64_t> expanded(count, 1);
    std::vector<std::uint64_t> bytesUnfolded(count, kNodeBytes);
    // One container being walked: refs is how many references it has, and next is the one to
    // follow next.
    struct Frame {
        std::uint64_t index;
        BinaryPlistReader::Object object;
        std::uint64_t refs, next;
    };
    std::vector<Frame> stack;
    auto open = [&](std::uint64_t index) -> bool {
        const BinaryPlistReader::Object o = reader.object(index);
        if (o.kind == BinaryPlistReader::Kind::Invalid) return false;
        // libplist aborts on a key that is not a string or holds a NUL character.
        for (std::uint64_t i = 0; o.kind == BinaryPlistReader::Kind::Dictionary && i < o.count;
             ++i) {
            // A dictionary's first o.count references are checked as its keys.
            if (!usableKey(reader, reader.object(reader.ref(o, i)))) return false;
        }
        // A dictionary refers to a key and a value per entry, so it has twice its count; an array
        // has its count; a non-container has none.
        const std::uint64_t refs = !o.isContainer()                                ? 0
                                   : o.kind == BinaryPlistReader::Kind::Dictionary ? o.count * 2
                                                                                   : o.count;
        // Data and ASCII strings add one byte per item and UTF-16 strings add two, on top of the
        // fixed node cost.
        if (o.kind == BinaryPlistReader::Kind::Data ||
            o.kind == BinaryPlistReader::Kind::AsciiString)
            bytesUnfolded[index] += o.count;
        else if (o.kind == BinaryPlistReader::Kind::Utf16String)
            bytesUnfolded[index] += 2 * o.count;
        state[index] = kOpen;
        stack.push_back({index, o, refs, 0});
        return true;
    };
    // Sums are capped at one past their limit, so adding shared subtrees many times cannot
    // overflow and still fails the check. Depth takes the deepest child plus one.
    auto fold = [&](std::uint64_t parent, std::uint64_t child) {
        depth[parent] = std::max(depth[parent], depth[child] + 1);
        expanded[parent] = std::min(expanded[parent] + expanded[child], kMaxExpandedNodes + 1);
        bytesUnfolded[parent] =
            std::min(bytesUnfolded[parent] + bytesUnfolded[child], kMaxExpandedBytes + 1);
    };
    if (!open(reader.topObject()))
        return PlistTree::refuse(error, "binary list has a malformed object");
    // Each pass either finishes the top container or follows one of its references.
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.refs) {
            state[f.index] = kDone;
            const std::uint64_t done = f.index;
            stack.pop_back();
            // The finished object's totals go to its parent before its own are checked. The top
            // object is checked when the stack empties.
            if (!stack.empty()) fold(stack.back().index, done);
            if (depth[done] > kMaxTreeDepth)
                return PlistTree::refuse(error, "binary list nests too deeply");
            if (expanded[done] > kMaxExpandedNodes)
                return PlistTree::refuse(error, "binary list unfolds into too many objects");
            if (bytesUnfolded[done] > kMaxExpandedBytes)
                return PlistTree::refuse(error, "binary list unfolds into too many bytes");
            continue;
        }
        const std::uint64_t ref = reader.ref(f.object, f.next++);
        if (ref == BinaryPlistReader::npos)
            return PlistTree::refuse(error, "binary list refers to a missing object");
        // A reference back to an open ancestor would make libplist recurse without end.
        if (state[ref] == kOpen) return PlistTree::refuse(error, "binary list contains itself");
        // A finished object is counted again, not walked again, so the walk stays linear in
        // objects plus references.
        if (state[ref] == kDone) {
            fold(f.index, ref);
            continue;
        }
        if (!open(ref)) return PlistTree::refuse(error, "binary list has a malformed object");
    }
    return true;
}

// libplist's XML reader recurses per level and makes a node of every element; a crude count
// of open container tags and of elements keeps pathological nesting and size away from it (a
// tag inside a comment only makes us stricter). Every node is one element: "<key>", "<true/>",
// "<integer>", a container.
bool checkXml(const Data& bytes, std::string* error) {
    std::size_t depth = 0;
    std::uint64_t nodes = 0;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    // Each '<' starts a tag.
    while ((p = static_cast<const char*>(std::memchr(p, '<', end - p))) != nullptr) {
        ++p;
        const bool closing = p < end && *p == '/';
        // Every opening tag except declarations, comments and processing instructions counts as
        // one node; closing tags count nothing.
        if (!closing && p < end && *p != '?' && *p != '!' && ++nodes > kMaxExpandedNodes)
            return PlistTree::refuse(error, "XML list has too many nodes");
        const char* name = closing ? p + 1 : p;
        std::size_t len = 0;
        // Only names that begin with "array" or "dict" change the depth.
        if (end - name >= 5 && std::memcmp(name, "array", 5) == 0)
            len = 5;
        else if (end - name >= 4 && std::memcmp(name, "dict", 4) == 0)
            len = 4;
        if (len == 0) continue;
        const char* close = static_cast<const char*>(std::memchr(name, '>', end - name));
        // An unterminated tag ends the scan.
        if (!close) break;
        if (closing) {
            // A stray closing tag never takes the depth below zero.
            if (depth > 0) --depth;
        } else if (close[-1] != '/') {
            if (++depth > kMaxTreeDepth)
                return PlistTree::refuse(error, "XML list nests too deeply");
        }
        p = close;
    }
    return true;
}

// Only the 8-byte "bplist00" magic counts as binary; anything else is checked as XML.
bool isBinary(const Data& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
}

}  // namespace

PlistTree::~PlistTree() {
    if (root_) plist_free(static_cast<plist_t>(root_));
}

// Without the self check, a self-move would free root_ and then take back the freed pointer.
PlistTree& PlistTree::operator=(PlistTree&& other) noexcept {
    if (this != &other) {
        if (root_) plist_free(static_cast<plist_t>(root_));
        root_ = other.release();
    }
    return *this;
}

// Always returns false, so callers can return its result directly.
bool PlistTree::refuse(std::string* error, std::string reason) {
    log("Property list refused: " + reason);
    if (error) *error = std::move(reason);
    return false;
}

bool PlistTree::withinBudget(const Data& bytes, std::string* error) {
    if (bytes.empty()) return refuse(error, "empty input");
    if (bytes.size() > kMaxInputBytes) return refuse(error, "input too large");
    // Empty and oversized input is refused before any structure is examined.
    return isBinary(bytes) ? checkBinary(bytes, error) : checkXml(bytes, error);
}

PlistTree PlistTree::parse(const Data& bytes, std::string* error) {
    if (!withinBudget(bytes, error)) return PlistTree();
    const bool binary = isBinary(bytes);
    plist_t raw = nullptr;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<std::uint32_t>(bytes.size());
    if (binary)
        plist_from_bin(p, size, &raw);
    else
        plist_from_xml(p, size, &raw);
    // On failure the returned tree is empty, since raw is null.
    if (!raw) refuse(error, binary ? "malformed binary list" : "malformed XML list");
    return PlistTree(raw);
}

bool PlistTree::readFileBytes(const std::filesystem::path& path, Data& bytes, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return refuse(error, "cannot read " + path.string());
    // The size is checked before any allocation, so an oversized file is never read.
    if (size > kMaxInputBytes) return refuse(error, path.string() + " is too large");
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size);
    // A short read is refused, not returned as partial data.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return refuse(error, "cannot read " + path.string());
    return true;
}

Data PlistTree::serialize(PlistFormat format) const {
    // An empty tree gives empty bytes.
    if (!root_) return {};
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == PlistFormat::Binary)
        plist_to_bin(static_cast<plist_t>(root_), &out, &length);
    else
        plist_to_xml(static_cast<plist_t>(root_), &out, &length);
    Data bytes;
    // libplist's buffer is copied, then released with std::free. If serialization failed, out
    // stays null and the result is empty.
    if (out) bytes.assign(out, out + length);
    std::free(out);
    return bytes;
}

}  // namespace boutique
