#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

using Pixels = SoftwareRenderer::Pixels;
using Corner = SoftwareRenderer::Corner;

// The largest target side accepted, and how far outside it a corner may lie: positions are
// taken in 1/256 pixel, and the edge products must stay inside 64 bits.
constexpr int kMaxSide = 16384;
constexpr float kMaxCoordinate = float(1 << 20);

class SoftTexture : public GpuTexture, public std::enable_shared_from_this<SoftTexture> {
public:
    SoftTexture(int width, int height, bool target) : target_(target) {
        pixels.width = width;
        pixels.height = height;
        pixels.words.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
    // A picture drawn from its texture's own buffer.
    explicit SoftTexture(std::shared_ptr<const PixelBuffer> buffer) : target_(false) {
        pixels.width = buffer->width();
        pixels.height = buffer->height();
        pixels.shared = std::move(buffer);
    }
    int width() const override { return pixels.width; }
    int height() const override { return pixels.height; }
    bool isRenderTarget() const override { return target_; }
    // Texels are taken nearest at a picture's size or larger, as SDL's software rasteriser
    // takes them; an upright picture drawn smaller averages the texels under each pixel.
    void setLinearFilter(bool) override {}

    Pixels pixels;

private:
    bool target_;
};

std::uint32_t pack(Color4B c) {
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16) |
           (std::uint32_t(c.a) << 24);
}

void measureRows(Pixels& pixels) {
    pixels.rows.resize(static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.texels() + static_cast<std::size_t>(y) * pixels.width;
        Pixels::Row& info = pixels.rows[static_cast<std::size_t>(y)];
        int first = 0;
        while (first < pixels.width && (row[first] >> 24) == 0) ++first;
        int end = pixels.width;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        bool opaque = true;
        for (int x = first; x < end && opaque; ++x) opaque = (row[x] >> 24) == 255;
        info = Pixels::Row{first, end, opaque};
    }
}

void copyIn(Pixels& pixels, const std::uint8_t* rgba, int pitch) {
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* src = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t* dst = pixels.words.data() + static_cast<std::size_t>(y) * pixels.width;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(dst, src, rowBytes);
        } else {
            for (int x = 0; x < pixels.width; ++x) {
                const std::uint8_t* p = src + x * 4;
                dst[x] = pack(Color4B{p[0], p[1], p[2], p[3]});
            }
        }
    }
    measureRows(pixels);
}

// x / 255 rounded down, exact for every product of two bytes.
inline std::uint32_t div255(std::uint32_t x) {
    x += 1;
    return (x + (x >> 8)) >> 8;
}

// x / 255 rounded down in the two 16-bit lanes of a word, each holding at most 255 * 255.
inline std::uint32_t div255Lanes(std::uint32_t x) {
    x += 0x00010001u;
    return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// The target pixel times what an alpha leaves of it, channel by channel.
inline std::uint32_t fade(std::uint32_t d, std::uint32_t keep) {
    return div255Lanes((d & 0x00ff00ffu) * keep) |
           (div255Lanes(((d >> 8) & 0x00ff00ffu) * keep) << 8);
}

// A source pixel multiplied by its own alpha, the alpha itself kept.
inline std::uint32_t premultiplied(std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    const std::uint32_t rb = div255Lanes((src & 0x00ff00ffu) * sa);
    const std::uint32_t ga = div255Lanes((((src >> 8) & 0xffu) | 0x00ff0000u) * sa);
    return rb | (ga << 8);
}

// One source pixel (straight alpha, already tinted) onto one target pixel, with SDL's
// arithmetic: the source is multiplied by its alpha, the target by what the alpha leaves,
// both rounded down (no channel can pass 255 that way).
template <BlendMode Blend>
inline void put(std::uint32_t& dst, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    if constexpr (Blend == BlendMode::None) {
        dst = src;
    } else if constexpr (Blend == BlendMode::Normal) {
        if (sa == 255) {
            dst = src;
        } else if (sa != 0) {
            dst = premultiplied(src) + fade(dst, 255 - sa);
        }
    } else {  // Additive: the target's alpha stays
        if (sa == 0) return;
        std::uint32_t r = src & 0xff, g = (src >> 8) & 0xff, b = (src >> 16) & 0xff;
        if (sa < 255) {
            r = div255(r * sa);
            g = div255(g * sa);
            b = div255(b * sa);
        }
        const std::uint32_t d = dst;
        r = std::min<std::uint32_t>(255, r + (d & 0xff));
        g = std::min<std::uint32_t>(255, g + ((d >> 8) & 0xff));
        b = std::min<std::uint32_t>(255, b + ((d >> 16) & 0xff));
        dst = r | (g << 8) | (b << 16) | (d & 0xff000000u);
    }
}

inline std::uint32_t tint(std::uint32_t texel, std::uint32_t color) {
    return div255((texel & 0xff) * (color & 0xff)) |
           (div255(((texel >> 8) & 0xff) * ((color >> 8) & 0xff)) << 8) |
           (div255(((texel >> 16) & 0xff) * ((color >> 16) & 0xff)) << 16) |
           (div255((texel >> 24) * (color >> 24)) << 24);
}

// Fixed point with 16 fraction bits, for texel coordinates and colour channels along a span.
constexpr double kOne = 65536.0;

// The most texels a pixel's footprint takes along an axis: a picture drawn smaller than a
// sixteenth of its size averages a sixteenth of its texels in each direction.
constexpr int kMaxFootprint = 17;

inline std::int64_t toFixed(double value) {
    return static_cast<std::int64_t>(std::floor(value * kOne));
}

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return -floorDiv(-a, b);
}

