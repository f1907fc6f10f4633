/*
 * Turns a manifest entry into a picture. It loads an SVG family file and fills the {{...}}
 * placeholders in its body with entry options, family defaults or size expressions. It then wraps
 * the chosen part in a standalone document with a single <use> and rasterises it with librsvg into
 * a Canvas. Families are cached by name in families_, and finished canvases in rendered_, keyed by
 * the exact document text and scale, so repeated parts render once. render draws an entry's frame
 * at a scale; symbol draws one named part at a given pixel size and shares the same cache.
 */
#include "assetgen/SvgArt.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace boutique::assetgen {
namespace {

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Drops alpha: placeholders receive only #rrggbb.
std::string hex(Rgba c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The faces of a colour: the top lit, the left as it is, the right in shade, the outline a
// step darker than the darkest face.
std::optional<std::string> shade(const std::string& value, const std::string& face) {
    auto color = parseColor(value);
    // A value that is not a colour passes through unchanged only when no face is asked for, so
    // non-colour parameters work but any shaded face of them fails.
    if (!color) return face.empty() ? std::optional<std::string>(value) : std::nullopt;
    if (face.empty()) return hex(*color);
    if (face == "top") return hex(lighter(*color, 0.3f));
    if (face == "dark") return hex(darker(*color, 0.18f));
    if (face == "line") return hex(darker(*color, 0.45f));
    return std::nullopt;
}

// Reads the first "<!-- params: ... -->" comment as whitespace-separated key=value defaults;
// tokens without '=' are ignored, and 12 skips the comment's opening text. With no closing marker,
// the rest of the file is read.
std::map<std::string, std::string> readParams(const std::string& text) {
    std::map<std::string, std::string> params;
    size_t at = text.find("<!-- params:");
    if (at == std::string::npos) return params;
    size_t end = text.find("-->", at);
    std::istringstream in(text.substr(at + 12, end - at - 12));
    std::string pair;
    while (in >> pair) {
        size_t eq = pair.find('=');
        if (eq != std::string::npos) params[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    return params;
}

// A size token: an expression of "w" and "h" (the width and height of the box the part fills,
// in the pixels of the normal art), numbers, + - * / and brackets, so a panel's inner edge is
// {{w-8}} and a button's shine {{w-h/2}} wide. nullopt for any other token.
class SizeExpression {
public:
    SizeExpression(const std::string& text, double w, double h) : text_(text), w_(w), h_(h) {}

    std::optional<double> value() {
        // A token naming neither w nor h is not a size, so plain numbers fall through to parameter
        // lookup.
        if (text_.find_first_of("wh") == std::string::npos) return std::nullopt;
        auto v = sum();
        // The whole token must be consumed; any trailing text means it is not a size.
        if (!v || at_ != text_.size()) return std::nullopt;
        return v;
    }

private:
    // Recursive descent: sum handles + and -, product handles * and /, and term handles operands,
    // so h/2 binds before w-, and operators of one level fold left to right.
    std::optional<double> sum() {
        auto v = product();
        while (v && at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            const char op = text_[at_++];
            auto rhs = product();
            if (!rhs) return std::nullopt;
            *v += op == '+' ? *rhs : -*rhs;
        }
        return v;
    }
    std::optional<double> product() {
        auto v = term();
        while (v && at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/')) {
            const char op = text_[at_++];
            auto rhs = term();
            // Division by zero makes the whole token not a size instead of producing infinity.
            if (!rhs || (op == '/' && *rhs == 0)) return std::nullopt;
            *v = op == '*' ? *v * *rhs : *v / *rhs;
        }
        return v;
    }
    std::optional<double> term() {
        if (at_ >= text_.size()) return std::nullopt;
        const char c = text_[at_];
        if (c == 'w' || c == 'h') {
            ++at_;
            return c == 'w' ? w_ : h_;
        }
        if (c == '(') {
            ++at_;
            auto v = sum();
            if (!v || at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
            ++at_;
            return v;
        }
        // Unary minus applies to a single term, so -w*2 is (-w)*2.
        if (c == '-') {
            ++at_;
            auto v = term();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        size_t used = 0;
        double n = 0;
        try {
            n = std::stod(text_.substr(at_), &used);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        at_ += used;
        return n;
    }

    // Refers to the caller's string, which must outlive the parser.
    const std::string& text_;
    double w_, h_;
    size_t at_ = 0;
};

std::optional<std::string> sizeToken(const std::string& token, float w, float h) {
    for (char c : token) {
        // Any character outside digits, w, h, '.', the operators and brackets, spaces included,
        // rejects the token before parsing.
        if (!std::isdigit(static_cast<unsigned char>(c)) &&
            std::string("wh.+-*/()").find(c) == std::string::npos) {
            return std::nullopt;
        }
    }
    auto value = SizeExpression(token, w, h).value();
    if (!value) return std::nullopt;
    char text[32];
    // E.g. {{w-h/2}} in a 120x40 box gives 120 - 20, written as "100.000".
    std::snprintf(text, sizeof text, "%.3f", *value);
    return std::string(text);
}

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// The part of the picture an entry's art fills: all of it, or "inset=x,y,w,h".
Box artBox(const ManifestEntry& entry) {
    const PixelSize size = entry.pixelSize();
    Box box{0, 0, float(size.width), float(size.height)};
    if (entry.hasOption("inset")) {
        std::istringstream in(entry.option("inset"));
        char comma = 0;
        Box b;
        // A malformed inset, or one with zero or negative width or height, is ignored and the
        // whole picture is used.
        if (in >> b.x >> comma >> b.y >> comma >> b.w >> comma >> b.h && b.w > 0 && b.h > 0) {
            box = b;
        }
    }
    return box;
}

bool hasId(const std::string& body, const std::string& id) {
    // A plain text search, so any element carrying that id matches.
    return body.find("id=\"" + id + "\"") != std::string::npos;
}

bool isSymbol(const std::string& body, const std::string& id) {
    return body.find("<symbol id=\"" + id + "\"") != std::string::npos;
}

}  // namespace

const SvgArt::Family* SvgArt::family(const std::string& name, std::string* error) {
    // Only successful loads are cached; a missing or malformed file is read again on every call.
    if (auto it = families_.find(name); it != families_.end()) return &it->second;
    std::ifstream in(artDir_ / (name + ".svg"), std::ios::binary);
    if (!in) {
        fail(error, "no source " + (artDir_ / (name + ".svg")).string());
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    size_t open = all.find("<svg");
    // The body is everything between the end of the first <svg ...> tag and the last </svg>, so it
    // can be placed inside the generated document's <defs>.
    size_t start = open == std::string::npos ? open : all.find('>', open);
    size_t close = all.rfind("</svg>");
    if (start == std::string::npos || close == std::string::npos || close < start) {
        fail(error, name + ".svg has no <svg> element");
        return nullptr;
    }
    Family f{all.substr(start + 1, close - start - 1), readParams(all)};
    return &families_.emplace(name, std::move(f)).first->second;
}

std::vector<std::string> SvgArt::partCandidates(const ManifestEntry& entry, int frame) {
    std::string art = entry.option("art");
    size_t slash = art.find('/');
    std::string part = slash == std::string::npos ? art : art.substr(slash + 1);
    // A non-sheet entry uses only the part named after the slash, or the whole art value when
    // there is no slash.
    if (entry.kind != AssetKind::Sheet) return {part};
    const int poses = std::max(1, std::stoi(entry.option("poses", "4")));
    int direction = 0, state = 0;
    // With poses=N, frames run direction by direction (frame = direction*N + state); without it,
    // four directions cycle per state. E.g. without poses, frame 6 is direction 2, state 1, giving
    // candidates part-f6, part-1-back, part-1, part-back, part.
    if (entry.hasOption("poses")) {
        direction = frame / poses;
        state = frame % poses;
    } else {
        direction = frame % 4;
        state = frame / 4;
    }
    // Directions 0 and 3 face front; 1 and 2 face back.
    const std::string facing = direction == 0 || direction == 3 ? "front" : "back";
    const std::string s = std::to_string(state);
    return {part + "-f" + std::to_string(frame), part + "-" + s + "-" + facing, part + "-" + s,
            part + "-" + facing, part};
}

std::optional<std::string> SvgArt::document(const ManifestEntry& entry, int frame, int scale,
                                            std::string* error) {
    std::string art = entry.option("art");
    std::string familyName = art.substr(0, art.find('/'));
    const Family* f = family(familyName, error);
    if (!f) return std::nullopt;

    // Every option that is not the manifest's own is a parameter the family must know.
    static const std::set<std::string, std::less<>> kOwn = {
        "size",  "foot",   "height", "shape",    "color",  "text",    "hd",
        "inset", "cell",   "icon",   "interior", "blocks", "art",     "origin",
        "poses", "frames", "frame",  "source",   "at",     "density", "textsize"};
    // An option found neither in kOwn nor in the family's params comment is an error, so a
    // misspelt parameter stops the render.
    for (const auto& [key, value] : entry.options) {
        if (!kOwn.contains(key) && !f->defaults.contains(key)) {
            fail(error, familyName + ".svg has no parameter " + key);
            return std::nullopt;
        }
    }

    std::string id;
    // Candidates run from most to least specific; the first id present wins.
    for (const std::string& candidate : partCandidates(entry, frame)) {
        if (hasId(f->body, candidate)) {
            id = candidate;
            break;
        }
    }
    if (id.empty()) {
        // The message names the last, least specific candidate.
        fail(error, familyName + ".svg has no part " + partCandidates(entry, frame).back());
        return std::nullopt;
    }

    // The family's text with its parameters filled in.
    const Box box = artBox(entry);
    std::string body;
    body.reserve(f->body.size());
    // Each placeholder is replaced once, and the cursor moves past its closing braces, so
    // substituted text is never rescanned.
    for (size_t i = 0; i < f->body.size();) {
        size_t open = f->body.find("{{", i);
        if (open == std::string::npos) {
            body.append(f->body, i, std::string::npos);
            break;
        }
        body.append(f->body, i, open - i);
        size_t close = f->body.find("}}", open);
        if (close == std::string::npos) {
            fail(error, familyName + ".svg: unclosed {{");
            return std::nullopt;
        }
        std::string token = f->body.substr(open + 2, close - open - 2);
        // Size expressions are tried first, so a parameter named w or h can never be reached
        // through a placeholder.
        if (auto size = sizeToken(token, box.w, box.h)) {
            body += *size;
            i = close + 2;
            continue;
        }
        size_t dot = token.find('.');
        std::string name = token.substr(0, dot);
        std::string face = dot == std::string::npos ? "" : token.substr(dot + 1);
        std::string value;
        // Lookup order is the entry's option, then the family default; a face suffix (name.top,
        // name.dark, name.line) is then applied to the colour found.
        if (entry.hasOption(name)) {
            value = entry.option(name);
        } else if (auto d = f->defaults.find(name); d != f->defaults.end()) {
            value = d->second;
        } else {
            fail(error, familyName + ".svg: no value for {{" + token + "}}");
            return std::nullopt;
        }
        auto filled = shade(value, face);
        if (!filled) {
            fail(error, familyName + ".svg: {{" + token + "}} needs a colour, not " + value);
            return std::nullopt;
        }
        body += *filled;
        i = close + 2;
    }

    const PixelSize size = entry.pixelSize();
    const std::string w = std::to_string(size.width), h = std::to_string(size.height);
    std::string use;
    // A <symbol> is stretched into the art box through x, y, width and height; any other element
    // is only moved and keeps its own units.
    if (isSymbol(body, id)) {
        std::ostringstream u;
        u << "<use xlink:href=\"#" << id << "\" x=\"" << box.x << "\" y=\"" << box.y
          << "\" width=\"" << box.w << "\" height=\"" << box.h << "\"/>";
        use = u.str();
    } else {
        float ox = box.x, oy = box.y;
        if (auto foot = parseSize(entry.option("foot"))) {
            // The footprint's middle: its bottom corner is at the middle of the bottom edge.
            ox = float(size.width) / 2;
            // E.g. foot=2x3 in a 128x96 picture puts the part's origin at (64, 96 - 8*5 = 56).
            oy = float(size.height) - 8.0f * float(foot->width + foot->height);
        } else if (entry.option("origin") == "bottom") {
            ox = float(size.width) / 2;
            oy = float(size.height);
        } else if (auto places = entry.framePlaces();
                   entry.option("origin") == "source" && places && size_t(frame) < places->size()) {
            // A frame of a trimmed sheet: the part is drawn on the whole source picture, from
            // its top left, and the frame shows the rectangle at its place.
            ox = -float((*places)[size_t(frame)].x);
            oy = -float((*places)[size_t(frame)].y);
        }
        std::ostringstream t;
        t << "<use xlink:href=\"#" << id << "\" transform=\"translate(" << ox << " " << oy
          << ")\"/>";
        use = t.str();
    }
    (void)scale;
    // Width, height and viewBox are the 1x size; renderDocument's viewport scales the document to
    // the requested pixels.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\"><defs>" + body +
           "</defs>" + use + "</svg>";
}

std::optional<Canvas> SvgArt::renderDocument(const std::string& svg, int width, int height,
                                             std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        fail(error, std::string("librsvg: ") + (gerror ? gerror->message : "cannot read"));
        if (gerror) g_error_free(gerror);
        return std::nullopt;
    }
    // The rsvg viewport is the full surface, so the 1x viewBox is stretched to width x height.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    // The context is destroyed before the handle is released, and the surface lives on until its
    // pixels are copied.
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        fail(error, std::string("librsvg: ") + (gerror ? gerror->message : "cannot render"));
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    Canvas canvas(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<Rgba> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            // Cairo keeps premultiplied native-endian ARGB; the canvas keeps straight alpha.
            const std::uint32_t v = px[x];
            const unsigned a = v >> 24;
            auto straight = [a](unsigned c) {
                // Rounding unpremultiply: a = 128 and c = 64 give (16320 + 64) / 128 = 128; fully
                // transparent pixels become zero.
                return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            row[size_t(x)] = Rgba{straight((v >> 16) & 0xff), straight((v >> 8) & 0xff),
                                  straight(v & 0xff), static_cast<std::uint8_t>(a)};
        }
        canvas.setRow(y, row);
    }
    cairo_surface_destroy(surface);
    return canvas;
}

std::optional<Canvas> SvgArt::symbol(const std::string& familyName, const std::string& id,
                                     int width, int height, const ManifestEntry& entry,
                                     std::string* error) {
    ManifestEntry icon;
    icon.kind = AssetKind::Image;
    icon.name = entry.name;
    icon.options = entry.options;
    icon.options["art"] = familyName + "/" + id;
    // The requested pixel size becomes the entry's 1x size. foot and shape are dropped, so the
    // footprint origin does not place the part.
    icon.options["size"] = std::to_string(width) + "x" + std::to_string(height);
    icon.options.erase("foot");
    icon.options.erase("shape");
    auto svg = document(icon, 0, 1, error);
    if (!svg) return std::nullopt;
    // The document is drawn at its own size, as render() draws it at scale 1: one cache.
    const std::pair<std::string, int> key{*svg, 1};
    if (auto it = rendered_.find(key); it != rendered_.end()) return it->second;
    auto canvas = renderDocument(*svg, width, height, error);
    if (canvas) rendered_.emplace(key, *canvas);
    return canvas;
}

std::optional<Canvas> SvgArt::render(const ManifestEntry& entry, int frame, int scale,
                                     std::string* error) {
    auto svg = document(entry, frame, scale, error);
    if (!svg) return std::nullopt;
    const PixelSize size = entry.pixelSize();
    // Entries or frames that produce the same document at the same scale share one canvas, and a
    // copy is returned.
    const std::pair<std::string, int> key{*svg, scale};
    if (auto it = rendered_.find(key); it != rendered_.end()) return it->second;
    auto canvas = renderDocument(*svg, size.width * scale, size.height * scale, error);
    // Failed renders are not cached, so they are tried again on the next call.
    if (canvas) rendered_.emplace(key, *canvas);
    return canvas;
}

}  // namespace boutique::assetgen
