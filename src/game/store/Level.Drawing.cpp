// Level: tile and wall meshes, their textures, the edit overlays and the floor's drawing.

#include "game/store/Level.h"

#include <algorithm>
#include <cmath>

#include "engine/DrawContext.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "game/data/GameProfile.h"
#include "game/store/Level.Internal.h"

namespace boutique {

using namespace level_internal;

// --- Drawing -------------------------------------------------------------------------------

namespace {

// The two walls get two greys so their faces read as different planes; the front below the floor
// and the end caps of the rim reuse the same two greys for faces turned the same way.
constexpr Color4B kLeftWallColor{240, 240, 240, 255};
constexpr Color4B kRightWallColor{225, 225, 225, 255};

// A tile or wall id the profile has no record for gives an empty frame instead of a null
// dereference.
AtlasFrame frameOf(const std::shared_ptr<TileWallObject>& record) {
    return record ? record->frame() : AtlasFrame{};
}

// A missing texture, or one reporting no pixels, counts as 1 by 1, so the texture-coordinate
// divisions never divide by zero; the coordinates are then plain pixel offsets.
Size atlasSize(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return Size(1, 1);
    }
    return Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

// One shared list 0, 1, 2, … that only grows, since every layer is drawn as a plain triangle list
// where index i is vertex i. It may be longer than asked for, so callers pass their own count in
// the span.
std::vector<int>& sequentialIndices(std::size_t count) {
    static std::vector<int> indices;
    while (indices.size() < count) indices.push_back(static_cast<int>(indices.size()));
    return indices;
}

}  // namespace

// Draws a repeating picture without relying on texture wrapping: the parallelogram is cut wherever
// a texture coordinate crosses a whole number, and each piece's coordinates are shifted back into
// 0..1. Example: a facade for floor 2 has u running from 2 to 0 along its first edge, so the cuts
// are s = 0, 0.5 and 1, giving two pieces that each show the whole picture once.
void level_internal::addRepeated(std::vector<Vertex>& out, Point origin, Point along, Point across,
                                 Point uv, Point uvAlong, Point uvAcross, Color4B color) {
    // Each texture direction is taken to move along one axis only: x if its x part is non-zero,
    // otherwise y. A zero delta keeps the single span 0..1.
    auto cuts = [](float start, float delta, std::vector<float>& at) {
        at = {0, 1};
        if (delta == 0) return;
        float lo = std::min(start, start + delta), hi = std::max(start, start + delta);
        // Only whole numbers strictly between the ends are added, because 0 and 1 are already cut
        // points. For start 2 and delta −2, lo is 0 and hi is 2, so only k = 1 gives (1 − 2) / −2
        // = 0.5.
        for (float k = std::floor(lo) + 1; k < hi; k += 1) at.push_back((k - start) / delta);
        std::sort(at.begin(), at.end());
    };
    auto moving = [](Point d) { return d.x != 0 ? d.x : d.y; };
    auto startOf = [](Point d, Point base) { return d.x != 0 ? base.x : base.y; };
    std::vector<float> sCuts, tCuts;
    cuts(startOf(uvAlong, uv), moving(uvAlong), sCuts);
    cuts(startOf(uvAcross, uv), moving(uvAcross), tCuts);
    auto point = [&](float s, float t) { return origin + along * s + across * t; };
    auto coord = [&](float s, float t) { return uv + uvAlong * s + uvAcross * t; };
    for (std::size_t i = 0; i + 1 < sCuts.size(); ++i) {
        for (std::size_t j = 0; j + 1 < tCuts.size(); ++j) {
            float s0 = sCuts[i], s1 = sCuts[i + 1], t0 = tCuts[j], t1 = tCuts[j + 1];
            // The cell is chosen from the piece's middle, not from a corner, because corners lie
            // exactly on whole numbers and could belong to either neighbouring cell.
            Point middle = coord((s0 + s1) / 2, (t0 + t1) / 2);
            Point cell(std::floor(middle.x), std::floor(middle.y));
            auto vertex = [&](float s, float t) {
                Point p = point(s, t);
                Point c = coord(s, t) - cell;
                return Vertex{p.x, p.y, color, c.x, c.y};
            };
            Vertex a = vertex(s0, t0), b = vertex(s1, t0), c = vertex(s0, t1), d = vertex(s1, t1);
            // Six vertices per piece, two triangles, matching the sequential indices used in
            // drawLayer.
            out.insert(out.end(), {a, b, c, c, b, d});
        }
    }
}

// A failed load is not cached, so each later call tries the file again and returns null until it
// loads.
std::shared_ptr<Texture> Level::floorTexture(const std::string& name) {
    // Our art keeps the device's file names but holds PNG pictures, which the texture cache
    // does not take under those names: read the file here and cache it under its name.
    TextureCache& cache = TextureCache::get();
    if (auto texture = cache.textureForKey(name)) return texture;
    auto texture = TextureCache::loadResource(name);
    if (texture) cache.addTexture(name, texture);
    return texture;
}

// Marks the tile and preview meshes dirty, so rebuildLayers copies them again before the next
// draw.
void Level::loadTileTextures() {
    mapTexture_ = floorTexture("tiles.pvr.ccz");
    if (mapTexture_) mapTexture_->setAntiAliasTexParameters();
    tileLayer_.invalidate();
    previewLayer_.invalidate();
}

void Level::loadWallTextures() {
    wallTexture_ = floorTexture("wallpaper.pvr.ccz");
    if (wallTexture_) wallTexture_->setAntiAliasTexParameters();
    wallLayer_.invalidate();
    previewLayer_.invalidate();
}

void Level::reloadWallAndTileTextures() {
    loadWallTextures();
    loadTileTextures();
}

// The u extent spans the frame's height and the v extent its width. With inset, used when laying
// the whole floor, the right and top edges lose 1.5 pixels and the bottom 2 pixels instead of 0.5.
// Example: for x = 10, height = 64 and a 256-wide atlas, uR is 72.5/256 with inset and 73.5/256
// without.
void Level::writeTileTexCoords(std::size_t quad, std::int32_t id, bool inset) {
    AtlasFrame f = frameOf(GameProfile::get().getTileWithId(id));
    Size atlas = atlasSize(mapTexture_);
    float pw = atlas.width, ph = atlas.height;
    // The picture lies over the diamond turned by 45 degrees; laying the whole floor trims a
    // little more off its edges than changing one tile does.
    float uL = (f.x + 0.5f) / pw;
    float uR = (f.x + f.height - (inset ? 1.5f : 0.5f)) / pw;
    float vT = (f.y + (inset ? 1.5f : 0.5f)) / ph;
    float vB = (f.y + f.width - (inset ? 2.0f : 0.5f)) / ph;
    // In putQuad order, the picture's bottom-left, bottom-right, top-left and top-right corners go
    // to the diamond's left, bottom, top and right corners, as generateTiledMap lays them out.
    putQuad(mapTexCoordArray_, quad, Point(uL, vB), Point(uR, vB), Point(uL, vT), Point(uR, vT));
}

void Level::writeWallTexCoords(std::size_t quad, std::int32_t id) {
    AtlasFrame f = frameOf(GameProfile::get().getWallWithId(id));
    Size atlas = atlasSize(wallTexture_);
    float pw = atlas.width, ph = atlas.height;
    float uL = (f.x + 0.5f) / pw, uR = (f.x + f.width - 0.5f) / pw;
    float vT = (f.y + 0.5f) / ph, vB = (f.y + f.height - 0.5f) / ph;
    putQuad(wallTexCoordArray_, quad, Point(uL, vB), Point(uR, vB), Point(uL, vT), Point(uR, vT));
}

// Rebuilds every tile quad, six entries each. A tile id the profile does not know is replaced by
// kDefaultTileId in the map itself, so the corrected id is also what gets saved.
void Level::generateTiledMap() {
    int W = mapWidth(), H = mapHeight();
    float tw = tileSize_.width, th = tileSize_.height;
    mapVertArray_.assign(std::size_t(W) * H * 6, Point());
    mapTexCoordArray_.assign(std::size_t(W) * H * 6, Point());
    const GameProfile& profile = GameProfile::get();
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            std::size_t quad = std::size_t(i) + std::size_t(W) * j;
            // The diamond's left corner. Example: for W = 2, tw = 64 and th = 32, tile i = 1 in
            // row j = 0 has its left corner at (32, 16).
            Point left((i + j) * tw / 2, W * th / 2 - i * th / 2 + j * th / 2);
            putQuad(mapVertArray_, quad, left, left + Point(tw / 2, -th / 2),
                    left + Point(tw / 2, th / 2), left + Point(tw, 0));
            // Quad row j holds tile y = H − 1 − j. setTileIdForTile and showTileAtTile use the
            // same index, x + W·(H − 1 − y).
            Point tile(float(i), float(H - 1 - j));
            std::int32_t id = placement_.map_.tileId(tile);
            if (!profile.getTileWithId(id)) {
                id = kDefaultTileId;
                placement_.map_.setTileId(tile, id);
            }
            writeTileTexCoords(quad, id, true);
        }
    }
    tileLayer_.invalidate();
}