struct Clip {
    int x0, y0, x1, y1;  // rows down from the top; x1, y1 excluded
};

// What a run of pixels draws: a texture (or none) and a colour that is either the same all
// along (`tinted` when it is not white) or stepped per pixel.
struct Paint {
    const Pixels* texture = nullptr;
    std::uint32_t color = 0xffffffffu;
    bool tinted = false;
    bool varying = false;
};

// A tint as four tables: each byte of a texel times the tint's channel, already in place.
struct Tint {
    std::uint32_t color = 0;
    std::uint32_t channel[4][256] = {};

    void set(std::uint32_t tintColor) {
        color = tintColor;
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t factor = (tintColor >> (8 * k)) & 0xff;
            for (std::uint32_t byte = 0; byte < 256; ++byte) {
                channel[k][byte] = div255(byte * factor) << (8 * k);
            }
        }
    }
    std::uint32_t apply(std::uint32_t t) const {
        return channel[0][t & 0xff] | channel[1][(t >> 8) & 0xff] | channel[2][(t >> 16) & 0xff] |
               channel[3][t >> 24];
    }
};

// The tables of the tint last asked for on this thread (tints come in runs of one colour).
const Tint& tintFor(std::uint32_t color) {
    thread_local Tint cache;
    thread_local bool made = false;
    if (!made || cache.color != color) {
        cache.set(color);
        made = true;
    }
    return cache;
}

struct SpanStart {
    std::int64_t u = 0, v = 0, du = 0, dv = 0;  // texels, fixed point
    std::int64_t c[4] = {}, dc[4] = {};         // colour channels, fixed point
};

inline std::uint32_t sample(const Pixels& t, std::int64_t u, std::int64_t v) {
    const int x = static_cast<int>(std::clamp<std::int64_t>(u >> 16, 0, t.width - 1));
    const int y = static_cast<int>(std::clamp<std::int64_t>(v >> 16, 0, t.height - 1));
    return t.texels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                      static_cast<std::size_t>(x)];
}

inline std::uint32_t steppedColor(const std::int64_t c[4]) {
    std::uint32_t word = 0;
    for (int k = 0; k < 4; ++k) {
        word |= std::uint32_t(std::clamp<std::int64_t>(c[k] >> 16, 0, 255)) << (8 * k);
    }
    return word;
}

template <BlendMode Blend, bool Tinted>
inline void putTexel(std::uint32_t& dst, std::uint32_t texel, const Tint* tinting) {
    if constexpr (Tinted) {
        put<Blend>(dst, tinting->apply(texel));
    } else {
        put<Blend>(dst, texel);
    }
}

// A run of texels of one texture row onto a run of pixels.
template <BlendMode Blend, bool Tinted>
void drawRow(std::uint32_t* dst, int count, const std::uint32_t* row, int width,
             const Pixels::Row* info, std::int64_t u, std::int64_t du, const Tint* color) {
    // A clear texel changes nothing (unless it replaces): the clear ends of the row are not
    // walked.
    const bool skipClear = info && Blend != BlendMode::None;
    const std::int64_t first = u >> 16;
    if (du == 65536 && first >= 0 && first + count <= width) {
        // One texel a pixel, all inside the picture: a straight walk along the row.
        int from = 0, to = count;
        if (skipClear) {
            from = static_cast<int>(std::max<std::int64_t>(0, info->first - first));
            to = static_cast<int>(std::min<std::int64_t>(count, info->end - first));
            if (Blend == BlendMode::Normal && info->opaque && !Tinted && from < to) {
                std::memcpy(dst + from, row + first + from,
                            static_cast<std::size_t>(to - from) * sizeof(std::uint32_t));
                return;
            }
        }
        const std::uint32_t* src = row + first;
        for (int i = from; i < to; ++i) putTexel<Blend, Tinted>(dst[i], src[i], color);
        return;
    }
    int from = 0, to = count;
    if (skipClear && du > 0) {
        // Pixel i takes texel (u + i du) >> 16, clamped to the row.
        if (info->first > 0) {
            from = static_cast<int>(std::clamp<std::int64_t>(
                ceilDiv((std::int64_t(info->first) << 16) - u, du), 0, count));
        }
        if (info->end < width) {
            to = static_cast<int>(std::clamp<std::int64_t>(
                ceilDiv((std::int64_t(info->end) << 16) - u, du), 0, count));
        }
    }
    const std::int64_t last = width - 1;
    u += du * from;
    for (int i = from; i < to; ++i, u += du) {
        putTexel<Blend, Tinted>(dst[i], row[std::clamp<std::int64_t>(u >> 16, 0, last)], color);
    }
}

