#pragma once
// Text drawn from a TrueType font at a size in points, optionally inside a box with an
// alignment and a way of breaking lines. The phone's system font names ("Helvetica",
// "Helvetica-Bold", "Arial", ...) are drawn with the DejaVu faces of the same style; a name
// ending in ".ttf" is a font file among the resources.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace boutique {

class Texture;

class TextLabel : public Node {
public:
    // The platform's text alignment and line-break numbers, as layout files carry them.
    enum class HAlignment { Left = 0, Center = 1, Right = 2 };
    enum class LineBreak {
        WordWrap = 0,
        CharacterWrap = 1,
        Clip = 2,
        HeadTruncation = 3,
        TailTruncation = 4,
        MiddleTruncation = 5,
    };

    TextLabel();
    static std::shared_ptr<TextLabel> labelWithString(const std::string& text,
                                                      const std::string& fontName, float fontSize);
    // A zero box width or height is sized to the text on that axis.
    static std::shared_ptr<TextLabel> labelWithString(const std::string& text, Size dimensions,
                                                      HAlignment alignment, LineBreak lineBreak,
                                                      const std::string& fontName, float fontSize);

    // Wrapped to the box's width and drawn smaller, half a point at a time down to `smallest`,
    // until its lines fit the box's height: a text that does not fit shrinks to fit.
    static std::shared_ptr<TextLabel> labelFittingBox(const std::string& text, Size box,
                                                      HAlignment alignment,
                                                      const std::string& fontName, float fontSize,
                                                      float smallest);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(HAlignment alignment);
    HAlignment getHorizontalAlignment() const { return alignment_; }
    void setLineBreak(LineBreak lineBreak);
    LineBreak getLineBreak() const { return lineBreak_; }

    void setColor(Color3B color) override;
    Color3B getColor() const override { return color_; }
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override { return opacity_; }

    // The picture of the text (white on transparent; the colour tints it when drawn).
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    int lineCount() const { return lineCount_; }
    // The lines as drawn: wrapped, or the end of a head-truncated line after an ellipsis.
    const std::vector<std::string>& lines() const { return lines_; }

    // The font file a font name is drawn with.
    static std::string fontFileForName(const std::string& fontName);
    // Closes the open fonts (between tests, at exit).
    static void purgeFonts();

    // Names used in layout files and back; unknown names read as 0 and numbers out of
    // range give the name of 0.
    static HAlignment hAlignEnumForName(const std::string& name);
    static std::string hAlignNameForEnum(int value);
    static LineBreak lineBreakEnumForName(const std::string& name);
    static std::string lineBreakNameForEnum(int value);

    void draw(DrawContext& context) override;

private:
    void render();

    std::string text_;
    std::string fontName_ = "Helvetica";
    float fontSize_ = 12;
    Size dimensions_;
    HAlignment alignment_ = HAlignment::Left;
    LineBreak lineBreak_ = LineBreak::WordWrap;
    Color3B color_;
    std::uint8_t opacity_ = 255;
    std::shared_ptr<Texture> texture_;
    int lineCount_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace boutique
