#pragma once
// Draws the placeholder picture of a manifest entry: one shape family per kind of art (pop-up
// panels, ribbons, buttons, coins, gems, boxes, isometric objects, splash screens), in the
// boutique palette, with the picture's name written on it where the game leaves room.

#include <string>

#include "assetgen/Canvas.h"
#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class TextRenderer;

class Painter {
public:
    explicit Painter(TextRenderer& text) : text_(text) {}

    // The entry's picture at `scale` (1, or 2 for "-hd"); `label` is written on it unless the
    // entry says text=""; `phase` in [0, 1) moves the frames of an animated sheet.
    Canvas paint(const ManifestEntry& entry, const std::string& label, int scale, float phase);

private:
    TextRenderer& text_;
};

// "button1_selected.png" -> "button1_selected": what a picture is called on itself.
std::string labelFor(const std::string& fileName);

}  // namespace boutique::assetgen
