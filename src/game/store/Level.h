#pragma once
// One floor of a store: an isometric grid of tiles bordered by two walls, with everything
// placed on it held as its children. Its floor map (FloorMap, free of the scene) keeps the
// tile and wall ids and three object maps beside the children (the characters on each tile,
// the items covering each tile, the wall items on each wall segment) with the rules of what
// fits where; the floor answers every question about what stands where; it draws its street,
// tiles, walls and edit overlays itself, before the engine draws the objects standing on it.
//
// Tile (x, y) is column x and row y, 0 <= x < W, 0 <= y < H. Tile space is the node's own
// space: grid point (0, 0) is the top corner of the floor diamond, (W, 0) its right corner,
// (0, H) its left corner, all raised by the floor offset F (floor number x 230 x the reducing
// scale factor). The left wall stands on x = 0, the right wall on y = 0; wall index i is the
// left wall at tile (0, H - 1 - i) for i < H, else the right wall at tile (i - H, 0).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/render/Renderer.h"
#include "foundation/Archivable.h"
#include "foundation/Value.h"
#include "game/data/StoreFloor.h"
#include "game/store/AirFreshenerBoost.h"
#include "game/store/FloorArrow.h"
#include "game/store/FloorContents.h"
#include "game/store/FloorGeometry.h"
#include "game/store/FloorMap.h"
#include "game/store/FloorPlacement.h"
#include "game/store/LevelObject.h"
#include "game/store/MachineCloud.h"
#include "game/store/ObjectKind.h"

namespace boutique {

class Container;
class Item;
class LevelObject;
class Machine;
class Merchandise;
class Texture;
class WallItem;

class Level : public Node, public StoreFloor {
public:
    using ObjectList = FloorMap<LevelObject>::Cell;
    using ItemList = std::vector<std::shared_ptr<Item>>;

    // Node tags of the objects the floor finds by tag.
    static constexpr int kTagCashier = 110;
    static constexpr int kTagSeller = 111;
    static constexpr int kTagDoor = 112;
    static constexpr int kTagChangingRoom = 113;
    static constexpr int kTagMirror = 114;

    static constexpr int kDefaultTileId = 40001;
    static constexpr int kDefaultWallId = 45060;
    static constexpr int kFallbackWallId = 45020;
    static constexpr int kNewMapWidth = 7;
    static constexpr int kNewMapHeight = 9;
    // The largest map side a save may describe; anything larger is a damaged save.
    static constexpr int kMaxMapSide = FloorMap<LevelObject>::kMaxSide;
    // The size a floor whose saved size is damaged takes: the largest of a new floor's and
    // the catalogue's expansions' sizes whose tiles and walls the saved data holds.
    static Size sizeSavedFor(std::size_t tileBytes, std::size_t wallBytes);

    // A blank floor; the archive fills it with initWithCoder.
    Level();
    ~Level() override;

    // A new locked floor of that number (7 x 9, default tiles and walls); the ground floor
    // comes furnished with a cashier desk, a window and a door, which take their keys from
    // `keys` (the running game's unless given).
    static std::shared_ptr<Level> create();
    static std::shared_ptr<Level> createWithFloor(int floor);
    static std::shared_ptr<Level> createWithFloor(int floor, const ItemKeys& keys);
    // The first store's ground floor, with the tutorial's table, mirror, changing room and
    // machines.
    static std::shared_ptr<Level> createTutorialLevel();

    void init();

