#pragma once
// Catalogue objects that several suites buy by id.

namespace boutique::test {

inline constexpr int kSewing = 31001;     // the clothes machine: makes tops, no quantity boost
inline constexpr int kGemRack = 19007;    // a rack sold for 10 gems
inline constexpr int kCatwalkId = 33001;  // 8000 coins from level 5, a show every 3600 s

}  // namespace boutique::test
