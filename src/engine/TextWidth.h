#pragma once
// How wide a line of text is drawn in a TrueType font, in points at a font size in points,
// whatever the screen's scale: the same face a TextLabel draws the font name with.

#include <string>

namespace boutique {

// The width of `text` on one line; 0 for an empty text or a font that cannot be opened.
float textWidthInPoints(const std::string& text, const std::string& fontName, float fontSize);

}  // namespace boutique
