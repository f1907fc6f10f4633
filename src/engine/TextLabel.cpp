/*
 * Draws text into a texture with SDL_ttf and draws that texture as one quad. Each text or layout
 * setter stores its value and calls render. render opens a cached font for the chosen file and
 * pixel size, breaks the text into lines for the box width and line-break mode, paints each line
 * white into an RGBA buffer at its alignment, and makes a Texture from the buffer. draw tints the
 * quad with the stored colour and opacity. Fonts stay open in one process-wide map keyed by file
 * and pixel size until purgeFonts or exit.
 */
#include "engine/TextLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/FileUtils.h"
#include "engine/TextWidth.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Beyond this a label would be a picture of thousands of pixels per letter.
constexpr int kMaxPixelSize = 512;
// Caps each side of a label's texture, and text beyond it is not painted.
constexpr int kMaxTextureSide = 4096;

struct Fonts {
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    // Whatever is still open at exit is closed, while the TrueType library still runs.
    ~Fonts() {
        // If the TrueType library has already shut down, the fonts are left as they are.
        if (!TTF_WasInit()) return;
        for (auto& [key, font] : open) {
            if (font) TTF_CloseFont(font);
        }
    }
};

// A function-local static, so the map exists on first use and is destroyed at exit.
Fonts& fonts() {
    static Fonts f;
    return f;
}

TTF_Font* openFont(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts().open.find(key);
    if (it != fonts().open.end()) return it->second;
    // The library is initialised on the first font opened. A failed init is not remembered, so the
    // next call tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log(stringWithFormat("Text label: no TrueType support (%s)", TTF_GetError()));
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) log("Text label: cannot open font " + file);
    // A font that failed stays remembered as null, so it is not tried every frame.
    fonts().open.emplace(key, font);
    return font;
}

std::string lower(std::string s) {
    // The cast to unsigned char comes first because tolower on a negative char value is undefined.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int textWidth(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int w = 0;
    int h = 0;
    // A measuring failure is read as width 0.
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Byte length of the UTF-8 character starting at text[i].
std::size_t charLength(const std::string& text, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and
    // 11110xxx is 4. A stray or invalid byte counts as 1, and min keeps a cut-off sequence inside
    // the string. For example, "é" starts with 0xC3, so its length is 2.
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 1;
    return std::min(n, text.size() - i);
}

// Splits a run without spaces into pieces that fit, one character at least each.
void breakCharacters(TTF_Font* font, const std::string& text, int limit,
                     std::vector<std::string>& lines, std::string& current) {
    // current comes from the caller, so the run continues the line being built, and the last piece
    // stays in current for the caller to push. A character moves to a new line only when current
    // is non-empty and adding it overflows, so a single character wider than the limit still gets
    // its own line.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = charLength(text, i);
        std::string candidate = current + text.substr(i, n);
        if (!current.empty() && textWidth(font, candidate) > limit) {
            lines.push_back(current);
            current = text.substr(i, n);
        } else {
            current = candidate;
        }
        i += n;
    }
}

