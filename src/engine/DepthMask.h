#pragma once
// What stands in for a depth buffer where the game needs one: an area of the target marked at
// a depth. Whatever is drawn after it further back (at a smaller depth) is cut away inside the
// area, so it is hidden there as the depth test hid it, and drawn whole everywhere else.

#include <array>
#include <vector>

#include "engine/render/Renderer.h"

namespace boutique {

class DepthMask {
public:
    // A convex area given by its corners in target pixels, in either turning order, at a
    // depth. A degenerate area (no surface) hides nothing.
    DepthMask(const std::array<Vertex, 4>& corners, float depth);
    DepthMask(const Vertex& a, const Vertex& b, const Vertex& c, float depth);

    float depth() const { return depth_; }
    bool hidesNothing() const { return count_ == 0; }
    // Whether a rectangle of pixels (min and max corners) may reach into the area.
    bool overlaps(float minX, float minY, float maxX, float maxY) const;

    // Appends to `out` the pieces of the convex polygon `polygon` (at least three corners)
    // that lie outside the area, each a convex polygon of its own; texture coordinates and
    // colours are carried along.
    void cutAway(const std::vector<Vertex>& polygon, std::vector<std::vector<Vertex>>& out) const;

    // Whether the four corners, in this order, make a convex area.
    static bool isConvex(const std::array<Vertex, 4>& corners);

private:
    std::array<Vertex, 4> corners_{};
    int count_ = 0;
    float depth_ = 0;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Cuts triangles (index triples into `vertices`) by every mask in front of `depth` and writes
// what is left to `outVertices` as separate triangles, three vertices each, indexed by
// `outIndices`. Answers false, leaving the outputs alone, when no mask reaches them.
bool cutByDepthMasks(const std::vector<DepthMask>& masks, float depth,
                     std::span<const Vertex> vertices, std::span<const int> indices,
                     std::vector<Vertex>& outVertices, std::vector<int>& outIndices);

}  // namespace boutique
