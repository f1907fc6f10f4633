#pragma once
// Owns one libplist tree: the single place where outside bytes reach libplist, so property
// lists and keyed archives share the same guards against damaged and hostile input.

#include <filesystem>
#include <string>

#include "foundation/PropertyList.h"

namespace boutique {

class PlistTree {
public:
    // Limits on outside input, far above any real save or catalogue file.
    static constexpr std::size_t kMaxInputBytes = 64u * 1024 * 1024;
    static constexpr std::size_t kMaxDepth = 512;
    // A binary list may share one object from many places; libplist copies it into each, so
    // the unfolded tree is bounded by nodes and by bytes (about 100 bytes of memory a node).
    static constexpr std::uint64_t kMaxExpandedNodes = 512u * 1024;
    static constexpr std::uint64_t kMaxExpandedBytes = 32u * 1024 * 1024;

    PlistTree() = default;
    // Takes ownership of a libplist node (a plist_t).
    explicit PlistTree(void* root) : root_(root) {}
    ~PlistTree();
    PlistTree(PlistTree&& other) noexcept : root_(other.release()) {}
    PlistTree& operator=(PlistTree&& other) noexcept;
    PlistTree(const PlistTree&) = delete;
    PlistTree& operator=(const PlistTree&) = delete;

    // Reads XML or binary (told apart by the first bytes) after checking size, nesting,
    // references and unfolded size; an empty tree and a logged reason on refusal.
    static PlistTree parse(const Data& bytes, std::string* error = nullptr);
    // Reads a whole file of at most kMaxInputBytes.
    static bool readFileBytes(const std::filesystem::path& path, Data& bytes,
                              std::string* error = nullptr);

    Data serialize(PlistFormat format) const;

    void* root() const { return root_; }
    void* release() {
        void* r = root_;
        root_ = nullptr;
        return r;
    }
    explicit operator bool() const { return root_ != nullptr; }

    // Logs a refusal of outside input and keeps its reason for the caller.
    static bool refuse(std::string* error, std::string reason);

private:
    void* root_ = nullptr;
};

}  // namespace boutique
