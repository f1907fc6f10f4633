#pragma once
// The four streets a store can stand in (uptown, park, beach, center): one family of the same
// parts with different pictures. Each gives its textures, the ground rectangles around the
// store with how often their textures repeat, and the decoration sprites behind and beside
// the building. The floor builds its street from these (Level::loadBackground).

#include <array>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class StreetBackground {
public:
    // A ground rectangle in the floor's tile coordinates; its texture repeats (sx, sy) times,
    // turned by 90 degrees when `flip`.
    struct Quad {
        Point origin;
        Size size;
        Point scale;
        bool flip = false;
    };

    // A decoration sprite: at a point relative to the floor's top corner (in points of a
    // retina screen), or on a tile at ground level.
    struct Decoration {
        std::string frame;
        Point anchor{0.5f, 0};
        float scale = 2.0f;
        float vertexZ = -120;
        bool atCorner = false;
        Point position;
    };

    int type = 0;
    float facadeFactor = 1.0f;
    std::string facade;
    std::string grass;
    std::string sideWalk;
    std::string road;
    std::string sideWalk2;
    std::string sheet;
    // Vertices drawn with the grass (or sand), the first sidewalk, the road and the second
    // sidewalk, in that order through the mesh.
    std::array<int, 4> verticesPerTexture{};
    std::vector<Decoration> decorations;

    // The street of a store type, or null for a type that has none.
    static const StreetBackground* forType(int type);
    // The ground quads of a floor of W x H tiles, in mesh order.
    std::vector<Quad> quads(float width, float height) const;

private:
    std::vector<Quad> ownQuads;  // after the two quads every street shares
    friend struct StreetBackgroundTables;
};

}  // namespace boutique
