/*
 * Cuts triangles by convex masks of three or four corners at a greater depth, keeping only what
 * lies outside each such mask. A DepthMask stores its corners anticlockwise with their bounding
 * box, or no corners when they enclose no area; cutAway clips a convex polygon edge by edge
 * through keepSide. cutByDepthMasks picks the masks deeper than the given depth whose box meets
 * the vertices' box, passes each indexed triangle through them in turn and fans the surviving
 * pieces back into triangles with unshared vertices.
 */
#include "engine/DepthMask.h"

#include <algorithm>
#include <cmath>

namespace boutique {

namespace {

// Pieces thinner than this (in square pixels) cover no pixel and are dropped.
constexpr double kNoSurface = 1e-4;

double doubledArea(const Vertex* corners, int count) {
    // Shoelace sum: twice the signed area, positive for anticlockwise corners. Example: (0,0),
    // (1,0), (1,1), (0,1) sum to 0 + 1 + 1 + 0 = 2.
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& p = corners[i];
        const Vertex& q = corners[(i + 1) % count];
        sum += double(p.x) * double(q.y) - double(q.x) * double(p.y);
    }
    return sum;
}

std::uint8_t mixByte(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(float(a) + (float(b) - float(a)) * t));
}

Vertex mix(const Vertex& a, const Vertex& b, float t) {
    // Position, colour and texture coordinates move together, so a cut point looks as the triangle
    // did there.
    return Vertex{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                  Color4B{mixByte(a.color.r, b.color.r, t), mixByte(a.color.g, b.color.g, t),
                          mixByte(a.color.b, b.color.b, t), mixByte(a.color.a, b.color.a, t)},
                  a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Positive left of the line from p to q (inside, for corners turning anticlockwise).
double side(const Vertex& p, const Vertex& q, const Vertex& x) {
    return (double(q.x) - p.x) * (double(x.y) - p.y) - (double(q.y) - p.y) * (double(x.x) - p.x);
}

// The part of a convex polygon on one side of the line through p and q: the left side for
// `sign` 1, the right side for -1.
void keepSide(const std::vector<Vertex>& polygon, const Vertex& p, const Vertex& q, double sign,
              std::vector<Vertex>& out) {
    out.clear();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& current = polygon[i];
        const Vertex& next = polygon[(i + 1) % n];
        const double dc = sign * side(p, q, current);
        const double dn = sign * side(p, q, next);
        // Corners on the kept side or on the line stay, and where an edge crosses the line the
        // crossing point is added. Example: dc 2 and dn -1 give t = 2 / 3 of the way from current
        // to next.
        if (dc >= 0) out.push_back(current);
        if ((dc > 0 && dn < 0) || (dc < 0 && dn > 0)) {
            out.push_back(mix(current, next, static_cast<float>(dc / (dc - dn))));
        }
    }
}

bool hasSurface(const std::vector<Vertex>& polygon) {
    return polygon.size() >= 3 &&
           std::fabs(doubledArea(polygon.data(), static_cast<int>(polygon.size()))) > kNoSurface;
}

void bounds(const Vertex* corners, std::size_t count, float& minX, float& minY, float& maxX,
            float& maxY) {
    // Needs at least one corner; every caller passes three or more, or a non-empty vertex list.
    minX = maxX = corners[0].x;
    minY = maxY = corners[0].y;
    for (std::size_t i = 1; i < count; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
}

}  // namespace

DepthMask::DepthMask(const std::array<Vertex, 4>& corners, float depth)
    : corners_(corners), count_(4), depth_(depth) {
    const double area = doubledArea(corners_.data(), 4);
    // With count_ 0, overlaps is false and cutAway passes polygons through unchanged.
    if (std::fabs(area) <= kNoSurface) {
        count_ = 0;
        return;
    }
    // Reversing a clockwise quad makes it anticlockwise, which the sign given to keepSide relies
    // on to tell outside from inside.
    if (area < 0) std::reverse(corners_.begin(), corners_.end());
    bounds(corners_.data(), 4, minX_, minY_, maxX_, maxY_);
}

DepthMask::DepthMask(const Vertex& a, const Vertex& b, const Vertex& c, float depth)
    : corners_{a, b, c, c}, count_(3), depth_(depth) {
    // The third corner also fills the unused fourth slot, which count_ 3 keeps out of every loop.
    const double area = doubledArea(corners_.data(), 3);
    if (std::fabs(area) <= kNoSurface) {
        count_ = 0;
        return;
    }
    if (area < 0) std::swap(corners_[1], corners_[2]);
    bounds(corners_.data(), 3, minX_, minY_, maxX_, maxY_);
}

bool DepthMask::overlaps(float minX, float minY, float maxX, float maxY) const {
    // The comparisons are strict, so boxes that only touch do not overlap.
    return count_ > 0 && minX < maxX_ && maxX > minX_ && minY < maxY_ && maxY > minY_;
}

bool DepthMask::isConvex(const std::array<Vertex, 4>& corners) {
    int turns = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Left turns set bit 1 and right turns bit 2; a quad is convex unless both occur, and
        // straight corners count as neither.
        const double turn = side(corners[i], corners[(i + 1) % 4], corners[(i + 2) % 4]);
        if (turn > 0) turns |= 1;
        if (turn < 0) turns |= 2;
    }
    return turns != 3;
}

