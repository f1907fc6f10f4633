// Level: the street around the store, its ground meshes and its decorations.

#include "game/store/Level.h"

#include "engine/DrawContext.h"
#include "engine/LazyTextureSprite.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "game/store/Level.Internal.h"
#include "game/store/StreetBackground.h"

namespace boutique {

using namespace level_internal;

// --- Fields ------------------------------------------------------------------------------

void Level::setBackgroundType(int type) {
    // Asking for the current type does nothing and keeps the loaded textures.
    if (type == backgroundType_) return;
    // Only these three slots are emptied. loadBackground skips filled slots, so the sidewalk and
    // road textures stay as they were.
    releaseStreetTextures();
    backgroundType_ = type;
    loadBackground();
    generateWalls();
}

// --- Street --------------------------------------------------------------------------------

void Level::releaseStreetTextures() {
    facadeTexture_.reset();
    grassTexture_.reset();
    sideWalk2Texture_.reset();
}

void Level::addBGRectToVertexArrayOriginSize(std::size_t quad, Point origin, Size size) {
    float W = mapSize().width, H = mapSize().height;
    float tw = tileSize_.width, th = tileSize_.height, r = reducing();
    auto place = [&](float px, float py) {
        // Maps floor-grid (px, py) to points. x grows with px and falls with py, and y falls as
        // both grow. Every point is raised by 10 reduced points. On a 7 x 9 floor, (0, 0) lands at
        // (tw * 4.5, th * 8 + 10r).
        return Point(tw / 2 * (px + H - py), th / 2 * (W + H - px - py) + 10 * r);
    };
    Point p1 = place(origin.x, origin.y);
    Point p2 = place(origin.x + size.width, origin.y);
    Point p3 = place(origin.x + size.width, origin.y + size.height);
    Point p4 = place(origin.x, origin.y + size.height);
    // Six vertices: P1, P2, P4, P4, P2, P3.
    putQuad(backVertArray_, quad, p1, p2, p4, p3);
}

void Level::addBGRectTexCoordToArrayScaleXScaleY(std::size_t quad, float sx, float sy) {
    // The texture repeats sx times along the quad and sy times across it.
    putQuad(backTexCoordArray_, quad, Point(0, 0), Point(sx, 0), Point(0, sy), Point(sx, sy));
}

void Level::addBGRectFlipTexCoordToArrayScaleXScaleY(std::size_t quad, float sx, float sy) {
    // Same as the unflipped version but mirrored in u: P1 and P2 take sx, and P4 and P3 take 0.
    putQuad(backTexCoordArray_, quad, Point(sx, 0), Point(sx, sy), Point(0, 0), Point(0, sy));
}

void Level::loadBackground() {
    const auto street = StreetBackground::forType(backgroundType_);
    // An unknown type leaves the textures, decorations and meshes unchanged.
    if (!street) return;
    facadeFactor_ = street->facadeFactor;
    auto load = [&](std::shared_ptr<Texture>& slot, const std::string& file) {
        if (slot) return;
        slot = floorTexture(file);
        if (slot) slot->setRepeatTexParameters();
    };
    load(facadeTexture_, street->facade);
    load(grassTexture_, street->grass);
    load(sideWalkTexture_, street->sideWalk);
    load(roadTexture_, street->road);
    load(sideWalk2Texture_, street->sideWalk2);
    // A street whose sheet cannot be read goes without its sprites' frames.
    SpriteFrameCache::get().addSpriteFramesWithFile(street->sheet);

    // Old decorations are removed first, so resizing or reloading does not stack copies.
    if (backgroundSprites_) backgroundSprites_->removeFromParent(true);
    backgroundSprites_ = Node::create();
    float W = mapSize().width, H = mapSize().height;
    float tw = tileSize_.width, th = tileSize_.height;
    float s = ScreenProfile::getRetinaScaleFactor();
    for (const auto& decoration : street->decorations) {
        if (!SpriteFrameCache::get().hasSpriteFrame(decoration.frame)) continue;
        auto sprite = LazyTextureSprite::createWithSpriteFrameName(decoration.frame);
        sprite->setAnchorPoint(decoration.anchor);
        sprite->setScale(decoration.scale);
        sprite->setVertexZ(decoration.vertexZ);
        if (decoration.atCorner) {
            // Corner decorations are offset from the point (tw * H / 2, th * (W + H) / 2). Their
            // offsets are divided by the retina factor.
            sprite->setPosition(tw * H / 2 + decoration.position.x / s,
                                th * (W + H) / 2 + decoration.position.y / s);
        } else {
            sprite->setPosition(geometry().transformTileToTileSpace(decoration.position) -
                                Point(0, getFloorOffset()));
        }
        backgroundSprites_->addChild(sprite);
    }
    addChild(backgroundSprites_, 0);

    auto quads = street->quads(W, H);
    // Both arrays are sized to six vertices per quad up front, before putQuad fills each quad's
    // slot.
    backVertArray_.assign(quads.size() * 6, Point());
    backTexCoordArray_.assign(quads.size() * 6, Point());
    for (std::size_t q = 0; q < quads.size(); ++q) {
        addBGRectToVertexArrayOriginSize(q, quads[q].origin, quads[q].size);
        if (quads[q].flip) {
            addBGRectFlipTexCoordToArrayScaleXScaleY(q, quads[q].scale.x, quads[q].scale.y);
        } else {
            addBGRectTexCoordToArrayScaleXScaleY(q, quads[q].scale.x, quads[q].scale.y);
        }
    }
    // The counts split the consecutive vertices among the four textures, in the order
    // drawBackgorund binds them: grass, sidewalk, road, second sidewalk.
    backVertexCounts_ = street->verticesPerTexture;
    // The ground, cut into one cell per repeat of its textures.
    std::size_t vertex = 0;
    for (int texture = 0; texture < 4; ++texture) {
        MeshLayer& layer = streetLayers_[texture];
        layer.local.clear();
        std::size_t end = vertex + std::size_t(backVertexCounts_[texture]);
        // Only whole quads inside both this texture's share and the array are cut. Leftover
        // vertices are skipped, because the next texture starts at end.
        for (; vertex + 6 <= end && vertex + 6 <= backVertArray_.size(); vertex += 6) {
            const Point* v = &backVertArray_[vertex];
            const Point* t = &backTexCoordArray_[vertex];
            // v: P1, P2, P4, P4, P2, P3; t likewise.
            addRepeated(layer.local, v[0], v[1] - v[0], v[2] - v[0], t[0], t[1] - t[0], t[2] - t[0],
                        kWhite);
        }
        vertex = end;
        layer.dirty = false;
    }
}

void Level::drawBackgorund(DrawContext& context) {
    // Each layer whose texture failed to load is skipped. The facade texture is not drawn here.
    if (!StreetBackground::forType(backgroundType_)) return;
    Texture* textures[4] = {grassTexture_.get(), sideWalkTexture_.get(), roadTexture_.get(),
                            sideWalk2Texture_.get()};
    for (int i = 0; i < 4; ++i) {
        if (textures[i]) drawLayer(context, streetLayers_[i], textures[i]);
    }
}

}  // namespace boutique
