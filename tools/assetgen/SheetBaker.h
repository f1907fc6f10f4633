#pragma once
// Bakes a sprite sheet: the frames of an entry packed on one picture, described by a property
// list in the usual "frames"/"metadata" layout (format 2), once per scale.

#include <filesystem>

#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class Painter;

class SheetBaker {
public:
    explicit SheetBaker(Painter& painter) : painter_(painter) {}

    // Writes the sheet's property list and picture (and their "-hd" twins) into `dir`.
    bool bake(const ManifestEntry& entry, const std::filesystem::path& dir);

private:
    bool bakeAtScale(const ManifestEntry& entry, const std::filesystem::path& dir,
                     const std::string& plistName, int scale);

    Painter& painter_;
};

// Escapes the five characters XML reserves.
std::string xmlEscaped(const std::string& text);

}  // namespace boutique::assetgen