std::vector<std::string> breakLines(TTF_Font* font, const std::string& text, int limit,
                                    TextLabel::LineBreak mode) {
    // Each '\n' starts a paragraph that is broken on its own. A trailing newline yields a last
    // empty line, and empty text yields one empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (limit > 0 && mode == TextLabel::LineBreak::HeadTruncation &&
            textWidth(font, paragraph) > limit) {
            // The end of a line too wide for the box shows, after an ellipsis: a field
            // shows the last words typed.
            const std::string ellipsis = "\u2026";
            std::size_t from = 0;
            // Drops leading characters one at a time until the ellipsis plus the rest fits. If
            // nothing fits, the line is the ellipsis alone.
            while (from < paragraph.size() &&
                   textWidth(font, ellipsis + paragraph.substr(from)) > limit) {
                ++from;
                // Whole characters only: skip UTF-8 continuation bytes.
                while (from < paragraph.size() &&
                       (static_cast<unsigned char>(paragraph[from]) & 0xC0) == 0x80) {
                    ++from;
                }
            }
            lines.push_back(ellipsis + paragraph.substr(from));
        } else if (limit <= 0 || (mode != TextLabel::LineBreak::WordWrap &&
                                  mode != TextLabel::LineBreak::CharacterWrap)) {
            lines.push_back(paragraph);
        } else if (mode == TextLabel::LineBreak::CharacterWrap) {
            std::string current;
            breakCharacters(font, paragraph, limit, lines, current);
            lines.push_back(current);
        } else {
            std::string current;
            std::size_t i = 0;
            // Words are split on single spaces, so a run of spaces gives empty words and keeps the
            // extra spaces inside a line. The i <= size test lets the last word, even an empty
            // one, be taken.
            while (i <= paragraph.size()) {
                std::size_t wordEnd = paragraph.find(' ', i);
                if (wordEnd == std::string::npos) wordEnd = paragraph.size();
                std::string word = paragraph.substr(i, wordEnd - i);
                std::string candidate = current.empty() ? word : current + " " + word;
                if (textWidth(font, candidate) <= limit) {
                    current = candidate;
                } else {
                    // The space between the last word on a line and the next word is dropped at
                    // the break.
                    if (!current.empty()) lines.push_back(current);
                    current.clear();
                    // A word wider than the box is broken between characters.
                    if (textWidth(font, word) > limit) {
                        breakCharacters(font, word, limit, lines, current);
                    } else {
                        current = word;
                    }
                }
                i = wordEnd + 1;
            }
            lines.push_back(current);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

constexpr const char* kAlignNames[] = {"left", "center", "right"};
constexpr const char* kLineBreakNames[] = {"wordWrap",  "characterWrap", "clip",
                                           "headTrunc", "tailTrunc",     "middleTrunc"};

}  // namespace

TextLabel::TextLabel() {
    // Labels are centred on their position by default.
    setAnchorPoint(Point(0.5f, 0.5f));
}

std::shared_ptr<TextLabel> TextLabel::labelWithString(const std::string& text,
                                                      const std::string& fontName, float fontSize) {
    // Zero dimensions mean no wrapping width and a content size taken from the text.
    return labelWithString(text, Size(), HAlignment::Left, LineBreak::WordWrap, fontName, fontSize);
}

std::shared_ptr<TextLabel> TextLabel::labelWithString(const std::string& text, Size dimensions,
                                                      HAlignment alignment, LineBreak lineBreak,
                                                      const std::string& fontName, float fontSize) {
    auto label = std::make_shared<TextLabel>();
    label->text_ = text;
    label->dimensions_ = dimensions;
    label->alignment_ = alignment;
    label->lineBreak_ = lineBreak;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->render();
    return label;
}

std::shared_ptr<TextLabel> TextLabel::labelFittingBox(const std::string& text, Size box,
                                                      HAlignment alignment,
                                                      const std::string& fontName, float fontSize,
                                                      float smallest) {
    // Wraps at the box width with no fixed height, then shrinks the font in half-point steps,
    // rendering again each time. It stops when the text fits the box height or the next step would
    // go below smallest. For example, size 12 with smallest 10 tries at most 11.5, 11, 10.5 and
    // 10.
    auto label = labelWithString(text, Size(box.width, 0), alignment, LineBreak::WordWrap, fontName,
                                 fontSize);
    while (label->getContentSize().height > box.height && label->fontSize_ - 0.5f >= smallest) {
        label->setFontSize(label->fontSize_ - 0.5f);
    }
    return label;
}

void TextLabel::setString(const std::string& text) {
    // Work is skipped only when the text is unchanged and a texture exists. A label that has no
    // texture renders again even for the same text.
    if (text == text_ && texture_) return;
    text_ = text;
    render();
}

void TextLabel::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    render();
}

void TextLabel::setFontSize(float fontSize) {
    fontSize_ = fontSize;
    render();
}

void TextLabel::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    render();
}