// A run of pixels whose texels walk across rows of the texture (a turned or slanted picture).
template <BlendMode Blend, bool Tinted>
void drawSkewed(std::uint32_t* dst, int count, const Pixels& t, SpanStart s, const Tint* tinting) {
    const std::int64_t uLast = s.u + s.du * (count - 1);
    const std::int64_t vLast = s.v + s.dv * (count - 1);
    const std::int64_t width = std::int64_t(t.width) << 16;
    const std::int64_t height = std::int64_t(t.height) << 16;
    const std::uint32_t* words = t.texels();
    if (std::min(s.u, uLast) >= 0 && std::max(s.u, uLast) < width && std::min(s.v, vLast) >= 0 &&
        std::max(s.v, vLast) < height) {
        // Both ends inside the picture, so every texel between is.
        for (int i = 0; i < count; ++i, s.u += s.du, s.v += s.dv) {
            putTexel<Blend, Tinted>(dst[i], words[(s.v >> 16) * t.width + (s.u >> 16)], tinting);
        }
        return;
    }
    for (int i = 0; i < count; ++i, s.u += s.du, s.v += s.dv) {
        putTexel<Blend, Tinted>(dst[i], sample(t, s.u, s.v), tinting);
    }
}

template <BlendMode Blend>
void drawSpan(std::uint32_t* dst, int count, const Paint& paint, SpanStart s) {
    if (paint.varying) {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t color = steppedColor(s.c);
            const std::uint32_t src =
                paint.texture ? tint(sample(*paint.texture, s.u, s.v), color) : color;
            put<Blend>(dst[i], src);
            s.u += s.du;
            s.v += s.dv;
            for (int k = 0; k < 4; ++k) s.c[k] += s.dc[k];
        }
        return;
    }
    if (!paint.texture) {
        const std::uint32_t alpha = paint.color >> 24;
        if (Blend == BlendMode::None || (Blend == BlendMode::Normal && alpha == 255)) {
            std::fill(dst, dst + count, paint.color);
        } else if (Blend == BlendMode::Normal && alpha != 0) {
            // A veil of one colour: its share is the same for every pixel.
            const std::uint32_t share = premultiplied(paint.color);
            const std::uint32_t keep = 255 - alpha;
            for (int i = 0; i < count; ++i) dst[i] = share + fade(dst[i], keep);
        } else if (alpha != 0) {
            for (int i = 0; i < count; ++i) put<Blend>(dst[i], paint.color);
        }
        return;
    }
    const Pixels& t = *paint.texture;
    if (s.dv == 0) {
        // One row of the texture all along: an upright picture, the common case.
        const int y = static_cast<int>(std::clamp<std::int64_t>(s.v >> 16, 0, t.height - 1));
        const std::uint32_t* row =
            t.texels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width);
        const Pixels::Row* info = t.rows.empty() ? nullptr : &t.rows[static_cast<std::size_t>(y)];
        if (paint.tinted) {
            drawRow<Blend, true>(dst, count, row, t.width, info, s.u, s.du, &tintFor(paint.color));
        } else {
            drawRow<Blend, false>(dst, count, row, t.width, info, s.u, s.du, nullptr);
        }
        return;
    }
    if (paint.tinted) {
        drawSkewed<Blend, true>(dst, count, t, s, &tintFor(paint.color));
    } else {
        drawSkewed<Blend, false>(dst, count, t, s, nullptr);
    }
}

void span(BlendMode blend, std::uint32_t* dst, int count, const Paint& paint, const SpanStart& s) {
    switch (blend) {
        case BlendMode::Normal:
            drawSpan<BlendMode::Normal>(dst, count, paint, s);
            break;
        case BlendMode::Additive:
            drawSpan<BlendMode::Additive>(dst, count, paint, s);
            break;
        case BlendMode::None:
            drawSpan<BlendMode::None>(dst, count, paint, s);
            break;
    }
}

bool usable(const Corner& c) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::fabs(c.x) < kMaxCoordinate &&
           std::fabs(c.y) < kMaxCoordinate;
}

inline std::int64_t sub(float value) {
    return std::llround(double(value) * 256.0);
}

// The first and one past the last pixel whose centre lies in [from, to) (1/256 pixels).
inline void centresIn(std::int64_t from, std::int64_t to, int& first, int& end) {
    first = static_cast<int>(ceilDiv(from - 128, 256));
    end = static_cast<int>(ceilDiv(to - 128, 256));
}

Paint paintFor(const Pixels* texture, const Corner& a, const Corner& b, const Corner& c) {
    Paint paint;
    paint.texture = texture;
    paint.color = pack(a.color);
    paint.varying = !(a.color == b.color && a.color == c.color);
    paint.tinted = paint.color != 0xffffffffu;
    return paint;
}

// Whether a triangle can be drawn and may touch the clip: corners that are not numbers or lie
// absurdly far away drop it, and so does a bounding box wholly beside the clip.
bool visible(const Corner* const t[3], const Clip& clip) {
    if (!usable(*t[0]) || !usable(*t[1]) || !usable(*t[2])) return false;
    const float minX = std::min({t[0]->x, t[1]->x, t[2]->x});
    const float maxX = std::max({t[0]->x, t[1]->x, t[2]->x});
    const float minY = std::min({t[0]->y, t[1]->y, t[2]->y});
    const float maxY = std::max({t[0]->y, t[1]->y, t[2]->y});
    return maxX >= float(clip.x0) - 1 && minX <= float(clip.x1) + 1 && maxY >= float(clip.y0) - 1 &&
           minY <= float(clip.y1) + 1;
}