void DepthMask::cutAway(const std::vector<Vertex>& polygon,
                        std::vector<std::vector<Vertex>>& out) const {
    if (count_ == 0) {
        out.push_back(polygon);
        return;
    }
    // Edge by edge, what lies outside the edge is kept and the rest goes on to the next edge;
    // what is left after the last edge lies inside the area and is dropped.
    std::vector<Vertex> remaining = polygon;
    std::vector<Vertex> outside;
    std::vector<Vertex> inside;
    for (int i = 0; i < count_; ++i) {
        const Vertex& p = corners_[static_cast<std::size_t>(i)];
        const Vertex& q = corners_[static_cast<std::size_t>((i + 1) % count_)];
        // Sign -1 keeps the right of p to q, which is outside an anticlockwise mask.
        keepSide(remaining, p, q, -1, outside);
        if (hasSurface(outside)) out.push_back(outside);
        keepSide(remaining, p, q, 1, inside);
        // Nothing inside this edge means the whole rest was already kept as outside pieces.
        if (!hasSurface(inside)) return;
        remaining.swap(inside);
    }
}

bool cutByDepthMasks(const std::vector<DepthMask>& masks, float depth,
                     std::span<const Vertex> vertices, std::span<const int> indices,
                     std::vector<Vertex>& outVertices, std::vector<int>& outIndices) {
    // A false return leaves the outputs untouched, for the caller to draw the input as it is.
    if (masks.empty() || vertices.empty()) return false;
    float minX, minY, maxX, maxY;
    bounds(vertices.data(), vertices.size(), minX, minY, maxX, maxY);
    std::vector<const DepthMask*> inFront;
    for (const DepthMask& mask : masks) {
        if (depth < mask.depth() && mask.overlaps(minX, minY, maxX, maxY)) {
            inFront.push_back(&mask);
        }
    }
    if (inFront.empty()) return false;

    outVertices.clear();
    outIndices.clear();
    const int count = static_cast<int>(vertices.size());
    std::vector<std::vector<Vertex>> pieces;
    std::vector<std::vector<Vertex>> cut;
    // A leftover one or two indices are ignored, and a triangle naming a vertex out of range is
    // dropped.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        pieces.assign(1, std::vector<Vertex>{vertices[static_cast<std::size_t>(a)],
                                             vertices[static_cast<std::size_t>(b)],
                                             vertices[static_cast<std::size_t>(c)]});
        for (const DepthMask* mask : inFront) {
            cut.clear();
            for (const auto& piece : pieces) {
                float x0, y0, x1, y1;
                bounds(piece.data(), piece.size(), x0, y0, x1, y1);
                if (mask->overlaps(x0, y0, x1, y1)) {
                    mask->cutAway(piece, cut);
                } else {
                    cut.push_back(piece);
                }
            }
            pieces.swap(cut);
        }
        // Every triangle gets corners of its own: SDL's software path takes two triangles
        // sharing corners for a rectangle.
        for (const auto& piece : pieces) {
            // Each convex piece is fanned from its first corner: n corners give n - 2 triangles,
            // so a pentagon adds nine vertices.
            for (std::size_t k = 1; k + 1 < piece.size(); ++k) {
                for (const Vertex* v : {&piece[0], &piece[k], &piece[k + 1]}) {
                    outIndices.push_back(static_cast<int>(outVertices.size()));
                    outVertices.push_back(*v);
                }
            }
        }
    }
    return true;
}

}  // namespace boutique
