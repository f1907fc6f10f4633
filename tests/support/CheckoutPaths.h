#pragma once
// Where the tests find the checkout and the generated resources. Only CheckoutPaths.cpp is
// compiled with the two folders, so every other test object is the same in any checkout and
// the compiler cache serves it to a fresh clone.
#include <filesystem>

namespace boutique::test {

// The checkout's root (content/, tests/fixtures/, tests/peers/ live under it).
const std::filesystem::path& sourceDir();
// The build's generated resources (pictures, fonts, sounds).
const std::filesystem::path& resourcesDir();

}  // namespace boutique::test