// A triangle: the pixels whose centres lie inside, an edge through a centre drawn by the
// triangle on its left or top side only, so neighbours sharing an edge draw it once.
void drawTriangle(Pixels& target, const Clip& clip, const Pixels* texture, BlendMode blend,
                  const Corner* corners[3]) {
    const Corner* c[3] = {corners[0], corners[1], corners[2]};
    std::int64_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
        X[k] = sub(c[k]->x);
        Y[k] = sub(c[k]->y);
    }
    std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(c[1], c[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    int rowFirst = 0, rowEnd = 0, colFirst = 0, colEnd = 0;
    centresIn(std::min({Y[0], Y[1], Y[2]}), std::max({Y[0], Y[1], Y[2]}) + 1, rowFirst, rowEnd);
    centresIn(std::min({X[0], X[1], X[2]}), std::max({X[0], X[1], X[2]}) + 1, colFirst, colEnd);
    rowFirst = std::max(rowFirst, clip.y0);
    rowEnd = std::min(rowEnd, clip.y1);
    colFirst = std::max(colFirst, clip.x0);
    colEnd = std::min(colEnd, clip.x1);
    if (rowFirst >= rowEnd || colFirst >= colEnd) return;

    // Edge k runs from corner k+1 to corner k+2 and weighs corner k: E = A x + B y + C,
    // positive inside.
    std::int64_t A[3], B[3], C[3], bias[3];
    for (int k = 0; k < 3; ++k) {
        const int from = (k + 1) % 3, to = (k + 2) % 3;
        const std::int64_t dx = X[to] - X[from], dy = Y[to] - Y[from];
        A[k] = -dy;
        B[k] = dx;
        C[k] = dy * X[from] - dx * Y[from];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        bias[k] = topLeft ? 0 : 1;
    }
    const Paint paint = paintFor(texture, *c[0], *c[1], *c[2]);
    const double texW = texture ? double(texture->width) : 0.0;
    const double texH = texture ? double(texture->height) : 0.0;
    const double inverse = 1.0 / double(area);
    // Per pixel steps (x by 256 sub-pixels) of each interpolated value.
    double du = 0, dv = 0, dc[4] = {};
    for (int k = 0; k < 3; ++k) {
        const double step = double(A[k]) * 256.0 * inverse;
        du += step * c[k]->u * texW;
        dv += step * c[k]->v * texH;
        if (paint.varying) {
            const Color4B& col = c[k]->color;
            dc[0] += step * col.r;
            dc[1] += step * col.g;
            dc[2] += step * col.b;
            dc[3] += step * col.a;
        }
    }
    SpanStart start;
    start.du = toFixed(du);
    start.dv = toFixed(dv);
    for (int k = 0; k < 4; ++k) start.dc[k] = toFixed(dc[k]);

    double step[3];  // 1 / (A*256): where an edge crosses a row, without a division
    for (int k = 0; k < 3; ++k) step[k] = A[k] != 0 ? 1.0 / (double(A[k]) * 256.0) : 0.0;
    for (int y = rowFirst; y < rowEnd; ++y) {
        const std::int64_t py = std::int64_t(y) * 256 + 128;
        std::int64_t first = colFirst, last = colEnd - 1;
        std::int64_t K[3];
        bool empty = false;
        for (int k = 0; k < 3 && !empty; ++k) {
            // Inside where A*256*x + K >= bias, K being the edge at the centre of column 0.
            K[k] = A[k] * 128 + B[k] * py + C[k];
            const std::int64_t a = A[k] * 256;
            auto inside = [&](std::int64_t x) { return a * x + K[k] >= bias[k]; };
            if (a > 0) {
                const double cross = double(bias[k] - K[k]) * step[k];
                if (cross > double(last) + 2) {
                    empty = true;
                } else if (cross > double(first) - 2) {
                    std::int64_t x = static_cast<std::int64_t>(std::ceil(cross));
                    while (!inside(x)) ++x;
                    while (inside(x - 1)) --x;
                    first = std::max(first, x);
                }
            } else if (a < 0) {
                const double cross = double(bias[k] - K[k]) * step[k];
                if (cross < double(first) - 2) {
                    empty = true;
                } else if (cross < double(last) + 2) {
                    std::int64_t x = static_cast<std::int64_t>(std::floor(cross));
                    while (!inside(x)) --x;
                    while (inside(x + 1)) ++x;
                    last = std::min(last, x);
                }
            } else if (K[k] < bias[k]) {
                empty = true;
            }
        }
        if (empty || first > last) continue;
        const double px = double(first);
        double u = 0, v = 0, col[4] = {};
        for (int k = 0; k < 3; ++k) {
            const double w = (double(A[k]) * 256.0 * px + double(K[k])) * inverse;
            u += w * c[k]->u;
            v += w * c[k]->v;
            if (paint.varying) {
                const Color4B& cc = c[k]->color;
                col[0] += w * cc.r;
                col[1] += w * cc.g;
                col[2] += w * cc.b;
                col[3] += w * cc.a;
            }
        }
        start.u = toFixed(u * texW);
        start.v = toFixed(v * texH);
        // Colours start half a step in, so a channel that stays put keeps its byte.
        for (int k = 0; k < 4; ++k) start.c[k] = toFixed(col[k] + 0.5 / 65536.0);
        std::uint32_t* row = target.words.data() +
                             static_cast<std::size_t>(y) * static_cast<std::size_t>(target.width);
        span(blend, row + first, static_cast<int>(last - first + 1), paint, start);
    }
}

// The texels an axis of a pixel's footprint takes, with their shares. Drawn smaller than its
// texels, a pixel covers more than one texel: it takes every texel its footprint reaches,
// each by how much of it lies inside, within the picture's part (so a glyph never takes its
// neighbour's texels in the font's page). Drawn at its size or larger, it takes the one texel
// under its centre, as SDL does.
struct Footprint {
    int first = 0;
    int count = 0;
    float share[kMaxFootprint] = {};
};

inline void footprintOf(std::int64_t centre, std::int64_t step, int lo, int hi, Footprint& f) {
    const double at = double(centre) / kOne;
    const double reach = std::min(double(std::abs(step)) / kOne, double(kMaxFootprint - 1));
    if (reach <= 1.0) {
        f.first = std::clamp(static_cast<int>(std::floor(at)), lo, hi - 1);
        f.count = 1;
        f.share[0] = 1;
        return;
    }
    const double from = std::max(double(lo), at - reach / 2);
    const double to = std::min(double(hi), at + reach / 2);
    f.first = std::clamp(static_cast<int>(std::floor(from)), lo, hi - 1);
    const int end = std::clamp(static_cast<int>(std::ceil(to)), f.first + 1, hi);
    f.count = end - f.first;
    for (int k = 0; k < f.count; ++k) {
        const double x = double(f.first + k);
        f.share[k] = float(std::max(0.0, std::min(to, x + 1) - std::max(from, x)));
    }
}

// A colour channel's average as a byte: rounded half away from zero (as std::lround rounds),
// kept within 0 to 255. Worked out here rather than by a call into the maths library, which
// took a tenth of a reduced picture's time; the same byte for every value.
inline std::uint32_t roundedByte(float value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    const auto whole = static_cast<std::uint32_t>(value);  // value's floor, as it is positive
    return value - float(whole) >= 0.5f ? whole + 1 : whole;
}

// A row of pixels of an upright picture drawn smaller than its texels on either axis: each
// pixel the average of the texels under its footprint (colours weighed by their alpha), so
// that a stroke thinner than a pixel's footprint shows lighter instead of being skipped. The
// columns' footprints are the same on every row, worked out once per rectangle.
template <BlendMode Blend>
void drawReducedRow(std::uint32_t* dst, int count, const Pixels& t, const Paint& paint,
                    const Footprint* columns, const Footprint& rows) {
    const Tint* tinting = paint.tinted ? &tintFor(paint.color) : nullptr;
    for (int i = 0; i < count; ++i) {
        const Footprint& column = columns[i];
        float r = 0, g = 0, b = 0, a = 0, weight = 0;
        for (int y = 0; y < rows.count; ++y) {
            const std::uint32_t* row =
                t.texels() +
                static_cast<std::size_t>(rows.first + y) * static_cast<std::size_t>(t.width) +
                column.first;
            for (int x = 0; x < column.count; ++x) {
                const float share = rows.share[y] * column.share[x];
                weight += share;
                const std::uint32_t texel = row[x];
                // A clear texel adds nothing but its share of the weight.
                if ((texel >> 24) == 0) continue;
                const float alpha = float(texel >> 24) * share;
                r += float(texel & 0xff) * alpha;
                g += float((texel >> 8) & 0xff) * alpha;
                b += float((texel >> 16) & 0xff) * alpha;
                a += alpha;
            }
        }
        if (a <= 0 || weight <= 0) {
            if constexpr (Blend == BlendMode::None) dst[i] = 0;
            continue;
        }
        const std::uint32_t texel = roundedByte(r / a) | (roundedByte(g / a) << 8) |
                                    (roundedByte(b / a) << 16) | (roundedByte(a / weight) << 24);
        if (tinting) {
            putTexel<Blend, true>(dst[i], texel, tinting);
        } else {
            putTexel<Blend, false>(dst[i], texel, nullptr);
        }
    }
}

void reducedRow(BlendMode blend, std::uint32_t* dst, int count, const Pixels& t, const Paint& paint,
                const Footprint* columns, const Footprint& rows) {
    switch (blend) {
        case BlendMode::Normal:
            drawReducedRow<BlendMode::Normal>(dst, count, t, paint, columns, rows);
            break;
        case BlendMode::Additive:
            drawReducedRow<BlendMode::Additive>(dst, count, t, paint, columns, rows);
            break;
        case BlendMode::None:
            drawReducedRow<BlendMode::None>(dst, count, t, paint, columns, rows);
            break;
    }
}

// Two triangles making an upright rectangle whose picture is not turned, with one colour:
// the same pixels and texels the two triangles give, walked as rows.
bool drawRectangle(Pixels& target, const Clip& clip, const Pixels* texture, BlendMode blend,
                   const Corner* tri1[3], const Corner* tri2[3]) {
    // The corner of each triangle the other lacks; the other two are shared.
    const Corner* only1 = nullptr;
    const Corner* only2 = nullptr;
    int shared = 0;
    for (int i = 0; i < 3; ++i) {
        bool found = false;
        for (int j = 0; j < 3; ++j) found = found || tri1[i] == tri2[j];
        if (found) {
            ++shared;
        } else {
            only1 = tri1[i];
        }
    }
    if (shared != 2 || !only1) return false;
    for (int j = 0; j < 3; ++j) {
        if (tri2[j] != tri1[0] && tri2[j] != tri1[1] && tri2[j] != tri1[2]) only2 = tri2[j];
    }
    if (!only2) return false;
    const Corner* s[2];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (tri1[i] != only1) s[n++] = tri1[i];
    }
    const Corner& p = *only1;
    const Corner& q = *only2;
    if (p.x == q.x || p.y == q.y) return false;
    // The shared corners are the other diagonal: (p.x, q.y) and (q.x, p.y).
    const Corner* pxqy = s[0]->x == p.x ? s[0] : s[1];
    const Corner* qxpy = pxqy == s[0] ? s[1] : s[0];
    if (pxqy->x != p.x || pxqy->y != q.y || qxpy->x != q.x || qxpy->y != p.y) return false;
    // u follows x alone and v follows y alone.
    if (pxqy->u != p.u || qxpy->u != q.u || qxpy->v != p.v || pxqy->v != q.v) return false;
    if (!(p.color == q.color && p.color == s[0]->color && p.color == s[1]->color)) return false;

    const Corner& left = p.x < q.x ? p : q;
    const Corner& right = p.x < q.x ? q : p;
    const Corner& top = p.y < q.y ? p : q;
    const Corner& bottom = p.y < q.y ? q : p;
    // Placed as SDL places a picture copied onto its surface: position and size cut to whole
    // pixels towards zero, the picture's part cut to whole texels the same way.
    const int x = static_cast<int>(left.x);
    const int y = static_cast<int>(top.y);
    const int width = static_cast<int>(right.x - left.x);
    const int height = static_cast<int>(bottom.y - top.y);
    if (width <= 0 || height <= 0) return true;
    const int colFirst = std::max(x, clip.x0);
    const int colEnd = std::min(x + width, clip.x1);
    const int rowFirst = std::max(y, clip.y0);
    const int rowEnd = std::min(y + height, clip.y1);
    if (colFirst >= colEnd || rowFirst >= rowEnd) return true;

    Paint paint;
    paint.texture = texture;
    paint.color = pack(p.color);
    paint.tinted = paint.color != 0xffffffffu;
    SpanStart start;
    // Texel of a pixel: from the part's start (its end when mirrored), at the pixel's centre.
    // The part's texels [lo, hi) are kept too: a picture drawn smaller takes none outside.
    auto axis = [](float from, float to, int texels, int pixels, std::int64_t& origin,
                   std::int64_t& step, int& lo, int& hi) {
        const int a = static_cast<int>(from * float(texels));
        const int b = static_cast<int>(to * float(texels));
        const double scale = double(std::abs(b - a)) / double(pixels);
        origin = toFixed(double(a) + (b < a ? -0.5 * scale : 0.5 * scale));
        step = toFixed(b < a ? -scale : scale);
        lo = std::clamp(std::min(a, b), 0, texels - 1);
        hi = std::clamp(std::max(a, b), lo + 1, texels);
    };
    std::int64_t vOrigin = 0, vStep = 0;
    int uLo = 0, uHi = 0, vLo = 0, vHi = 0;
    if (texture) {
        std::int64_t uOrigin = 0;
        axis(left.u, right.u, texture->width, width, uOrigin, start.du, uLo, uHi);
        axis(top.v, bottom.v, texture->height, height, vOrigin, vStep, vLo, vHi);
        start.u = uOrigin + start.du * (colFirst - x);
    }
    const bool reduced = texture && (std::abs(start.du) > std::int64_t(kOne) ||
                                     std::abs(vStep) > std::int64_t(kOne));
    const int count = colEnd - colFirst;
    // Each band's thread keeps its own columns, grown to the widest rectangle it drew.
    thread_local std::vector<Footprint> columns;
    if (reduced) {
        if (columns.size() < static_cast<std::size_t>(count)) {
            columns.resize(static_cast<std::size_t>(count));
        }
        std::int64_t u = start.u;
        for (int i = 0; i < count; ++i, u += start.du)
            footprintOf(u, start.du, uLo, uHi, columns[i]);
    }
    Footprint rows;
    for (int row = rowFirst; row < rowEnd; ++row) {
        start.v = vOrigin + vStep * (row - y);
        std::uint32_t* line = target.words.data() + static_cast<std::size_t>(row) *
                                                        static_cast<std::size_t>(target.width);
        if (reduced) {
            footprintOf(start.v, vStep, vLo, vHi, rows);
            reducedRow(blend, line + colFirst, count, *texture, paint, columns.data(), rows);
        } else {
            span(blend, line + colFirst, count, paint, start);
        }
    }
    return true;
}