void TextLabel::setHorizontalAlignment(HAlignment alignment) {
    alignment_ = alignment;
    render();
}

void TextLabel::setLineBreak(LineBreak lineBreak) {
    lineBreak_ = lineBreak;
    render();
}

void TextLabel::setColor(Color3B color) {
    // Colour and opacity are applied only at draw time, so no new render is needed.
    color_ = color;
    Node::setColor(color);
}

void TextLabel::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    Node::setOpacity(opacity);
}

std::string TextLabel::fontFileForName(const std::string& fontName) {
    // A name ending in .ttf, in any case, is used as a file when its resolved path is a regular
    // file. Otherwise keywords pick a DejaVu face: "Helvetica-Bold" gives DejaVuSans-Bold.ttf,
    // "Courier" gives DejaVuSansMono.ttf and "Times New Roman" gives DejaVuSerif.ttf.
    if (fontName.size() > 4 && lower(fontName.substr(fontName.size() - 4)) == ".ttf") {
        std::string path = FileUtils::fullPathFromRelativePath(fontName);
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    std::string name = lower(fontName);
    bool bold = name.find("bold") != std::string::npos || name.find("black") != std::string::npos ||
                name.find("heavy") != std::string::npos;
    std::string family = "DejaVuSans";
    if (name.find("courier") != std::string::npos || name.find("mono") != std::string::npos) {
        family = "DejaVuSansMono";
    } else if (name.find("times") != std::string::npos ||
               name.find("georgia") != std::string::npos ||
               name.find("cooper") != std::string::npos ||
               name.find("baskerville") != std::string::npos ||
               (name.find("serif") != std::string::npos &&
                name.find("sans") == std::string::npos)) {
        family = "DejaVuSerif";
    }
    return std::string(kFontFolder) + family + (bold ? "-Bold" : "") + ".ttf";
}

float textWidthInPoints(const std::string& text, const std::string& fontName, float fontSize) {
    // Measured at one pixel a point, so the answer is the same on every screen.
    const int pixelSize = int(std::lround(fontSize));
    // Uses the same size bounds as render, and out-of-range or non-finite sizes measure as 0.
    if (!std::isfinite(fontSize) || pixelSize < 1 || pixelSize > kMaxPixelSize) return 0;
    TTF_Font* font = openFont(TextLabel::fontFileForName(fontName), pixelSize);
    return font ? float(textWidth(font, text)) : 0.0f;
}

void TextLabel::purgeFonts() {
    // Later labels reopen the fonts they need. Null entries left by failed opens go too, so those
    // files are tried again.
    for (auto& [key, font] : fonts().open) {
        if (font) TTF_CloseFont(font);
    }
    fonts().open.clear();
}

TextLabel::HAlignment TextLabel::hAlignEnumForName(const std::string& name) {
    // Unknown names fall back to Left. LineBreak(i) and HAlignment(i) rely on the enum values
    // following their name tables in order.
    for (int i = 0; i < 3; ++i) {
        if (name == kAlignNames[i]) return HAlignment(i);
    }
    return HAlignment::Left;
}

std::string TextLabel::hAlignNameForEnum(int value) {
    return kAlignNames[(value >= 0 && value < 3) ? value : 0];
}

TextLabel::LineBreak TextLabel::lineBreakEnumForName(const std::string& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == kLineBreakNames[i]) return LineBreak(i);
    }
    return LineBreak::WordWrap;
}

std::string TextLabel::lineBreakNameForEnum(int value) {
    return kLineBreakNames[(value >= 0 && value < 6) ? value : 0];
}