// Lays out W + H wall quads: the left wall's H quads first, then the right wall's W. Six more
// follow: two for the building's front below the floor and four for the rim. Wall heights scale
// with reducing().
void Level::generateWalls() {
    int W = mapWidth(), H = mapHeight();
    float tw = tileSize_.width, th = tileSize_.height;
    float r = reducing(), F = getFloorOffset();
    float Hw = kFloorHeight * r;
    std::size_t quads = std::size_t(W + H + 6);
    wallVertArray_.assign(quads * 6, Point());
    wallColorArray_.assign(quads * 6, kWhite);
    wallTexCoordArray_.assign(quads * 6, Point());
    const GameProfile& profile = GameProfile::get();
    auto colour = [&](std::size_t quad, Color4B c) { putQuad(wallColorArray_, quad, c, c, c, c); };
    // Left-wall quad i stands on the diamond's upper-left edge; its wall index and quad index are
    // both i.
    for (int i = 0; i < H; ++i) {
        Point q1(i * tw / 2, W * th / 2 + i * th / 2);
        Point q2 = q1 + Point(tw / 2, th / 2);
        putQuad(wallVertArray_, std::size_t(i), q1, q2, q1 + Point(0, Hw), q2 + Point(0, Hw));
        colour(std::size_t(i), kLeftWallColor);
        if (!profile.getWallWithId(placement_.map_.wallId(i)))
            placement_.map_.setWallId(i, kFallbackWallId);
        writeWallTexCoords(std::size_t(i), placement_.map_.wallId(i));
    }
    for (int k = 0; k < W; ++k) {
        // Right-wall quads follow the left wall's, so wall index H + k is also quad H + k.
        // setWallIdForWall relies on this.
        std::size_t quad = std::size_t(H + k);
        Point q1(H * tw / 2 + k * tw / 2, (W + H) * th / 2 - k * th / 2);
        Point q2 = q1 + Point(tw / 2, -th / 2);
        putQuad(wallVertArray_, quad, q1, q2, q1 + Point(0, Hw), q2 + Point(0, Hw));
        colour(quad, kRightWallColor);
        writeWallTexCoords(quad, placement_.map_.wallId(H + k));
    }
    // The building's front below this floor, then the rim along the tops and ends of the walls.
    Point leftCorner = geometry().transformTilePointToTileSpace(Point(0, float(H))) - Point(0, F);
    Point bottom =
        geometry().transformTilePointToTileSpace(Point(float(W), float(H))) - Point(0, F);
    Point rightCorner = geometry().transformTilePointToTileSpace(Point(float(W), 0)) - Point(0, F);
    // The front's u runs from n to 0 down its height, and its v runs along its length up to
    // W·facadeFactor_ or H·facadeFactor_. addRepeated cuts it so the picture repeats n times
    // downward and at each whole unit along it.
    float n = float(floor_), f = facadeFactor_;
    std::size_t base = std::size_t(W + H);
    Point a(leftCorner.x - 10 * r, leftCorner.y + 5 * r);
    putQuad(wallVertArray_, base, a, a - Point(0, F), bottom, bottom - Point(0, F));
    colour(base, kRightWallColor);
    putQuad(wallTexCoordArray_, base, Point(n, 0), Point(0, 0), Point(n, W * f), Point(0, W * f));
    Point b(rightCorner.x + 10 * r, rightCorner.y + 5 * r);
    putQuad(wallVertArray_, base + 1, b, b - Point(0, F), bottom, bottom - Point(0, F));
    colour(base + 1, kLeftWallColor);
    putQuad(wallTexCoordArray_, base + 1, Point(n, 0), Point(0, 0), Point(n, H * f),
            Point(0, H * f));
    // The rim quads are, in order: the left end cap, the top of the left wall, the top of the
    // right wall and the right end cap, each about 10·r thick. The two tops are white.
    float topY = (W + H) * th / 2;
    float rightX = (W + H) * tw / 2;
    putQuad(wallVertArray_, base + 2, Point(-10 * r, W * th / 2 + 5 * r), Point(0, W * th / 2),
            Point(-10 * r, W * th / 2 + Hw + 5 * r), Point(0, W * th / 2 + Hw));
    colour(base + 2, kRightWallColor);
    putQuad(wallVertArray_, base + 3, Point(-10 * r, W * th / 2 + Hw + 5 * r),
            Point(0, W * th / 2 + Hw), Point(H * tw / 2, topY + Hw + 10 * r),
            Point(H * tw / 2, topY + Hw));
    colour(base + 3, kWhite);
    putQuad(wallVertArray_, base + 4, Point(H * tw / 2, topY + Hw + 10 * r),
            Point(H * tw / 2, topY + Hw), Point(rightX + 10 * r, H * th / 2 + Hw + 5 * r),
            Point(rightX, H * th / 2 + Hw));
    colour(base + 4, kWhite);
    putQuad(wallVertArray_, base + 5, Point(rightX, H * th / 2 + Hw), Point(rightX, H * th / 2),
            Point(rightX + 10 * r, H * th / 2 + Hw + 5 * r),
            Point(rightX + 10 * r, H * th / 2 + 5 * r));
    colour(base + 5, kLeftWallColor);
    wallLayer_.invalidate();
    facadeLayer_.invalidate();
    rimLayer_.invalidate();
}