// Helper threads that each draw one band of rows while the caller draws the first.
class BandWorkers {
public:
    explicit BandWorkers(int helpers) {
        for (int i = 0; i < helpers; ++i) {
            threads_.emplace_back([this, band = i + 1] { serve(band); });
        }
    }
    ~BandWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_) thread.join();
    }
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int bands() const { return static_cast<int>(threads_.size()) + 1; }

    // Runs job(band) for every band and returns once all are drawn.
    void run(const std::function<void(int)>& job) {
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            busy_ = static_cast<int>(threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        job(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void serve(int band) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_;
                job = job_;
            }
            (*job)(band);
            {
                std::lock_guard lock(mutex_);
                --busy_;
            }
            done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    // The main thread hands each frame's job to the band helpers and waits for them to finish.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* job_ = nullptr;
    std::uint64_t generation_ = 0;
    int busy_ = 0;
    bool stop_ = false;
};

// Targets shorter than this are drawn by the caller alone.
constexpr int kRowsForBands = 128;

}  // namespace

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int widthInPixels, int heightInPixels,
                                                           std::optional<int> bandHelpers) {
    if (widthInPixels <= 0 || heightInPixels <= 0 || widthInPixels > kMaxSide ||
        heightInPixels > kMaxSide) {
        log(stringWithFormat("SoftwareRenderer: size %dx%d refused", widthInPixels,
                             heightInPixels));
        return nullptr;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    const int helpers =
        std::clamp(bandHelpers.value_or(static_cast<int>(std::min(cores, 4u)) - 1), 0, 3);
    return std::unique_ptr<SoftwareRenderer>(
        new SoftwareRenderer(widthInPixels, heightInPixels, helpers));
}

struct SoftwareRenderer::Queue {
    struct Run {
        std::shared_ptr<const SoftTexture> texture;  // kept until drawn
        BlendMode blend;
        Clip clip;
        std::size_t firstIndex;
        std::size_t indexCount;
    };
    std::vector<Run> runs;
    std::vector<Corner> corners;
    std::vector<int> indices;
    std::unique_ptr<BandWorkers> workers;

    bool empty() const { return runs.empty(); }
    void clear() {
        runs.clear();
        corners.clear();
        indices.clear();
    }
};

SoftwareRenderer::SoftwareRenderer(int width, int height, int bandHelpers)
    : queue_(std::make_unique<Queue>()) {
    if (bandHelpers > 0) queue_->workers = std::make_unique<BandWorkers>(bandHelpers);
    screen_.width = width;
    screen_.height = height;
    screen_.words.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    pendingCorners_.reserve(4096);
    pendingIndices_.reserve(6144);
}

SoftwareRenderer::~SoftwareRenderer() = default;

int SoftwareRenderer::pixelWidth() const {
    return screen_.width;
}

int SoftwareRenderer::pixelHeight() const {
    return screen_.height;
}

int SoftwareRenderer::targetWidth() const {
    return target_ ? target_->width() : screen_.width;
}

int SoftwareRenderer::targetHeight() const {
    return target_ ? target_->height() : screen_.height;
}

SoftwareRenderer::Pixels& SoftwareRenderer::target() {
    return target_ ? static_cast<SoftTexture*>(target_.get())->pixels : screen_;
}

std::shared_ptr<GpuTexture> SoftwareRenderer::createTexture(int width, int height,
                                                            const std::uint8_t* rgba, int pitch) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log(stringWithFormat("Renderer: cannot make a %dx%d texture", width, height));
        return nullptr;
    }
    auto texture = std::make_shared<SoftTexture>(width, height, false);
    if (rgba) copyIn(texture->pixels, rgba, pitch);
    return texture;
}

