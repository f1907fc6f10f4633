#pragma once
// Text drawn from a bitmap font (a BMFont ".fnt" file and its page picture). Lines break at
// "\n"; a wrapping width and an alignment of the lines are the multiline kind's, kept here
// so that one layout serves both. Sizes in the font file are pixels: at content scale 2 a
// font draws at half its pixel size in points, as the "-hd" art does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/render/Renderer.h"

namespace boutique {

class BMFontConfiguration;
class Texture;

class BitmapFontLabel : public Node {
public:
    // How lines sit against the longest line.
    enum class LineAlignment { Left, Center, Right };

    // One glyph placed in the label: its rectangle in the label's space (points, origin at
    // the bottom left) and on the page picture (pixels, origin top left).
    struct PlacedGlyph {
        char32_t code = 0;
        Rect rect;
        Rect pageRect;
        int line = 0;
    };

    BitmapFontLabel();
    // Null (logged) when the font cannot be read.
    static std::shared_ptr<BitmapFontLabel> labelWithStringFntFile(const std::string& text,
                                                                   const std::string& fntFile);

    bool initWithStringFntFile(const std::string& text, const std::string& fntFile);
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFntFile() const { return fntFile_; }
    // Switches the font; false (logged, nothing changed) when it cannot be read.
    bool setFntFile(const std::string& fntFile);

    void setColor(Color3B color) override;
    Color3B getColor() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override { return opacity_; }

    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    int lineCount() const { return lineCount_; }
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }

    void draw(DrawContext& context) override;

protected:
    // Lines longer than this (points) wrap at spaces; 0 keeps them whole.
    void setWrapWidth(float width);
    void setLineAlignment(LineAlignment alignment);
    void updateLayout();

private:
    std::string text_;
    std::string fntFile_;
    std::shared_ptr<BMFontConfiguration> config_;
    std::shared_ptr<Texture> texture_;
    float wrapWidth_ = 0;
    LineAlignment alignment_ = LineAlignment::Left;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    std::vector<PlacedGlyph> glyphs_;
    int lineCount_ = 0;
};

}  // namespace boutique