    // --- Archive ------------------------------------------------------------------------
    std::string className() const override { return "Level"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    // --- Fields -------------------------------------------------------------------------
    int floor() const override { return floor_; }
    bool isUnlocked() const override { return isUnlocked_; }
    void unlock() override { isUnlocked_ = true; }
    bool isReachable() const override { return isReachable_; }
    void setIsReachable(bool reachable) override { isReachable_ = reachable; }
    // Whose floor this is: a neighbour's, shown on a visit, or the player's own. A neighbour's
    // save makes its floors marked before they read their objects; whatever happens on the
    // floor asks the floor.
    bool belongsToNeighbor() const { return belongsToNeighbor_; }
    void setBelongsToNeighbor(bool neighbor) { belongsToNeighbor_ = neighbor; }
    AirFreshenerBoost& airFreshener() { return airFreshener_; }
    const AirFreshenerBoost& airFreshener() const { return airFreshener_; }
    int numSavedObjects() const override { return numSavedObjects_; }
    bool editing() const { return editing_; }
    void setShowAddingTile(bool show) { showAddingTile_ = show; }
    void setShowAddingWall(bool show) { showAddingWall_ = show; }
    Size mapSize() const { return placement_.map_.size(); }
    Size tileSize() const { return tileSize_; }
    // The scale of a picture the floor shows on its own file (a guide arrow, an expand
    // button): such a picture has the same points on every phone, while the floor counts
    // half the points to a tile on a retina phone (64 against 128), so there it is drawn at
    // half its scale to stand as large beside the floor's objects as on the plain phone.
    static float loosePictureScale();
    int backgroundType() const { return backgroundType_; }
    float facadeFactor() const { return facadeFactor_; }
    double lastEarningsTime() const { return lastEarningsTime_; }
    void setLastEarningsTime(double time) { lastEarningsTime_ = time; }
    const std::vector<std::int32_t>& tileIds() const { return placement_.map_.tileIds(); }
    const std::vector<std::int32_t>& wallIds() const { return placement_.map_.wallIds(); }
    // The two expand buttons; the store view tests touches against them and activates them.
    const std::shared_ptr<SpriteMenuItem>& expandWidth() const { return expandWidth_; }
    const std::shared_ptr<SpriteMenuItem>& expandHeight() const { return expandHeight_; }

    // Nothing when the type is the current one; otherwise a new street and new walls.
    void setBackgroundType(int type) override;

    // --- Coordinates --------------------------------------------------------------------
    // Where things are on the floor as it is now: its size, tile size and offset.
    FloorGeometry geometry() const;
    Point wallIdToTile(int index) const;
    float getFloorOffset() const {
        return floor_ == 0 ? 0.0f : offsetOfFloor();  // asked for every object every frame
    }

    // --- What stands on the floor -------------------------------------------------------
    const FloorContents& contents() const { return contents_; }

    // --- Per frame and removal ----------------------------------------------------------
    void update(float dt) override;
    // The floor notes which of its children are level objects as they come and go, so the
    // per-frame walk and the queries need no type test of each child.
    using Node::addChild;
    using Node::removeChild;
    void addChild(std::shared_ptr<Node> child, int z, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    // Node's, noting that the walk order changes when the child is a level object.
    void reorderChild(Node* child, int z) override;
    void fastReorderChild(Node* child, int z);
    // fastReorderChild for an object that moved: the same moves, but the object is looked for
    // among the children of its old z order, not through all of them. Inline (below), as every
    // walking figure asks it every frame.
    void reorderObject(LevelObject& object, int z);
    // Changes whenever something that moves every object's depth at once changes: the floor
    // number, the tile size, the screen's scale. Never 0.
    std::uint32_t depthEpoch() const { return depthEpoch_; }
    void pleaseRemove(const std::shared_ptr<LevelObject>& object);
    void flushRemoveQueue();
    void addItemToTileWithDirection(const std::shared_ptr<Item>& item, Point tile, int direction);
    void addRewardItemToTile(const std::shared_ptr<Node>& node, Point tile);

    // --- Guide arrow --------------------------------------------------------------------
    FloorArrow& arrow() { return arrow_; }
    const FloorArrow& arrow() const { return arrow_; }

    // --- Maps and placement ---------------------------------------------------------------
    FloorPlacement& placement() { return placement_; }
    const FloorPlacement& placement() const { return placement_; }

    bool checkForBlockedDoors() const override;

    // Edit mode: customers leave and spawning stops while it lasts.
    void setEditing(bool editing);

    // --- Drawing ------------------------------------------------------------------------
    void reloadWallAndTileTextures();
    void setTileIdForTile(std::int32_t id, Point tile);
    std::int32_t getTileIdforTile(Point tile) const;
    void setWallIdForWall(std::int32_t id, int index);
    std::int32_t getWallIdAtIndex(int index) const;
    void showTileAtTile(std::int32_t id, Point tile);
    void showWallAtIndex(std::int32_t id, int index);
    // In the node space of the item being drawn.
    static void drawSelectionRhombus(DrawContext& context,
                                     const std::array<std::array<float, 3>, 4>& vertices);
    void visit(DrawContext& context) override;
    void draw(DrawContext& context) override;
    // The clouds laid out for what the steps since the last look moved.
    void layOutForTheFrame() override;
    // The clouds laid out for the floor as it stands now, if anything they hang on changed.
    // What the floor's clouds are laid out for now: the screen, the HUD and the zooms.
    static MachineCloud::Room cloudRoomNow();
    void layOutCloudsNow() { layOutMachineClouds(); }

    // --- Expansion ----------------------------------------------------------------------
    void clickExpand();
    void resizeAllLevelsTo(Size size);
    void resizeThisLevelTo(Size size);

    // --- The store's view of the floor --------------------------------------------------
    bool hasElevators() const override { return !contents_.elevatorsOnLevel().empty(); }
    bool hasDownStairs() const override { return !contents_.getDownStairsOnLevel().empty(); }
    // Coins earned since the floor was last settled (FloorEarnings); settling takes the
    // stock sold off the batches. A clock turned back earns 0.
    Earnings calculateEarnings() override;
    int possibleEarnings() const override;
    void refreshLastEarningsTime();
    double timeToSellAllMerch() const;
    int mapWidth() const override { return placement_.map_.width(); }
    int mapHeight() const override { return placement_.map_.height(); }
    std::vector<PlacedObject> placedObjects() const override;
    std::vector<int> tileData() const override;
    std::vector<int> wallData() const override;
    // A save keeps only the lower part of a staircase and the main part of an elevator: once
    // every floor of the store is read, this floor's staircases put their upper parts on the
    // floor above and its elevators their parts on every other floor.
    void connectFloors(const std::vector<std::shared_ptr<StoreFloor>>& floors,
                       const ItemKeys& keys) override;
    std::int64_t savedNumber() const override { return savedNumber_; }
    void renumber(int number) override;
    void growTo(int width, int height) override;
    std::vector<ItemSetAside> takeItemsSetAside() override { return std::move(itemsSetAside_); }
    std::vector<UnknownIdLeftOut> takeUnknownIdsLeftOut() override {
        return std::move(unknownIdsLeftOut_);
    }
    std::vector<MachineEndBroughtIn> bringMachineEndsWithin(double written) override;
    std::optional<KeyedUnarchiver::Note> takeEarningsTimeReplaced() override {
        return std::exchange(earningsTimeReplaced_, std::nullopt);
    }

private:
    // Asked by the floor itself, and by tests through LevelTestPeer.
    friend class LevelTestPeer;
    // A floor of a saved size with its items, tile ids and wall ids (W x H and W + H 32-bit
    // integers). Null, with the reason logged, when the data does not fit the size.
    static std::shared_ptr<Level> createWithSizeItemsTilesWallsFloor(Size mapSize,
                                                                     const ItemList& items,
                                                                     const Data& tiles,
                                                                     const Data& walls, int floor);
    void initWithFloor(int floor, const ItemKeys& keys);
    void initTutorialLevel();
    // False (nothing set up) when the data does not fit the size.
    bool initWithSizeItemsTilesWallsFloor(Size mapSize, const ItemList& items, const Data& tiles,
                                          const Data& walls, int floor);
    // Whether the item, turned to the direction, lies wholly on this floor at the tile (a wall
    // item on its wall); and the free place nearest the tile that takes it, turned either way
    // its kind turns, with the direction it takes there.
    bool liesOnFloor(Item& item, Point tile, int direction) const;
    // Whether the tiles (a wall item's stretch of wall) the item would cover there hold nothing
    // else; and whether it is a staircase or elevator, which reaches the floors around.
    bool isFreeFor(Item& item, Point tile, int direction) const;
    static bool joinsFloors(const Item& item);
    // Takes out of the decoded items those holding an id the catalogue does not know (a
    // container keeps its place, empty), each one kept for the line; false, with the save
    // refused, on a neighbour's floor.
    bool leaveOutUnknownIds(KeyedUnarchiver& coder, ItemList& items);
    std::optional<std::pair<Point, int>> freePlaceNear(Item& item, Point tile, int direction) const;
    // The tile ids and wall ids as little-endian 32-bit integers; null data without a map.
    Data getTileData() const;
    Data getWallData() const;
    void setFloor(int floor) {
        floor_ = floor;
        depthInputsChanged();
    }
    void setIsUnlocked(bool unlocked) { isUnlocked_ = unlocked; }
    bool showAddingTile() const { return showAddingTile_; }
    bool showAddingWall() const { return showAddingWall_; }
    const std::vector<ObjectList>& charactersObjectMap() const {
        return placement_.map_.characters();
    }
    const std::vector<ObjectList>& itemsObjectMap() const { return placement_.map_.items(); }
    const std::vector<ObjectList>& wallObjectMap() const { return placement_.map_.walls(); }
    const std::shared_ptr<Node>& backgroundSprites() const { return backgroundSprites_; }
    // Whether the floor's note of its objects in child order and of which are awake agrees
    // with its children (when it holds one), and every object asleep has nothing to do.
    // For tests: it costs a pass over every child.
    bool walkNotesHold() const;
    // Meshes as the floor keeps them: six tile-space vertices per quad, no floor offset.
    const std::vector<Point>& mapVertArray() const { return mapVertArray_; }
    const std::vector<Point>& mapTexCoordArray() const { return mapTexCoordArray_; }
    const std::vector<Point>& wallVertArray() const { return wallVertArray_; }
    const std::vector<Color4B>& wallColorArray() const { return wallColorArray_; }
    const std::vector<Point>& wallTexCoordArray() const { return wallTexCoordArray_; }
    const std::array<Point, 6>& addVertArray() const { return addVertArray_; }
    const std::array<Point, 6>& addTexCoordArray() const { return addTexCoordArray_; }
    const std::vector<Point>& backVertArray() const { return backVertArray_; }
    const std::vector<Point>& backTexCoordArray() const { return backTexCoordArray_; }
    // The grid's line segments (two tile-space points each) as drawn in edit mode.
    std::vector<std::array<Point, 2>> gridSegments() const;
    const std::shared_ptr<Texture>& mapTexture() const { return mapTexture_; }
    const std::shared_ptr<Texture>& wallTexture() const { return wallTexture_; }
    const std::shared_ptr<Texture>& facadeTexture() const { return facadeTexture_; }
    // The default wallpaper of new walls: 45060 when the catalogue has it, else 45020.
    static std::int32_t defaultWallId();

    // The child as a level object, or null when it is some other node: the floor marks the
    // level objects among its children (Node's parent mark) as they come and go.
    LevelObject* objectOf(const Node* child) const;
    std::shared_ptr<LevelObject> objectOf(const std::shared_ptr<Node>& child) const;
    // The machines' clouds, in the order they are drawn, laid out by MachineCloud::layOut for
    // each frame looked at after a step (layOutForTheFrame): again only when a cloud came,
    // went, showed or hid, or moved on the screen (the view scrolled or zoomed, a machine
    // moved), or the HUD's fixed pieces changed.
    void layOutMachineClouds();
    // What the clouds were last laid out for, machine by machine in drawing order.
    struct CloudLook {
        std::uint64_t cloud = 0;  // the cloud's serial: a new cloud may take a gone one's address
        AffineTransform at;
        float scale = 0;
        bool shows = false;
        bool operator==(const CloudLook&) const = default;
    };
    static CloudLook cloudLookOf(const Machine& machine);
    bool cloudLooksHold() const;
    void forgetObject(Node* child);
    // During the frame's walk: keeps an object that was walked and has now left the floor alive
    // until the walk ends.
    void holdBackLeaving(std::shared_ptr<Node> child);
    // reorderObject once the object has to move among its neighbours (or was not in its slot).
    void moveObjectInOrder(LevelObject& object, int z);
    void depthInputsChanged() {
        if (++depthEpoch_ == 0) depthEpoch_ = 1;
        wakeAllObjects();
    }
    // The walk order (Level.cpp): the level objects among the children in child order, each
    // knowing its slot, with a bit per slot for the awake ones. Kept while the children keep
    // their order; anything else that moves a level object among them makes it unknown, and
    // the next frame finds it again. The awake flags on the objects are the truth; the bits
    // follow them.
    friend class LevelObject;
    friend class FloorContents;
    void objectWoke(LevelObject& object);
    void objectSlept(LevelObject& object);
    void wakeAllObjects();
    void walkOrderChanged() { walkOrderKnown_ = false; }
    void findWalkOrder();
    bool holdsWalkSlot(const LevelObject& object) const {
        return walkOrderKnown_ && object.walkSlot_ < walkOrder_.size() &&
               walkOrder_[object.walkSlot_] == &object;
    }
    void setAwakeBit(std::size_t slot, bool awake) {
        std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if (awake) {
            awakeSlots_[slot / 64] |= bit;
        } else {
            awakeSlots_[slot / 64] &= ~bit;
        }
    }
    // The object moving among the children swapped places with the neighbour, which is now
    // at `at`: a level object notes its new place and takes the object's old walk slot.
    void passedBy(LevelObject& object, Node* neighbour, std::size_t at);
    // During the walk: the object will still be visited when the walk has not passed it.
    void visitLaterInWalk(const LevelObject& object);
    float offsetOfFloor() const;

    void setUpFloor(int floor, Size mapSize, std::vector<std::int32_t> tileIds,
                    std::vector<std::int32_t> wallIds);
    void furnishGroundFloor(const ItemKeys& keys);

    // Meshes and textures (Level.Drawing.cpp), the street (Level.Street.cpp), the expand
    // buttons and the grown maps (Level.Expansion.cpp).
    void loadTileTextures();
    void loadWallTextures();
    void generateTiledMap();
    void generateWalls();
    void loadBackground();
    void drawBackgorund(DrawContext& context);
    void loadExpandButtons();
    void resizeMapArraysToSize(Size size);
    void writeTileTexCoords(std::size_t quad, std::int32_t id, bool inset);
    void writeWallTexCoords(std::size_t quad, std::int32_t id);
    void drawTiledMap(DrawContext& context);
    void drawGrid(DrawContext& context);
    void drawWalls(DrawContext& context);
    void drawAddingTileWall(DrawContext& context);
    static void drawLines(DrawContext& context, const std::vector<std::array<Point, 2>>& segments,
                          float width, Color4B color);
    // Leaves edit mode on the floor's objects; spawning starts again only when asked.
    void leaveEditing(bool restartSpawning);

    void releaseStreetTextures();
    void addBGRectToVertexArrayOriginSize(std::size_t quad, Point origin, Size size);
    void addBGRectTexCoordToArrayScaleXScaleY(std::size_t quad, float sx, float sy);
    void addBGRectFlipTexCoordToArrayScaleXScaleY(std::size_t quad, float sx, float sy);

    bool editing_ = false;
    int floor_ = 0;
    std::int64_t savedNumber_ = 0;
    FloorPlacement placement_;  // the tile, wall and object maps and what fits where
    Size tileSize_;
    ObjectList objectsToRemove_;
    // The frame's walk: the level objects among the children as it starts (kept for its room),
    // and those of them that left the floor during it, held until it ends.
    std::vector<LevelObject*> frameObjects_;
    std::vector<std::shared_ptr<Node>> heldBack_;
    bool walking_ = false;
    bool walkOrderKnown_ = false;
    std::vector<LevelObject*> walkOrder_;
    std::vector<std::uint64_t> awakeSlots_;
    // The frame's awake bits by index in frameObjects_, and the index being visited.
    std::vector<std::uint64_t> frameAwake_;
    std::size_t walkCursor_ = 0;
    std::uint32_t depthEpoch_ = 1;
    float depthFloorOffset_ = 0;  // the floor offset the epoch stands for
    // The floor's machines in drawing order as the clouds were last laid out (known until a
    // machine comes or goes), what they looked like then, the room the HUD left and the tiers
    // the floor gave the clouds.
    std::vector<Machine*> cloudMachines_;
    bool cloudMachinesKnown_ = false;
    std::vector<CloudLook> cloudLooks_;
    MachineCloud::Room cloudRoom_;
    MachineCloud::Layout cloudLayout_;  // the clouds' places found for the floor
    bool cloudsDue_ = false;            // a step since the clouds were last looked at
    float cloudZoom_ = -1;              // the view's zoom the objects' clouds were last sized for
    std::shared_ptr<Texture> mapTexture_;
    std::vector<Point> mapVertArray_;
    std::vector<Point> mapTexCoordArray_;
    std::shared_ptr<Texture> wallTexture_;
    std::vector<Point> wallVertArray_;
    std::vector<Color4B> wallColorArray_;
    std::vector<Point> wallTexCoordArray_;
    std::shared_ptr<Texture> facadeTexture_;
    bool showAddingTile_ = false;
    bool showAddingWall_ = false;
    std::array<Point, 6> addVertArray_{};
    std::array<Point, 6> addTexCoordArray_{};
    std::shared_ptr<Texture> grassTexture_;
    std::shared_ptr<Texture> sideWalkTexture_;
    std::shared_ptr<Texture> sideWalk2Texture_;
    std::shared_ptr<Texture> roadTexture_;
    std::vector<Point> backVertArray_;
    std::vector<Point> backTexCoordArray_;
    std::array<int, 4> backVertexCounts_{};
    std::shared_ptr<Node> backgroundSprites_;
    std::shared_ptr<SpriteMenuItem> expandWidth_;
    std::shared_ptr<SpriteMenuItem> expandHeight_;
    int backgroundType_ = 0;
    bool isUnlocked_ = false;
    bool isReachable_ = false;
    bool belongsToNeighbor_ = false;
    float facadeFactor_ = 1.0f;
    double lastEarningsTime_ = 0;
    std::optional<KeyedUnarchiver::Note> earningsTimeReplaced_;  // as the last load found it
    FloorArrow arrow_{*this};
    AirFreshenerBoost airFreshener_;
    mutable int numSavedObjects_ = 0;
    std::vector<ItemSetAside> itemsSetAside_;
    std::vector<UnknownIdLeftOut> unknownIdsLeftOut_;
    FloorContents contents_{*this};

    // What the renderer draws of a mesh: triangles in the floor's space, rebuilt only when
    // the mesh changes. Repeating textures are cut into one cell per repeat, so that each
    // cell's coordinates stay inside the picture and no tiled copy of it is needed.
    struct MeshLayer {
        std::vector<Vertex> local;
        bool dirty = true;
        void invalidate() { dirty = true; }
    };
    MeshLayer streetLayers_[4];
    MeshLayer tileLayer_;
    MeshLayer wallLayer_;
    MeshLayer facadeLayer_;
    MeshLayer rimLayer_;
    MeshLayer previewLayer_;
    void drawLayer(DrawContext& context, MeshLayer& layer, Texture* texture);
    void rebuildLayers();
    static std::shared_ptr<Texture> floorTexture(const std::string& name);
};

// --- Depth arithmetic, inline ------------------------------------------------------------
// Every walking figure comes through here every frame; the floor and its objects share these
// so that a figure's depth costs no calls. Same operations in the same order as ever.

inline void Level::reorderObject(LevelObject& object, int z) {
    // Most moves leave an object between the same neighbours, in the slot it was put in last:
    // then only its order value changes, as it would after the moves below found no swap.
    const std::size_t i = object.orderHint_;
    const std::size_t count = children_.size();
    if (i < count && children_[i].get() == &object &&
        (i == 0 || !(z < children_[i - 1]->getZOrder())) &&
        (i + 1 == count || !(children_[i + 1]->getZOrder() < z))) {
        static_cast<Node&>(object).setZOrderValue(z);
        return;
    }
    moveObjectInOrder(object, z);
}

inline float LevelObject::baseDepth(const Level& level, float y) {
    return (level.getFloorOffset() - y) / level.tileSize().height;
}

inline int LevelObject::zOrderForDepth(const Level& level, float depth) {
    Size map = level.mapSize();
    return static_cast<int>((depth + (map.width + map.height) / 2 + 4) * 1000);
}

inline void LevelObject::noteDepth(const Level& level, float depth) {
    // A vertex z that does not keep the depth (or a depth that is no number) leaves the depth to
    // be computed again.
    if (getVertexZ() != depth) return;
    depthEpoch_ = level.depthEpoch();
    depthYBits_ = std::bit_cast<std::uint32_t>(getPosition().y);
    depthZBits_ = std::bit_cast<std::uint32_t>(getVertexZ());
}

inline void LevelObject::placeAtDepth(Level& level) {
    float depth = baseDepth(level, getPosition().y);
    if (depth != getVertexZ()) {
        setVertexZ(depth);
        level.reorderObject(*this, zOrderForDepth(level, depth));
    }
    noteDepth(level, depth);
}

}  // namespace boutique
