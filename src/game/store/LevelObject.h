#pragma once
// Everything that stands on a store floor: items, walking figures, shop assistants, stairs.
// Adds to the node the tile the object stands on, its catalogue id, its depth in the
// isometric picture, a hit test that ignores the transparent pixels of its picture, tinting,
// and the hooks the floor and the store view call as objects are added, edited and removed.
//
// The floor owns its objects as children; an object knows its floor as its parent, and the
// floor marks itself on the objects it adds so that finding it takes no type test.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/store/ObjectKind.h"

namespace boutique {

class Level;

class LevelObject : public Node {
public:
    LevelObject();
    ~LevelObject() override;

    // Whether the object is of the kind or of a kind derived from it.
    virtual bool isKindOf(ObjectKind kind) const { return kind == ObjectKind::LevelObject; }

    // The object's main picture, made by the kinds; null until then.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }

    std::int32_t tile_position_X() const { return tileX_; }
    std::int32_t tile_position_Y() const { return tileY_; }
    // Store the value alone, telling the floor nothing.
    void setTile_position_X(std::int32_t x) {
        tileX_ = x;
        depthInputsChanged();
    }
    void setTile_position_Y(std::int32_t y) {
        tileY_ = y;
        depthInputsChanged();
    }
    std::int32_t objectId() const { return objectId_; }
    void setObjectId(std::int32_t id) { objectId_ = id; }

    Point tilePosition() const { return Point(float(tileX_), float(tileY_)); }
    // A tile coordinate carried as a float, as a whole tile number: cut toward zero and held
    // within what the stored number can name. A float cannot hold 2147483647: the nearest it
    // holds lies past the int's range, where a plain cast wraps to its far end. NaN is no tile
    // (-1).
    static std::int32_t wholeTile(float coordinate);
    // Moves the object on the floor's object map first, then keeps the tile. The coordinates
    // are truncated; an unchanged tile changes nothing.
    virtual void setTilePosition(Point tile);

    // Called every frame by the floor, which then calls setZ. This empty one notes that the
    // kind has nothing to do each frame, and the floor stops calling it: a kind that overrides
    // it must not call it. A kind whose frames come and go says so with setTakesFrames.
    // The floor's walk passes over an object asleep (see isAwake): one whose last visit found
    // nothing to do, and nothing changed since that could give it something.
    void update(float dt) override;
    bool takesFrames() const { return takesFrames_; }
    // Off the maps now, off the floor at the end of the floor's frame.
    virtual void destroy();
    // Off the maps and off the floor at once, kept alive to be added again.
    virtual void removeFromLevel();
    // Brings the depth (vertex z) and the child order in line with where the object stands.
    virtual void setZ();
    // Whether setZ may change something: false only when setZ last computed the depth on this
    // floor (`floorEpoch` its depthEpoch()) and none of its inputs changed since. Its inputs
    // are the floor (its number, tile size and scale: the floor's epoch), the position's y, the
    // vertex z (compared here) and what a kind's setZ also reads (an item's tile, footprint and
    // editing: those setters call depthInputsChanged).
    // Position and vertex z are compared bit for bit: equal bits are equal values (no NaN is
    // kept), and any other difference only asks for the computation again.
    bool depthMayBeStale(std::uint32_t floorEpoch) const {
        return depthEpoch_ != floorEpoch ||
               std::bit_cast<std::uint32_t>(getPosition().y) != depthYBits_ ||
               std::bit_cast<std::uint32_t>(getVertexZ()) != depthZBits_;
    }
    // Kept plain, so that setZ stores the depth without a virtual call. Like a new position,
    // a new vertex z wakes the object: its depth may be out of date.
    void setVertexZ(float z) final {
        Node::setVertexZ(z);
        if (!awake_) wake();
    }
    using Node::setPosition;
    void setPosition(Point position) override {
        if (awake_) return Node::setPosition(position);  // a plain jump
        wakeAt(position);
    }
    // Whether the floor's walk visits the object: false only while the object is asleep.
    // Asleep, it takes no frames and its depth is current (depthMayBeStale is false); whatever
    // could change either wakes it: setTakesFrames(true), depthInputsChanged, a new position or
    // vertex z, and the floor's own depth inputs (which wake every object on it).
    bool isAwake() const { return awake_; }
    // Behind everything on the floor (figures that are no longer alive).
    void setLowestZ();
    // The floor this object stands on: its parent when that is a floor.
    Level* getLevel() const {
        Node* parent = getParent();
        if (!parent) return nullptr;
        if (parent == levelNode_) return level_;
        return levelOfParent(parent);
    }
    // Whether the floor the object stands on is a neighbour's; no floor is the player's own.
    bool standsOnNeighborFloor() const;
    // The view that holds the floor: the store view, or the neighbour's store view.
    Node* getGameLayer() const;