void SoftwareRenderer::updateTexture(GpuTexture& texture, const std::uint8_t* rgba, int pitch) {
    if (!rgba) return;
    // What was drawn earlier with the texture must be drawn with its old pixels first.
    drawQueue();
    auto& soft = static_cast<SoftTexture&>(texture);
    if (soft.pixels.shared) {
        soft.pixels.shared.reset();
        soft.pixels.words.resize(static_cast<std::size_t>(soft.pixels.width) *
                                 static_cast<std::size_t>(soft.pixels.height));
    }
    copyIn(soft.pixels, rgba, pitch);
    // What is drawn into a target later would leave the measured rows behind.
    if (soft.isRenderTarget()) soft.pixels.rows.clear();
}

std::shared_ptr<GpuTexture> SoftwareRenderer::createTextureFrom(
    std::shared_ptr<const PixelBuffer> pixels) {
    // The words are the buffer's bytes only where red is the low byte.
    if constexpr (std::endian::native != std::endian::little) {
        return Renderer::createTextureFrom(std::move(pixels));
    }
    if (!pixels) return nullptr;
    const int width = pixels->width();
    const int height = pixels->height();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log(stringWithFormat("Renderer: cannot make a %dx%d texture", width, height));
        return nullptr;
    }
    auto texture = std::make_shared<SoftTexture>(std::move(pixels));
    measureRows(texture->pixels);
    return texture;
}

