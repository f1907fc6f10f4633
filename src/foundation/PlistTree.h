#pragma once
// Owns one libplist tree: the single place where outside bytes reach libplist, so property
// lists and keyed archives share the same guards against damaged and hostile input.

#include <filesystem>
#include <string>

#include "foundation/InputBudget.h"
#include "foundation/PropertyList.h"

namespace boutique {

class PlistTree {
public:
    // Limits on outside input (see InputBudget for why they are safe for honest lists). An
    // XML list is held to the same node budget as a binary one, counted from its elements.
    static constexpr std::size_t kMaxInputBytes = InputBudget::kMaxInputBytes;
    static constexpr std::size_t kMaxDepth = InputBudget::kMaxListDepth;
    static constexpr std::uint64_t kMaxExpandedNodes = InputBudget::kMaxListNodes;
    static constexpr std::uint64_t kMaxExpandedBytes = InputBudget::kMaxListUnfoldedBytes;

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
    // The checks parse makes before libplist sees the bytes: whether a list of ours stays
    // within what we read back (a writer asks before it replaces a good file).
    static bool withinBudget(const Data& bytes, std::string* error = nullptr);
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
