#pragma once
// The contact sheet of the drawn art (docs/art.png): every picture drawn from an SVG source,
// and every distinct frame of its sheets, at 1x on one page, each with its file name under it,
// for reviewing the whole set at a glance.

#include <filesystem>

#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class Painter;
class SvgArt;
class TextRenderer;

bool writeContactSheet(const Manifest& manifest, Painter& painter, SvgArt& svg, TextRenderer& text,
                       const std::filesystem::path& file);

}  // namespace boutique::assetgen
