#pragma once
// Draws the picture of a manifest entry from its SVG source (art=...): an entry that names none
// is drawn from the part its shape stands for (a round button from ui/disc, a HUD bar from
// ui/hudbar, a box from promo/mystery, ...), so no picture is drawn in code. The painter lays
// the entry's icon (icon=art:NAME, from content/art/icons.svg) over it and writes the words it
// asks for (text="..."): a picture never carries its own file name.

#include <string>

#include "assetgen/Canvas.h"
#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class SvgArt;
class TextRenderer;

class Painter {
public:
    // Without `svg`, entries that name a source cannot be drawn.
    explicit Painter(TextRenderer& text, SvgArt* svg = nullptr) : text_(text), svg_(svg) {}

    // Frame `frame` of the entry's picture at `scale` (1, or 2 for "-hd"); `phase` in [0, 1)
    // moves the frames of an animated sheet. Throws std::runtime_error when the entry's source
    // cannot be rendered.
    Canvas paint(const ManifestEntry& entry, int scale, float phase, int frame = 0);

    // The size in pixels the entry's caption (text="...") is written at on its picture at
    // `scale`: 0 for none, or for one that fits no size.
    int captionSize(const ManifestEntry& entry, int scale);

private:
    TextRenderer& text_;
    SvgArt* svg_ = nullptr;
};

// "button1_selected.png" -> "button1_selected": what a picture is called on itself.
std::string labelFor(const std::string& fileName);

}  // namespace boutique::assetgen