// Tiles outside the map are ignored. Example: for W = 4 and H = 3, tile (1, 0) is quad 1 + 4·2 =
// 9. The single tile is written without the whole-floor inset.
void Level::setTileIdForTile(std::int32_t id, Point tile) {
    if (!placement_.isInMap(tile)) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    writeTileTexCoords(std::size_t(x) + std::size_t(mapWidth()) * (mapHeight() - 1 - y), id, false);
    placement_.map_.setTileId(tile, id);
    tileLayer_.invalidate();
}

std::int32_t Level::getTileIdforTile(Point tile) const {
    return placement_.map_.tileId(tile);
}

// Only the W + H wall quads can be reached here; the front and rim quads after them have no wall
// index.
void Level::setWallIdForWall(std::int32_t id, int index) {
    if (index < 0 || index >= mapWidth() + mapHeight()) return;
    writeWallTexCoords(std::size_t(index), id);
    placement_.map_.setWallId(index, id);
    wallLayer_.invalidate();
}

std::int32_t Level::getWallIdAtIndex(int index) const {
    return placement_.map_.wallId(index);
}

// Previews a tile without changing the floor. The tile's six positions go to addVertArray_. The
// new id's coordinates are written into the real array through writeTileTexCoords, copied out, and
// then the six saved coordinates are put back. Only one preview, tile or wall, shows at a time.
void Level::showTileAtTile(std::int32_t id, Point tile) {
    if (!placement_.isInMap(tile)) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    std::size_t quad = std::size_t(x) + std::size_t(mapWidth()) * (mapHeight() - 1 - y);
    std::copy_n(mapVertArray_.begin() + quad * 6, 6, addVertArray_.begin());
    // Work out the coordinates where a changed tile would have them, then take them over.
    std::vector<Point> saved(mapTexCoordArray_.begin() + quad * 6,
                             mapTexCoordArray_.begin() + quad * 6 + 6);
    writeTileTexCoords(quad, id, false);
    std::copy_n(mapTexCoordArray_.begin() + quad * 6, 6, addTexCoordArray_.begin());
    std::copy(saved.begin(), saved.end(), mapTexCoordArray_.begin() + quad * 6);
    showAddingTile_ = true;
    showAddingWall_ = false;
    previewLayer_.invalidate();
}

