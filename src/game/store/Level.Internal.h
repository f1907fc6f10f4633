#pragma once
// Shared by Level's own source files and by nothing else: the floor's height, the scale the
// device's lengths are reduced by, and the helpers that lay quads into the floor's meshes.

#include <cstddef>
#include <vector>

#include "engine/ScreenProfile.h"
#include "engine/render/Renderer.h"

namespace boutique::level_internal {

constexpr float kFloorHeight = 230.0f;
constexpr Color4B kWhite{255, 255, 255, 255};

inline float reducing() {
    return ScreenProfile::getReducingScaleFactor();
}

// Six vertices of a quad in the order the meshes keep them: Q1, Q2, Q3, Q3, Q2, Q4.
template <class T>
void putQuad(std::vector<T>& out, std::size_t quad, T q1, T q2, T q3, T q4) {
    std::size_t at = quad * 6;
    if (out.size() < at + 6) out.resize(at + 6);
    out[at] = q1;
    out[at + 1] = q2;
    out[at + 2] = q3;
    out[at + 3] = q3;
    out[at + 4] = q2;
    out[at + 5] = q4;
}

// Cuts the parallelogram p(s, t) = origin + s * along + t * across (0 <= s, t <= 1), whose
// texture coordinates are uv + s * uvAlong + t * uvAcross, into cells in which no texture
// coordinate passes a whole number, and adds each cell's two triangles with coordinates
// inside the picture. Each of uvAlong and uvAcross moves one coordinate only.
void addRepeated(std::vector<Vertex>& out, Point origin, Point along, Point across, Point uv,
                 Point uvAlong, Point uvAcross, Color4B color);

}  // namespace boutique::level_internal
