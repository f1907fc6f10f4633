#pragma once
// gzip through zlib: the save archive sent to the social server is compressed, and the
// saves that come back (ours or a neighbour's) are inflated.

#include <cstddef>
#include <optional>

#include "foundation/Value.h"

namespace boutique {

class Compression {
public:
    // No save or package comes anywhere near this; past it the data is refused as hostile.
    static constexpr std::size_t kDefaultInflateLimit = std::size_t{64} << 20;

    // gzip wrapper (window bits 31), default level, memory level 8, default strategy.
    // Empty input answers empty output; a zlib failure answers nothing.
    static std::optional<Data> gzipDeflate(const Data& input);

    // Accepts a gzip or a zlib header (window bits 47). Empty input answers empty
    // output. Truncated or corrupt data, or output beyond `maxSize`, is refused with a
    // logged reason and answers nothing.
    static std::optional<Data> gzipInflate(const Data& input,
                                           std::size_t maxSize = kDefaultInflateLimit);
};

}  // namespace boutique