// Works the same way as showTileAtTile, but with a wall quad and its wall index.
void Level::showWallAtIndex(std::int32_t id, int index) {
    if (index < 0 || index >= mapWidth() + mapHeight()) return;
    std::size_t quad = std::size_t(index);
    std::copy_n(wallVertArray_.begin() + quad * 6, 6, addVertArray_.begin());
    std::vector<Point> saved(wallTexCoordArray_.begin() + quad * 6,
                             wallTexCoordArray_.begin() + quad * 6 + 6);
    writeWallTexCoords(quad, id);
    std::copy_n(wallTexCoordArray_.begin() + quad * 6, 6, addTexCoordArray_.begin());
    std::copy(saved.begin(), saved.end(), wallTexCoordArray_.begin() + quad * 6);
    showAddingTile_ = false;
    showAddingWall_ = true;
    previewLayer_.invalidate();
}

// Yields H + 1 lines along one edge direction and W + 1 along the other, without the floor offset.
// Example: W = 2 and H = 1 give 2 + 3 = 5 segments.
std::vector<std::array<Point, 2>> Level::gridSegments() const {
    int W = mapWidth(), H = mapHeight();
    float tw = tileSize_.width, th = tileSize_.height;
    std::vector<std::array<Point, 2>> segments;
    for (int i = 0; i <= H; ++i) {
        Point start(i * tw / 2, W * th / 2 + i * th / 2);
        segments.push_back({start, start + Point(W * tw / 2, -W * th / 2)});
    }
    for (int k = 0; k <= W; ++k) {
        Point start(k * tw / 2, W * th / 2 - k * th / 2);
        segments.push_back({start, start + Point(H * tw / 2, H * th / 2)});
    }
    return segments;
}

