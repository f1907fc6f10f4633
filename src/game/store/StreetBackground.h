#pragma once
// The four streets a store can stand in (uptown, park, beach, center): one family of the same
// parts with different pictures. Each gives its textures, the ground rectangles around the
// store with how often their textures repeat, and the decoration sprites behind and beside
// the building. The floor builds its street from these (Level::loadBackground).
//
// The streets are authored content, in streets.plist among the resources (read as the
// catalogue's files are, a downloaded copy first). Each entry of its "streets" list holds the
// street's "type", "facadeFactor", the texture files "facade", "grass", "sideWalk", "road",
// "sideWalk2", the sprite "sheet", "verticesPerTexture" (four integers), the "quads" (each an
// "origin", a "size", a "repeat" as "{x, y}" texts, and "turned" when its texture is turned)
// and the "decorations" (each a "frame" at a "tile" or at a "corner" point, with an optional
// "anchor", "scale" and "vertexZ").

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Value.h"

namespace boutique {

class StreetBackground {
public:
    static constexpr const char* kFile = "streets.plist";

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
    // The ground quads after the two every street shares.
    std::vector<Quad> ownQuads;

    // The street of a store type as the resources hold it; null for a type that has none, and
    // when the streets cannot be read (the reason is logged once): the floor then has no
    // street. The file is read again only when the one the lookup finds changes (another
    // path, size or time), so the floor may ask every frame. Main thread only.
    static std::shared_ptr<const StreetBackground> forType(int type);
    // The streets of a file's contents; none when any entry cannot be used (the reason is
    // logged), so a damaged file never gives half a street.
    static std::optional<std::vector<StreetBackground>> fromValue(const Value& file);

    // The ground quads of a floor of W x H tiles, in mesh order.
    std::vector<Quad> quads(float width, float height) const;
};

}  // namespace boutique
