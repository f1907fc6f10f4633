#pragma once
// Unpacking of the zip packages that content updates download (through minizip).
//
// A package comes from outside, so every entry is checked before anything is written:
// names must stay inside the target folder (no absolute names, no ".."), links are
// refused, and declared sizes must fit the limits. The sizes are checked again while
// the bytes are inflated, because a header can lie.

#include <cstdint>
#include <filesystem>

#include "foundation/InputBudget.h"

namespace boutique {

struct ZipLimits {
    std::uint64_t maxEntrySize = std::uint64_t{128} << 20;
    std::uint64_t maxTotalSize = std::uint64_t{512} << 20;
    // Entries (files and folders) and folder levels; see InputBudget.
    std::size_t maxEntries = InputBudget::kMaxPackageEntries;
    std::size_t maxDepth = InputBudget::kMaxPackageDepth;
};

class ZipArchive {
public:
    // Unpacks every entry of `zipFile` into `folder` (created when missing), overwriting
    // files of the same name. Answers NO, with the reason logged, for an archive that
    // cannot be read or that breaks a rule above; a refused archive writes nothing, and
    // one that fails midway (a corrupt entry) leaves no half-written file.
    static bool extract(const std::filesystem::path& zipFile, const std::filesystem::path& folder,
                        const ZipLimits& limits = ZipLimits{});
};

}  // namespace boutique
