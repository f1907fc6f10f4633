#pragma once
// SHA-1 digests (the save digest, the featured-items digest, the hashed hardware
// address), through OpenSSL.

#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class Digest {
public:
    // The 20 raw bytes.
    static Data sha1(const void* bytes, std::size_t size);
    static Data sha1(const Data& bytes) { return sha1(bytes.data(), bytes.size()); }

    // 40 lowercase hexadecimal characters, two per byte.
    static std::string sha1Hex(const Data& bytes);
    static std::string sha1Hex(std::string_view text);  // of the text's bytes (UTF-8)

    static std::string toHex(const Data& bytes);  // lowercase, two characters per byte
};

}  // namespace boutique