void SoftwareRenderer::updateTextureFrom(GpuTexture& texture,
                                         std::shared_ptr<const PixelBuffer> pixels) {
    auto& soft = static_cast<SoftTexture&>(texture);
    if constexpr (std::endian::native != std::endian::little) {
        return Renderer::updateTextureFrom(texture, std::move(pixels));
    }
    if (!pixels || soft.isRenderTarget() || pixels->width() != soft.pixels.width ||
        pixels->height() != soft.pixels.height) {
        return Renderer::updateTextureFrom(texture, std::move(pixels));
    }
    // What was drawn earlier with the texture must be drawn with its old pixels first.
    drawQueue();
    soft.pixels.words.clear();
    soft.pixels.words.shrink_to_fit();
    soft.pixels.shared = std::move(pixels);
    measureRows(soft.pixels);
}

std::shared_ptr<GpuTexture> SoftwareRenderer::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        log(stringWithFormat("Renderer: cannot make a %dx%d render target", width, height));
        return nullptr;
    }
    return std::make_shared<SoftTexture>(width, height, true);
}

void SoftwareRenderer::setRenderTarget(std::shared_ptr<GpuTexture> target) {
    if (target && !target->isRenderTarget()) {
        log("Renderer: a plain texture cannot be drawn into");
        return;
    }
    drawQueue();
    target_ = std::move(target);
    clip_.reset();
}

void SoftwareRenderer::clear(Color4B color) {
    drawQueue();
    Pixels& pixels = target();
    std::fill(pixels.words.begin(), pixels.words.end(), pack(color));
}

