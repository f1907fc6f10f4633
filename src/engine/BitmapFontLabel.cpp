/*
 * Lays out and draws text in a bitmap font. setFntFile fetches the shared font description and its
 * page texture, and every change of text, font, wrap width or alignment reruns updateLayout, which
 * decodes the UTF-8 text, breaks it into lines and turns each visible glyph into a PlacedGlyph.
 * draw sends one textured quad per placed glyph, tinted with the label's colour and opacity.
 * Layout is worked out in the font's pixels and divided by the director's content scale into
 * points.
 */
#include "engine/BitmapFontLabel.h"

#include <algorithm>

#include "engine/BMFontConfiguration.h"
#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Log.h"

namespace boutique {

namespace {

// UTF-8 to code points; a broken sequence becomes U+FFFD, which no font of ours draws.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Example: "é" is 0xC3 0xA9; 0xC3 leads a two-byte sequence with bits 0x03, and 0xA9 adds
        // 0x29, giving (0x03 << 6) | 0x29 = 0xE9.
        std::size_t extra = 0;
        char32_t code = c;
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0) {
                extra = 1;
                code = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                extra = 2;
                code = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                extra = 3;
                code = c & 0x07;
            } else {
                extra = text.size();  // a stray continuation byte
            }
        }
        // The sequence must end inside the text and each following byte must begin with bits 10;
        // on failure only the lead byte is consumed, so the bytes after it are read again.
        bool ok = i + extra < text.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

float contentScale() {
    Director* director = Director::current();
    return director ? director->getContentScaleFactor() : 1.0f;
}

}  // namespace

BitmapFontLabel::BitmapFontLabel() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

std::shared_ptr<BitmapFontLabel> BitmapFontLabel::labelWithStringFntFile(
    const std::string& text, const std::string& fntFile) {
    auto label = std::make_shared<BitmapFontLabel>();
    if (!label->initWithStringFntFile(text, fntFile)) return nullptr;
    return label;
}

bool BitmapFontLabel::initWithStringFntFile(const std::string& text, const std::string& fntFile) {
    // The text is stored before setFntFile so that its layout uses it, and it stays even when the
    // font fails.
    text_ = text;
    return setFntFile(fntFile);
}

bool BitmapFontLabel::setFntFile(const std::string& fntFile) {
    auto config = BMFontConfiguration::configurationWithFntFile(fntFile);
    if (!config) return false;
    auto texture = TextureCache::get().addImage(config->atlasName());
    if (!texture) {
        log("Bitmap font: no page picture for \"" + fntFile + "\"");
        return false;
    }
    // Nothing changes until both the font and its page picture are found, so a failed switch keeps
    // the old font and layout.
    fntFile_ = fntFile;
    config_ = std::move(config);
    texture_ = std::move(texture);
    updateLayout();
    return true;
}

void BitmapFontLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    updateLayout();
}

void BitmapFontLabel::setWrapWidth(float width) {
    wrapWidth_ = std::max(0.0f, width);
    updateLayout();
}

void BitmapFontLabel::setLineAlignment(LineAlignment alignment) {
    alignment_ = alignment;
    updateLayout();
}

void BitmapFontLabel::setColor(Color3B color) {
    color_ = color;
    Node::setColor(color);
}

void BitmapFontLabel::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    Node::setOpacity(opacity);
}