void TextLabel::render() {
    Director* director = Director::current();
    // Without a current Director the scale is 1.
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    // Cleared first, so every early return leaves no texture and no lines.
    texture_.reset();
    lineCount_ = 0;
    lines_.clear();
    int pixelSize = int(std::lround(fontSize_ * scale));
    // The pixel size is the font size times the content scale, so 12 points at scale 2 opens the
    // font at 24 pixels. A size that is not finite, rounds below 1 or exceeds 512 draws nothing,
    // and the content size becomes the set dimensions.
    if (!std::isfinite(fontSize_) || pixelSize < 1 || pixelSize > kMaxPixelSize) {
        log(stringWithFormat("Text label: refusing font size %g", double(fontSize_)));
        setContentSize(dimensions_);
        return;
    }
    TTF_Font* font = openFont(fontFileForName(fontName_), pixelSize);
    if (!font) {
        setContentSize(dimensions_);
        return;
    }
    const int boxWidth = int(std::lround(std::max(0.0f, dimensions_.width) * scale));
    const int boxHeight = int(std::lround(std::max(0.0f, dimensions_.height) * scale));
    std::vector<std::string> lines = breakLines(font, text_, boxWidth, lineBreak_);
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int longest = 0;
    std::vector<int> widths;
    for (const auto& line : lines) {
        widths.push_back(textWidth(font, line));
        longest = std::max(longest, widths.back());
    }
    lineCount_ = int(lines.size());
    lines_ = lines;
    // A set box width fixes the texture width, and otherwise the longest line does. The height is
    // the box's, or one line skip per line: three lines at a skip of 20 give 60 pixels.
    int w = boxWidth > 0 ? boxWidth : longest;
    int h = boxHeight > 0 ? boxHeight : lineSkip * int(lines.size());
    // Empty text without a box width makes no texture, although the content height still counts
    // one line.
    if (text_.empty() && boxWidth <= 0) w = 0;
    w = std::min(w, kMaxTextureSide);
    h = std::min(h, kMaxTextureSide);
    // The given dimensions are kept only when both are positive. Otherwise the rendered size is
    // converted back to points.
    setContentSize(dimensions_.width > 0 && dimensions_.height > 0
                       ? dimensions_
                       : Size(float(w) / scale, float(h) / scale));
    if (w <= 0 || h <= 0) return;

    // The buffer starts fully transparent. Glyphs are stored as white with their alpha, so the
    // tint is applied only at draw.
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].empty()) continue;
        int top = int(l) * lineSkip;
        // A line starting below the texture's bottom stops the loop, so it and every later line
        // are dropped.
        if (top >= h) break;
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, lines[l].c_str(), white);
        if (!drawn) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(drawn);
        if (!rgba) continue;
        int left = 0;
        // Offsets come from the measured width. In a 200-pixel box, a 120-pixel line starts at 40
        // when centred and at 80 when right-aligned. A line wider than the box gets a negative
        // offset and is cut at the edges.
        if (alignment_ == HAlignment::Center) left = (w - widths[l]) / 2;
        if (alignment_ == HAlignment::Right) left = w - widths[l];
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h && top + y < h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= w) continue;
                std::uint8_t* out =
                    &pixels[(std::size_t(top + y) * std::size_t(w) + std::size_t(tx)) * 4];
                std::uint8_t alpha = row[x * 4 + 3];
                // Keeping the larger alpha where lines overlap stops one line from erasing
                // another's glyph edges.
                if (alpha > out[3]) {
                    out[0] = out[1] = out[2] = 255;
                    out[3] = alpha;
                }
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    texture_ = std::make_shared<Texture>(w, h, std::move(pixels));
}

void TextLabel::draw(DrawContext& context) {
    if (!texture_) return;
    Size size = texture_->getContentSize();
    // A box taller than the text keeps the text at its top, as the platform draws it.
    float top = getContentSize().height;
    const Point corners[4] = {
        {0, top - size.height}, {size.width, top - size.height}, {0, top}, {size.width, top}};
    // Texture row 0 is the top of the text, so v = 0 maps to the quad's top edge.
    const Point uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    const Color4B color{color_.r, color_.g, color_.b, opacity_};
    const Color4B colors[4] = {color, color, color, color};
    context.drawQuad(texture_.get(), corners, uvs, colors, BlendMode::Normal);
}

}  // namespace boutique
