#pragma once
// A bitmap-font label that wraps its text at spaces within a width and aligns its lines.

#include <memory>
#include <string>

#include "engine/BitmapFontLabel.h"

namespace boutique {

class MultilineBitmapFontLabel : public BitmapFontLabel {
public:
    // The game's label alignment: 0 centres the lines, 1 aligns them left, 2 right.
    enum LabelAlignment { kCenter = 0, kLeft = 1, kRight = 2 };

    // Null (logged) when the font cannot be read. A width of 0 does not wrap.
    static std::shared_ptr<MultilineBitmapFontLabel> labelWithStringFntFileWidthAlignment(
        const std::string& text, const std::string& fntFile, float width, int alignment);

    float getWidth() const { return width_; }
    void setWidth(float width);
    int getAlignment() const { return alignment_; }
    void setAlignment(int alignment);

    // Adds a label as a child of `parent` at the position, anchored by its alignment (the
    // label helpers of layers, sprites and menu items); null (logged) without the font.
    static std::shared_ptr<MultilineBitmapFontLabel> addToNode(Node& parent,
                                                               const std::string& text,
                                                               const std::string& fntFile,
                                                               Point position, float width,
                                                               int alignment, int z);

    // The anchor x the label helpers give a label of that alignment: 0 -> 0.5, 1 -> 0,
    // any other -> 1.
    static float anchorXForAlignment(int alignment);

private:
    float width_ = 0;
    int alignment_ = kCenter;
};

}  // namespace boutique
