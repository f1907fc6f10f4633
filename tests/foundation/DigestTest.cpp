/*
 * Tests Digest's SHA-1 on known inputs. The string and byte overloads must agree, the raw digest
 * must be 20 bytes, and the hex must be lowercase with two digits per byte.
 */
#include <gtest/gtest.h>

#include "foundation/Digest.h"

using namespace boutique;

TEST(Digest, Sha1MatchesKnownVectorsInLowercaseHex) {
    struct Case {
        std::string text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},  // no featured items
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        // Cutting to 10 characters keeps the failure message short for the million-byte input.
        EXPECT_EQ(Digest::sha1Hex(c.text), c.hex) << c.text.substr(0, 10);
        EXPECT_EQ(Digest::sha1Hex(Data(c.text.begin(), c.text.end())), c.hex);
    }
}

TEST(Digest, RawDigestHasTwentyBytesAndHexHasTwoDigitsPerByte) {
    Data mac{0x00, 0x1b, 0x63, 0x84, 0x45, 0xe6};
    Data raw = Digest::sha1(mac);
    ASSERT_EQ(raw.size(), 20u);
    EXPECT_EQ(Digest::toHex(raw), Digest::sha1Hex(mac));
    // Each byte becomes two digits, with a leading zero kept, so 0x0f gives "0f".
    EXPECT_EQ(Digest::toHex(Data{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    // Text is digested as its UTF-8 bytes.
    EXPECT_EQ(Digest::sha1Hex("\xc3\xa9"), Digest::sha1Hex(Data{0xc3, 0xa9}));
}
