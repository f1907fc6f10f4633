/*
 * Creates labels that wrap at a width and align their lines, storing width and alignment and
 * forwarding them to the base label's wrap width and line alignment before the font is loaded.
 * addToNode builds such a label, anchors it by its alignment and attaches it to a parent.
 */
#include "engine/MultilineBitmapFontLabel.h"

namespace boutique {

std::shared_ptr<MultilineBitmapFontLabel>
MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(const std::string& text,
                                                               const std::string& fntFile,
                                                               float width, int alignment) {
    auto label = std::make_shared<MultilineBitmapFontLabel>();
    label->width_ = width;
    label->alignment_ = alignment;
    label->setWrapWidth(width);
    label->setAlignment(alignment);
    // On a font failure the new label is dropped and the caller gets null.
    if (!label->initWithStringFntFile(text, fntFile)) return nullptr;
    return label;
}

void MultilineBitmapFontLabel::setWidth(float width) {
    width_ = width;
    setWrapWidth(width);
}

void MultilineBitmapFontLabel::setAlignment(int alignment) {
    alignment_ = alignment;
    // Any value other than 0 or 1, not only 2, maps to right alignment.
    setLineAlignment(alignment == kCenter ? LineAlignment::Center
                     : alignment == kLeft ? LineAlignment::Left
                                          : LineAlignment::Right);
}

std::shared_ptr<MultilineBitmapFontLabel> MultilineBitmapFontLabel::addToNode(
    Node& parent, const std::string& text, const std::string& fntFile, Point position, float width,
    int alignment, int z) {
    auto label = labelWithStringFntFileWidthAlignment(text, fntFile, width, alignment);
    if (!label) return nullptr;
    // The anchor x makes the given position mark the label's left edge when left-aligned, its
    // right edge when right-aligned and its centre otherwise; y is always centred.
    label->setAnchorPoint(Point(anchorXForAlignment(alignment), 0.5f));
    label->setPosition(position);
    parent.addChild(label, z);
    return label;
}

float MultilineBitmapFontLabel::anchorXForAlignment(int alignment) {
    // Example: alignment 1 gives anchor x 0; alignments 2, 5 or -1 all give 1.
    if (alignment == kCenter) return 0.5f;
    if (alignment == kLeft) return 0.0f;
    return 1.0f;
}

}  // namespace boutique