// Copies each dirty layer's points into vertices, raised by the floor offset, and clears its dirty
// flag; clean layers are left as they are, so calling this twice in a frame costs little.
void Level::rebuildLayers() {
    float F = getFloorOffset();
    auto plain = [&](MeshLayer& layer, const std::vector<Point>& xy, const std::vector<Point>& uv,
                     const std::vector<Color4B>* colors, std::size_t first, std::size_t count,
                     float raise) {
        layer.local.clear();
        // The bound on xy.size() keeps a count that runs past the array, such as the rim's, from
        // reading beyond its end.
        for (std::size_t i = first; i < first + count && i < xy.size(); ++i) {
            Point t = i < uv.size() ? uv[i] : Point();
            Color4B c = colors ? (*colors)[i] : kWhite;
            layer.local.push_back(Vertex{xy[i].x, xy[i].y + raise, c, t.x, t.y});
        }
        layer.dirty = false;
    };
    int edges = mapWidth() + mapHeight();
    if (tileLayer_.dirty)
        plain(tileLayer_, mapVertArray_, mapTexCoordArray_, nullptr, 0, mapVertArray_.size(), F);
    if (wallLayer_.dirty)
        plain(wallLayer_, wallVertArray_, wallTexCoordArray_, &wallColorArray_, 0,
              std::size_t(edges) * 6, F);
    if (rimLayer_.dirty) {
        // Four rim quads of six vertices each, with no texture coordinates, since the rim is drawn
        // untextured.
        plain(rimLayer_, wallVertArray_, {}, &wallColorArray_, std::size_t(edges + 2) * 6, 24, F);
    }
    if (facadeLayer_.dirty) {
        facadeLayer_.local.clear();
        // The two front quads go through addRepeated rather than plain, so that their picture
        // repeats.
        for (std::size_t q = std::size_t(edges); q < std::size_t(edges) + 2; ++q) {
            const Point* v = &wallVertArray_[q * 6];
            const Point* t = &wallTexCoordArray_[q * 6];
            addRepeated(facadeLayer_.local, v[0] + Point(0, F), v[1] - v[0], v[2] - v[0], t[0],
                        t[1] - t[0], t[2] - t[0], wallColorArray_[q * 6]);
        }
        facadeLayer_.dirty = false;
    }
    if (previewLayer_.dirty) {
        std::vector<Point> xy(addVertArray_.begin(), addVertArray_.end());
        std::vector<Point> uv(addTexCoordArray_.begin(), addTexCoordArray_.end());
        plain(previewLayer_, xy, uv, nullptr, 0, 6, F);
    }
}

// Skips empty layers. The span is cut to the layer's own size because the shared index list may be
// longer.
void Level::drawLayer(DrawContext& context, MeshLayer& layer, Texture* texture) {
    if (layer.local.empty()) return;
    const std::vector<int>& indices = sequentialIndices(layer.local.size());
    context.drawTriangles(texture, layer.local,
                          std::span<const int>(indices.data(), layer.local.size()),
                          BlendMode::Normal);
}

