/*
 * Computes SHA-1 with OpenSSL's one-shot EVP_Digest and renders bytes as lowercase hex. The hex
 * overloads simply chain the two.
 */
#include "foundation/Digest.h"

#include <openssl/evp.h>

#include "foundation/Log.h"

namespace boutique {

Data Digest::sha1(const void* bytes, std::size_t size) {
    // The buffer is sized for the largest digest EVP can produce, then trimmed to the length EVP
    // reports (20 for SHA-1).
    Data digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes, size, digest.data(), &length, EVP_sha1(), nullptr) != 1) {
        // Only a broken crypto library gets here; an empty digest never matches a real one.
        log("SHA-1 digest failed");
        return {};
    }
    digest.resize(length);
    return digest;
}

std::string Digest::sha1Hex(const Data& bytes) {
    return toHex(sha1(bytes));
}

std::string Digest::sha1Hex(std::string_view text) {
    return toHex(sha1(text.data(), text.size()));
}

std::string Digest::toHex(const Data& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // The high nibble comes first, so byte 0x3c becomes "3c".
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0f]);
    }
    return hex;
}

}  // namespace boutique