void BitmapFontLabel::updateLayout() {
    glyphs_.clear();
    lineCount_ = 0;
    if (!config_) {
        setContentSize(Size());
        return;
    }
    const float scale = contentScale();
    const BMFontConfiguration& font = *config_;
    // A glyph the font lacks advances nothing; kerning needs a previous character, 0 meaning none.
    auto advanceOf = [&](char32_t prev, char32_t c) {
        const auto* g = font.glyph(c);
        if (!g) return 0;
        return g->xAdvance + (prev ? font.kerning(prev, c) : 0);
    };
    auto widthOf = [&](const std::u32string& s) {
        int w = 0;
        char32_t prev = 0;
        for (char32_t c : s) {
            w += advanceOf(prev, c);
            prev = c;
        }
        return w;
    };

    // Paragraphs at "\n"; with a width, words go on a line while they fit.
    std::vector<std::u32string> lines;
    std::u32string all = decodeUtf8(text_);
    // The limit is in font pixels: 100 points at content scale 2 allow 200.
    const int limit = wrapWidth_ > 0 ? int(wrapWidth_ * scale) : 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = all.find(U'\n', start);
        std::u32string paragraph =
            all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (limit <= 0) {
            lines.push_back(paragraph);
        } else {
            std::u32string line;
            std::size_t i = 0;
            bool any = false;
            // Words split at single spaces, so two spaces make an empty word. The first word
            // always starts a line even when it is wider than the limit; each later word joins
            // with a space or, when that makes the line too wide, starts the next line. An empty
            // paragraph gives one empty line.
            while (i <= paragraph.size()) {
                std::size_t wordEnd = paragraph.find(U' ', i);
                if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
                std::u32string word = paragraph.substr(i, wordEnd - i);
                std::u32string candidate = line.empty() && !any ? word : line + U' ' + word;
                if (any && widthOf(candidate) > limit) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                any = true;
                i = wordEnd + 1;
            }
            lines.push_back(line);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }

    int longest = 0;
    std::vector<int> lineWidths;
    for (const auto& line : lines) {
        lineWidths.push_back(widthOf(line));
        longest = std::max(longest, lineWidths.back());
    }
    const int lineHeight = font.lineHeight();
    const int totalHeight = lineHeight * int(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        int shift = 0;
        // Example: longest 101 and a line of 50 pixels give a centre shift of 25, after integer
        // division, and a right shift of 51.
        if (alignment_ == LineAlignment::Center) shift = (longest - lineWidths[l]) / 2;
        if (alignment_ == LineAlignment::Right) shift = longest - lineWidths[l];
        int pen = shift;
        char32_t prev = 0;
        for (char32_t c : lines[l]) {
            const auto* g = font.glyph(c);
            // A missing character is skipped and does not become the previous one for kerning.
            if (!g) continue;
            int kerning = prev ? font.kerning(prev, c) : 0;
            prev = c;
            // Glyphs without area place nothing but still move the pen.
            if (g->width > 0 && g->height > 0) {
                float left = float(pen + kerning + g->xOffset);
                // The font measures down from the top while the label's y grows up from the
                // bottom. Example: two lines of height 20 total 40; a line-0 glyph with yOffset 4
                // and height 12 has top 4 and bottom 40 - 4 - 12 = 24.
                float top = float(int(l) * lineHeight + g->yOffset);
                float bottom = float(totalHeight) - top - float(g->height);
                PlacedGlyph placed;
                placed.code = c;
                placed.line = int(l);
                placed.rect = Rect(left / scale, bottom / scale, float(g->width) / scale,
                                   float(g->height) / scale);
                placed.pageRect = Rect(float(g->x), float(g->y), float(g->width), float(g->height));
                glyphs_.push_back(placed);
            }
            pen += g->xAdvance + kerning;
        }
    }
    lineCount_ = int(lines.size());
    setContentSize(Size(float(longest) / scale, float(totalHeight) / scale));
}

void BitmapFontLabel::draw(DrawContext& context) {
    if (!texture_ || glyphs_.empty()) return;
    const float tw = float(texture_->getPixelsWide());
    const float th = float(texture_->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    const Color4B color{color_.r, color_.g, color_.b, opacity_};
    const Color4B colors[4] = {color, color, color, color};
    for (const PlacedGlyph& g : glyphs_) {
        const Rect& r = g.rect;
        const Point corners[4] = {
            {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
        float u0 = g.pageRect.minX() / tw;
        float u1 = g.pageRect.maxX() / tw;
        float v0 = g.pageRect.minY() / th;
        float v1 = g.pageRect.maxY() / th;
        // The label's bottom corners take the larger v, because the page counts y downward and the
        // label upward, so glyphs are not drawn upside down.
        const Point uvs[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
        context.drawQuad(texture_.get(), corners, uvs, colors, BlendMode::Normal);
    }
}

}  // namespace boutique