void Level::drawLines(DrawContext& context, const std::vector<std::array<Point, 2>>& segments,
                      float width, Color4B color) {
    // The renderer draws triangles only: each line is a thin quad, `width` pixels across
    // whatever the zoom.
    const AffineTransform& toPixels = context.transform();
    // The square root of the transform's determinant gives its scale. Example: at a uniform scale
    // of 2, a 1.5-pixel line gets half = 1.5 / 2 / 2 = 0.375 points.
    float pixelsPerPoint = std::sqrt(std::abs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
    float half = pixelsPerPoint > 0 ? width / pixelsPerPoint / 2 : width / 2;
    std::vector<Vertex> vertices;
    vertices.reserve(segments.size() * 6);
    for (const auto& segment : segments) {
        Point a = segment[0], b = segment[1];
        Point d = b - a;
        float length = d.length();
        // A zero-length segment has no direction, so it is skipped instead of dividing by zero.
        if (length <= 0) continue;
        // The unit normal, scaled to half the width, so the quad is the full width across.
        Point n(-d.y / length * half, d.x / length * half);
        Vertex v1{a.x + n.x, a.y + n.y, color}, v2{b.x + n.x, b.y + n.y, color};
        Vertex v3{a.x - n.x, a.y - n.y, color}, v4{b.x - n.x, b.y - n.y, color};
        vertices.insert(vertices.end(), {v1, v2, v3, v3, v2, v4});
    }
    if (vertices.empty()) return;
    const std::vector<int>& indices = sequentialIndices(vertices.size());
    context.drawTriangles(nullptr, vertices, std::span<const int>(indices.data(), vertices.size()),
                          BlendMode::Normal);
}

void Level::drawTiledMap(DrawContext& context) {
    drawLayer(context, tileLayer_, mapTexture_.get());
}

void Level::drawGrid(DrawContext& context) {
    auto segments = gridSegments();
    // gridSegments gives unraised points, so the grid gets the same offset as the layers.
    Point raise(0, getFloorOffset());
    for (auto& segment : segments) {
        segment[0] += raise;
        segment[1] += raise;
    }
    drawLines(context, segments, 1.5f, Color4B{255, 255, 0, 153});
}

// Wallpaper first, then the front below the floor (only when a facade texture exists), then the
// untextured rim over the wall tops.
void Level::drawWalls(DrawContext& context) {
    drawLayer(context, wallLayer_, wallTexture_.get());
    if (facadeTexture_) drawLayer(context, facadeLayer_, facadeTexture_.get());
    drawLayer(context, rimLayer_, nullptr);
}

void Level::drawAddingTileWall(DrawContext& context) {
    if (!showAddingTile_ && !showAddingWall_) return;
    drawLayer(context, previewLayer_, showAddingTile_ ? mapTexture_.get() : wallTexture_.get());
}

// Only the first two values of each corner are used. The (i + 1) % 4 joins the last corner back to
// the first.
void Level::drawSelectionRhombus(DrawContext& context,
                                 const std::array<std::array<float, 3>, 4>& v) {
    // Our transform already takes points to pixels, content scale included.
    std::vector<std::array<Point, 2>> loop;
    for (int i = 0; i < 4; ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % 4];
        loop.push_back({Point(a[0], a[1]), Point(b[0], b[1])});
    }
    drawLines(context, loop, 2.0f, Color4B{128, 255, 128, 255});
}

void Level::visit(DrawContext& context) {
    if (!isVisible()) return;
    layOutForTheFrame();  // drawn on its own too (a picture of the floor)
    // The device kept the street, its sprites, the tiles and the walls apart with a depth
    // buffer; without one they are drawn from the back: street, sprites, then the floor.
    context.pushTransform(nodeToParentTransform());
    // The depth, the mask count and the transform are each restored on the way out, in the reverse
    // order of being set.
    const float outerDepth = context.depth();
    context.setDepth(outerDepth + getVertexZ());
    // Clip quads of stairs and elevators hide what lies behind them on this floor only.
    const std::size_t outerMasks = context.depthMaskCount();
    beforeDraw(context);
    rebuildLayers();
    drawBackgorund(context);
    if (backgroundSprites_ && backgroundSprites_->getParent() == this) {
        backgroundSprites_->visit(context);
    }
    draw(context);
    // When the floor gathers what is drawn last, the mark taken before the children lets
    // drawGathered draw just what they added.
    const std::size_t later = gathersDrawnLast() ? context.gatherDrawnLast() : 0;
    for (const auto& child : getChildren()) {
        if (child != backgroundSprites_) child->visit(context);
    }
    if (gathersDrawnLast()) context.drawGathered(later);
    afterDraw(context);
    context.dropDepthMasks(outerMasks);
    context.setDepth(outerDepth);
    context.popTransform();
}

// Tiles come first and walls after, so the walls cover the floor's back edges. The grid only shows
// while editing, and the preview goes on top of everything.
void Level::draw(DrawContext& context) {
    rebuildLayers();
    drawTiledMap(context);
    if (editing_) drawGrid(context);
    drawWalls(context);
    drawAddingTileWall(context);
}

}  // namespace boutique
