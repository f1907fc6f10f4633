#pragma once
// Pictures made by the tests themselves: small PNG and JPEG files in the test's folder.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Color.h"

namespace boutique::test {

// Writes a picture whose pixel (x, y), counted from the top left, is colour(x, y).
bool writePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<Color4B(int, int)>& colour);

bool writeSolid(const std::filesystem::path& path, int width, int height, Color4B c);

}  // namespace boutique::test