    // Let go of and take back the sprite profile while off the stage.
    virtual void freeResources() {}
    virtual void acquireResources() {}
    void onEnter() override;
    void onExit() override;

    virtual void calculateAndSetPosition();
    // The picture's rectangle with the object at `p`.
    Rect getExtent(Point p) const { return extentOfSprite(sprite_.get(), p); }
    // Corners of that rectangle: (x, y), (x, y + h), (x + w, y + h), (x + w, y).
    virtual void getCornersDest(Point p, Point dest[4]) const;
    // Strictly inside the picture's rectangle and on a pixel that is not fully transparent;
    // the point is in the floor's space.
    virtual bool pointInside(Point floorPoint);
    // What floats over the object (a machine's or a pet's cloud) keeps one size on screen at
    // the view's zoom: the floor calls this from its frame's step when the zoom changed.
    virtual void followZoom(float) {}
    // Whether the sprite's pixel under the point (in the sprite's node space) has all four
    // bytes 0. Reads the pixel the picture draws there.
    static bool isTransparentWithSpritePointInNodeSpace(const Sprite& sprite, Point point);

    // Low 24 bits the colour (red lowest), top byte the opacity.
    virtual void setTint(std::uint32_t tint);

    virtual void editingModeEnter() {}
    virtual void editingModeExit() {}
    virtual bool canPositionToLevelOnTile(Level& level, Point tile);
    void reportInitProblem() {}

protected:
    // Called by the floor each time it takes the object as a child, once getLevel() answers
    // with it. Decoded objects come here only after their floor has read whose it is.
    virtual void placedOnLevel(Level& level) { (void)level; }

    void assignSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    // A picture's rectangle with its object at `p`; without a picture, an empty one at `p`.
    static Rect extentOfSprite(const Sprite* sprite, Point p);
    // Strictly inside the rectangle getCornersDest gives at the object's position.
    bool isInsideCorners(Point floorPoint) const;
    // The floor's depth of a node position: (floor offset - y) / tile height.
    static float baseDepth(const Level& level, float y);
    // The child order of a depth among the floor's children.
    static int zOrderForDepth(const Level& level, float depth);
    // setZ calls this once the vertex z is the depth `depth` it computed on `level`.
    void noteDepth(const Level& level, float depth);
    // LevelObject's setZ on the floor it stands on: the depth of the position, the vertex z and
    // the child order brought in line with it, and the depth noted. Kinds that keep this depth
    // call it in place of setZ to save the calls (inline in Level.h, like the three above).
    void placeAtDepth(Level& level);
    // Whether the floor calls update each frame; an update that has nothing to do then may be
    // left out, never one that does something.
    void setTakesFrames(bool takes) {
        takesFrames_ = takes;
        if (takes && !awake_) wake();
    }
    // An input of setZ other than the floor, the position and the vertex z changed.
    void depthInputsChanged() {
        depthEpoch_ = 0;
        if (!awake_) wake();
    }

private:
    friend class Level;

    static Level* levelOfParent(Node* parent);
    // Marks the object awake and tells its floor, which may still visit it in this frame.
    void wake();
    // wake, then Node's setPosition.
    void wakeAt(Point position);
    void setLevelLink(Level* level, const Node* levelNode) {
        level_ = level;
        levelNode_ = levelNode;
    }

    std::shared_ptr<Sprite> sprite_;
    // Set and cleared by the floor (the same floor as a node, to compare with the parent where
    // Level is not known); trusted only while the parent.
    Level* level_ = nullptr;
    const Node* levelNode_ = nullptr;
    std::int32_t tileX_ = 0;
    std::int32_t tileY_ = 0;
    std::int32_t objectId_ = 0;
    // Where the floor last put this object among its children: checked before it is used.
    std::size_t orderHint_ = 0;
    // What setZ last computed the depth from (see depthMayBeStale); epoch 0 is none.
    std::uint32_t depthEpoch_ = 0;
    std::uint32_t depthYBits_ = 0;
    std::uint32_t depthZBits_ = 0;
    // The object's place in the floor's walk order (checked before it is used), and whether the
    // walk visits it.
    std::uint32_t walkSlot_ = 0;
    bool takesFrames_ = true;
    bool awake_ = true;
};

}  // namespace boutique