void SoftwareRenderer::setClipRect(std::optional<PixelRect> rect) {
    flush();
    clip_ = rect;
}

void SoftwareRenderer::drawTriangles(const GpuTexture* texture, std::span<const Vertex> vertices,
                                     std::span<const int> indices, BlendMode blend) {
    if (vertices.empty() || indices.empty()) return;
    if (texture != pendingTexture_ || blend != pendingBlend_) {
        flush();
        pendingTexture_ = texture;
        pendingBlend_ = blend;
    }
    const float height = static_cast<float>(targetHeight());
    const int base = static_cast<int>(pendingCorners_.size());
    const int count = static_cast<int>(vertices.size());
    for (const Vertex& v : vertices) {
        pendingCorners_.push_back(Corner{v.x, height - v.y, v.color, v.u, v.v});
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index would read past the vertices: the triangle is dropped.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        pendingIndices_.push_back(base + a);
        pendingIndices_.push_back(base + b);
        pendingIndices_.push_back(base + c);
    }
}

void SoftwareRenderer::flush() {
    if (pendingIndices_.empty()) {
        pendingCorners_.clear();
        return;
    }
    Pixels& pixels = target();
    Clip clip{0, 0, pixels.width, pixels.height};
    if (clip_) {
        const int top = pixels.height - (clip_->y + clip_->height);
        clip.x0 = std::max(0, clip_->x);
        clip.x1 = std::min(pixels.width, clip_->x + clip_->width);
        clip.y0 = std::max(0, top);
        clip.y1 = std::min(pixels.height, top + clip_->height);
    }
    if (clip.x0 < clip.x1 && clip.y0 < clip.y1) {
        std::shared_ptr<const SoftTexture> texture;
        if (pendingTexture_) {
            texture = static_cast<const SoftTexture*>(pendingTexture_)->shared_from_this();
        }
        const int base = static_cast<int>(queue_->corners.size());
        queue_->runs.push_back(Queue::Run{std::move(texture), pendingBlend_, clip,
                                          queue_->indices.size(), pendingIndices_.size()});
        queue_->corners.insert(queue_->corners.end(), pendingCorners_.begin(),
                               pendingCorners_.end());
        for (int index : pendingIndices_) queue_->indices.push_back(base + index);
    }
    ++drawCalls_;
    pendingCorners_.clear();
    pendingIndices_.clear();
}

void SoftwareRenderer::drawQueue() {
    flush();
    if (queue_->empty()) return;
    Pixels& pixels = target();
    const Queue& queue = *queue_;
    const int bands = queue.workers && pixels.height >= kRowsForBands ? queue.workers->bands() : 1;
    auto drawBand = [&](int band) {
        const int rowFirst = pixels.height * band / bands;
        const int rowEnd = pixels.height * (band + 1) / bands;
        for (const Queue::Run& run : queue.runs) {
            Clip clip = run.clip;
            clip.y0 = std::max(clip.y0, rowFirst);
            clip.y1 = std::min(clip.y1, rowEnd);
            if (clip.y0 >= clip.y1) continue;
            const Pixels* texture = run.texture ? &run.texture->pixels : nullptr;
            const std::size_t end = run.firstIndex + run.indexCount;
            auto corner = [&](std::size_t i) {
                return &queue.corners[static_cast<std::size_t>(queue.indices[i])];
            };
            for (std::size_t i = run.firstIndex; i + 2 < end; i += 3) {
                // Rectangles are found against the run's whole clip, so every band pairs
                // the same triangles.
                const Corner* tri[3] = {corner(i), corner(i + 1), corner(i + 2)};
                if (!visible(tri, run.clip)) continue;
                if (i + 5 < end) {
                    const Corner* next[3] = {corner(i + 3), corner(i + 4), corner(i + 5)};
                    if (visible(next, run.clip) &&
                        drawRectangle(pixels, clip, texture, run.blend, tri, next)) {
                        i += 3;
                        continue;
                    }
                }
                drawTriangle(pixels, clip, texture, run.blend, tri);
            }
        }
    };
    bands_ = std::max(bands_, bands);
    if (bands > 1) {
        queue_->workers->run(drawBand);
    } else {
        drawBand(0);
    }
    queue_->clear();
}

bool SoftwareRenderer::readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) {
    const int tw = targetWidth();
    const int th = targetHeight();
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > tw || rect.y + rect.height > th) {
        return false;
    }
    drawQueue();
    const Pixels& pixels = target();
    rgba.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4);
    const int top = th - (rect.y + rect.height);
    for (int y = 0; y < rect.height; ++y) {
        const std::uint32_t* src = pixels.words.data() +
                                   static_cast<std::size_t>(top + y) * std::size_t(pixels.width) +
                                   static_cast<std::size_t>(rect.x);
        std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(y) * std::size_t(rect.width) * 4;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(dst, src, static_cast<std::size_t>(rect.width) * 4);
        } else {
            for (int x = 0; x < rect.width; ++x) {
                for (int k = 0; k < 4; ++k) dst[x * 4 + k] = std::uint8_t(src[x] >> (8 * k));
            }
        }
    }
    return true;
}

void SoftwareRenderer::present() {
    drawQueue();
    drawCallsLastFrame_ = drawCalls_;
    drawCalls_ = 0;
    bandsLastFrame_ = bands_;
    bands_ = 1;
}

}  // namespace boutique
