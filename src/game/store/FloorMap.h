#pragma once
// The maps of one floor and the rules of what fits where, apart from any scene: the tile ids
// (W x H), the wall ids (W + H), and three object maps: the figures on each tile, the items
// covering each tile, the wall items on each wall segment. The floor (Level) owns one and
// tells it each object's footprint; the map never asks an object anything, so it holds any
// kind of object and is tested with plain ones.
//
// Tile (x, y) is column x and row y, 0 <= x < W, 0 <= y < H; cell x + W * y. The left wall
// stands on x = 0 and the right wall on y = 0. Wall ids run from the far end of the left wall
// (id i is the wall at tile (0, H - 1 - i) for i < H, else at tile (i - H, 0)); the wall
// object map keeps the left wall by row (cell y) and the right wall after it (cell H + x).
//
// An object map cell lists an object once for each time it was laid there; taking an object
// off a cell removes every listing of it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

template <class Object>
class FloorMap {
public:
    using Cell = std::vector<std::shared_ptr<Object>>;

    // The largest map side a floor may have; anything larger is a damaged save.
    static constexpr int kMaxSide = 256;

    // --- Size and ids -------------------------------------------------------------------
    // A map of that size with no objects on it and the given ids (W x H and W + H of them).
    void reset(Size size, std::vector<std::int32_t> tileIds, std::vector<std::int32_t> wallIds);
    Size size() const { return size_; }
    int width() const { return static_cast<int>(size_.width); }
    int height() const { return static_cast<int>(size_.height); }
    const std::vector<std::int32_t>& tileIds() const { return tileIds_; }
    const std::vector<std::int32_t>& wallIds() const { return wallIds_; }
    // 0 off the map or before the map has ids; setting one off the map changes nothing.
    std::int32_t tileId(Point tile) const;
    void setTileId(Point tile, std::int32_t id);
    std::int32_t wallId(int index) const;
    void setWallId(int index, std::int32_t id);
    // The tile a wall id belongs to.
    Point wallTile(int index) const;

    // --- Bounds -------------------------------------------------------------------------
    bool isInMap(Point tile) const;
    // The path search's bounds: the map seen with its rows counted from the far side, which
    // differs from isInMap only for points between whole tiles.
    bool checkBounds(Point tile) const;
    // Whether a w x h footprint at the tile lies wholly on the map.
    bool fits(Point tile, int width, int height) const;

    // --- Object maps --------------------------------------------------------------------
    const std::vector<Cell>& characters() const { return characters_; }
    const std::vector<Cell>& items() const { return items_; }
    const std::vector<Cell>& walls() const { return walls_; }
    // Changes whenever what lies on the item map may have changed (never back to an earlier
    // value), so that answers read off it can be kept until then.
    std::uint64_t itemsVersion() const { return itemsVersion_; }
    // Null off the map.
    const Cell* itemsAt(Point tile) const;
    const Cell* charactersAt(Point tile) const;

    // A figure stands on one tile; off the map it stands nowhere.
    void addCharacter(const std::shared_ptr<Object>& character, Point tile);
    void removeCharacter(const Object* character, Point tile);
    void clearCharacters();
    // An item covers w x h tiles from the tile; one that does not fit wholly is laid nowhere.
    void addItem(const std::shared_ptr<Object>& item, Point tile, int width, int height);
    // Off every cell of the footprint that lies on the map.
    void removeItem(const Object* item, int x, int y, int width, int height);
    // A wall item hangs on the left wall (direction 1, x = 0) over h segments, or on the right
    // wall (direction 0, y = 0) over w; anywhere else, or not fitting the map, nowhere.
    void addWallItem(const std::shared_ptr<Object>& wallItem, Point tile, int width, int height,
                     int direction);
    void removeWallItem(const Object* wallItem, int x, int y, int width, int height, int direction);

    // --- Placement rules (they change nothing) ------------------------------------------
    // The footprint lies on the map and covers only cells that are empty or list the item
    // alone.
    bool canPlaceItem(const Object* item, Point tile, Size size) const;
    // The wall the direction names runs through the tile, the footprint lies on the map, and
    // each of its segments is empty or already holds the item.
    bool canHangWallItem(const Object* wallItem, Point tile, Size size, int direction) const;
    bool isTileEmpty(Point tile) const;
    // The first empty tile among the tile and its eight neighbours, x + 1 before x before
    // x - 1 and likewise y within each; (-1, -1) when none is.
    Point emptyTileNear(Point tile) const;
    // Whether a figure could not step on the tile: off the map, or under an item that
    // `blocks` says blocks the way.
    template <class Blocks>
    bool blocksWalkers(Point tile, Blocks blocks) const;
    // Off the map, or a figure or an item on it.
    bool isTaken(Point tile) const;
    int freeTileCount() const;

    // --- Growing ------------------------------------------------------------------------
    // Floors only grow, and never past kMaxSide.
    bool canGrowTo(Size size) const;
    // Grows the map, keeping every item on its tile and every wall item on its segment; the
    // figures come off (they find their tiles again). New tiles take `tileId`, new walls
    // `wallId`; the left wall's ids stay with their walls as it lengthens at the far end.
    // Returns the objects kept, once per cell that lists them, items before wall items.
    // Does nothing for a size the map cannot grow to.
    std::vector<std::shared_ptr<Object>> growTo(Size size, std::int32_t tileId,
                                                std::int32_t wallId);

private:
    int index(Point tile) const {
        return static_cast<int>(tile.x) + width() * static_cast<int>(tile.y);
    }
    static void erase(Cell& cell, const Object* object);
    static bool listsOnly(const Cell& cell, const Object* object);
    static bool lists(const Cell& cell, const Object* object);

    Size size_;
    std::vector<std::int32_t> tileIds_;
    std::vector<std::int32_t> wallIds_;
    std::vector<Cell> characters_;
    std::vector<Cell> items_;
    std::vector<Cell> walls_;
    // Drawn from one count for every map, so no two contents of any map share a version. Floors
    // live on the main thread only.
    void touchItems() { itemsVersion_ = ++itemsVersions_; }
    static inline std::uint64_t itemsVersions_ = 0;
    std::uint64_t itemsVersion_ = 0;  // an empty map's
};

// --- Definitions ------------------------------------------------------------------------------

template <class Object>
void FloorMap<Object>::reset(Size size, std::vector<std::int32_t> tileIds,
                             std::vector<std::int32_t> wallIds) {
    size_ = size;
    auto w = static_cast<std::size_t>(size.width);
    auto h = static_cast<std::size_t>(size.height);
    characters_.assign(w * h, Cell());
    items_.assign(w * h, Cell());
    touchItems();
    walls_.assign(w + h, Cell());
    tileIds_ = std::move(tileIds);
    wallIds_ = std::move(wallIds);
}

template <class Object>
std::int32_t FloorMap<Object>::tileId(Point tile) const {
    if (!isInMap(tile) || tileIds_.empty()) return 0;
    return tileIds_[index(tile)];
}

template <class Object>
void FloorMap<Object>::setTileId(Point tile, std::int32_t id) {
    if (isInMap(tile)) tileIds_[index(tile)] = id;
}

template <class Object>
std::int32_t FloorMap<Object>::wallId(int index) const {
    if (index < 0 || index >= width() + height() || wallIds_.empty()) return 0;
    return wallIds_[index];
}

template <class Object>
void FloorMap<Object>::setWallId(int index, std::int32_t id) {
    if (index >= 0 && index < width() + height()) wallIds_[index] = id;
}

template <class Object>
Point FloorMap<Object>::wallTile(int index) const {
    int H = height();
    if (index < H) return Point(0, float(H - 1 - index));
    return Point(float(index - H), 0);
}

template <class Object>
bool FloorMap<Object>::isInMap(Point tile) const {
    return tile.x >= 0 && tile.x < size_.width && tile.y >= 0 && tile.y < size_.height;
}

template <class Object>
bool FloorMap<Object>::checkBounds(Point tile) const {
    float flipped = size_.height - 1 - tile.y;
    return tile.x >= 0 && tile.x < size_.width && flipped >= 0 && flipped < size_.height;
}

template <class Object>
bool FloorMap<Object>::fits(Point tile, int width, int height) const {
    return tile.x >= 0 && tile.y >= 0 && tile.x + width <= size_.width &&
           tile.y + height <= size_.height;
}

template <class Object>
auto FloorMap<Object>::itemsAt(Point tile) const -> const Cell* {
    if (!isInMap(tile) || items_.empty()) return nullptr;
    return &items_[index(tile)];
}

template <class Object>
auto FloorMap<Object>::charactersAt(Point tile) const -> const Cell* {
    if (!isInMap(tile) || characters_.empty()) return nullptr;
    return &characters_[index(tile)];
}

template <class Object>
void FloorMap<Object>::addCharacter(const std::shared_ptr<Object>& character, Point tile) {
    if (!character || !isInMap(tile)) return;
    characters_[index(tile)].push_back(character);
}

template <class Object>
void FloorMap<Object>::removeCharacter(const Object* character, Point tile) {
    if (!isInMap(tile)) return;
    erase(characters_[index(tile)], character);
}

template <class Object>
void FloorMap<Object>::clearCharacters() {
    for (auto& cell : characters_) cell.clear();
}

template <class Object>
void FloorMap<Object>::addItem(const std::shared_ptr<Object>& item, Point tile, int w, int h) {
    if (!item) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    if (tile.x < 0 || tile.y < 0 || x + w > width() || y + h > height() || w < 1) return;
    touchItems();
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) items_[(x + i) + width() * (y + j)].push_back(item);
    }
}

template <class Object>
void FloorMap<Object>::removeItem(const Object* item, int x, int y, int w, int h) {
    touchItems();
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            Point cell(float(x + i), float(y + j));
            if (isInMap(cell)) erase(items_[index(cell)], item);
        }
    }
}

template <class Object>
void FloorMap<Object>::addWallItem(const std::shared_ptr<Object>& wallItem, Point tile, int w,
                                   int h, int direction) {
    if (!wallItem) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    if (tile.x < 0 || tile.y < 0 || x + w > width() || y + h > height()) return;
    if (direction == 1 && x == 0) {
        for (int i = 0; i < h; ++i) walls_[y + i].push_back(wallItem);
    } else if (direction == 0 && y == 0) {
        for (int i = 0; i < w; ++i) walls_[height() + x + i].push_back(wallItem);
    }
}

template <class Object>
void FloorMap<Object>::removeWallItem(const Object* wallItem, int x, int y, int w, int h,
                                      int direction) {
    int H = height();
    if (x == 0 && direction == 1 && h >= 1) {
        for (int i = 0; i < h; ++i) {
            int cell = y + i;
            if (cell >= 0 && cell < H) erase(walls_[cell], wallItem);
        }
    } else if (y == 0 && direction == 0 && w >= 1) {
        for (int i = 0; i < w; ++i) {
            if (x + i >= 0 && x + i < width()) erase(walls_[H + x + i], wallItem);
        }
    }
}

template <class Object>
bool FloorMap<Object>::canPlaceItem(const Object* item, Point tile, Size size) const {
    if (tile.x < 0 || tile.y < 0 || tile.x + size.width > size_.width ||
        tile.y + size.height > size_.height) {
        return false;
    }
    if (size.width <= 0) return true;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    for (int i = 0; i < size.width; ++i) {
        for (int j = 0; j < size.height; ++j) {
            if (!listsOnly(items_[(x + i) + width() * (y + j)], item)) return false;
        }
    }
    return true;
}

template <class Object>
bool FloorMap<Object>::canHangWallItem(const Object* wallItem, Point tile, Size size,
                                       int direction) const {
    if (tile.x < 0 || tile.y < 0 || tile.x + size.width > size_.width ||
        tile.y + size.height > size_.height) {
        return false;
    }
    auto free = [&](int cell) {
        const Cell& list = walls_[cell];
        // A cell that holds another wall object besides this one is taken all the same.
        return listsOnly(list, wallItem);
    };
    if (tile.x == 0 && direction == 1) {
        if (size.height <= 0) return true;
        for (int i = 0; i < size.height; ++i) {
            if (!free(static_cast<int>(tile.y) + i)) return false;
        }
        return true;
    }
    if (tile.y == 0 && direction == 0) {
        if (size.width <= 0) return true;
        for (int i = 0; i < size.width; ++i) {
            if (!free(static_cast<int>(tile.x + size_.height) + i)) return false;
        }
        return true;
    }
    return false;
}

template <class Object>
bool FloorMap<Object>::isTileEmpty(Point tile) const {
    return isInMap(tile) && items_[index(tile)].empty();
}

template <class Object>
Point FloorMap<Object>::emptyTileNear(Point tile) const {
    for (int dx : {1, 0, -1}) {
        for (int dy : {1, 0, -1}) {
            Point candidate(tile.x + float(dx), tile.y + float(dy));
            if (isTileEmpty(candidate)) return candidate;
        }
    }
    return Point(-1, -1);
}

template <class Object>
template <class Blocks>
bool FloorMap<Object>::blocksWalkers(Point tile, Blocks blocks) const {
    if (items_.empty() || !isInMap(tile)) return true;
    const Cell& cell = items_[index(tile)];
    return std::any_of(cell.begin(), cell.end(), [&](const auto& item) { return blocks(*item); });
}

template <class Object>
bool FloorMap<Object>::isTaken(Point tile) const {
    if (!isInMap(tile)) return true;
    int i = index(tile);
    return !characters_[i].empty() || !items_[i].empty();
}

template <class Object>
int FloorMap<Object>::freeTileCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const Cell& cell) { return cell.empty(); }));
}

template <class Object>
bool FloorMap<Object>::canGrowTo(Size size) const {
    return size.width >= size_.width && size.height >= size_.height && size.width <= kMaxSide &&
           size.height <= kMaxSide;
}

template <class Object>
std::vector<std::shared_ptr<Object>> FloorMap<Object>::growTo(Size size, std::int32_t tileId,
                                                              std::int32_t wallId) {
    std::vector<std::shared_ptr<Object>> kept;
    if (!canGrowTo(size)) return kept;
    int W = width(), H = height();
    int newW = static_cast<int>(size.width), newH = static_cast<int>(size.height);
    size_ = size;

    characters_.assign(std::size_t(newW) * newH, Cell());

    std::vector<Cell> items(std::size_t(newW) * newH);
    for (int x = 0; x < newW; ++x) {
        for (int y = 0; y < newH; ++y) {
            if (x < W && y < H) {
                Cell& cell = items[std::size_t(x) + std::size_t(newW) * y];
                cell = std::move(items_[std::size_t(x) + std::size_t(W) * y]);
                kept.insert(kept.end(), cell.begin(), cell.end());
            }
        }
    }
    items_ = std::move(items);
    touchItems();

    std::vector<std::int32_t> tiles(std::size_t(newW) * newH, tileId);
    for (int x = 0; x < std::min(W, newW); ++x) {
        for (int y = 0; y < std::min(H, newH); ++y) {
            tiles[std::size_t(x) + std::size_t(newW) * y] =
                tileIds_[std::size_t(x) + std::size_t(W) * y];
        }
    }
    tileIds_ = std::move(tiles);

    std::vector<std::int32_t> walls(std::size_t(newW + newH), wallId);
    int grown = newH - H;
    for (int j = grown; j < newH; ++j) walls[j] = wallIds_[j - grown];
    for (int j = 0; j < W; ++j) walls[newH + j] = wallIds_[H + j];
    wallIds_ = std::move(walls);

    std::vector<Cell> wallObjects(std::size_t(newW + newH));
    for (int y = 0; y < H; ++y) wallObjects[y] = std::move(walls_[y]);
    for (int j = 0; j < W; ++j) wallObjects[newH + j] = std::move(walls_[H + j]);
    walls_ = std::move(wallObjects);
    for (const auto& cell : walls_) kept.insert(kept.end(), cell.begin(), cell.end());
    return kept;
}

template <class Object>
void FloorMap<Object>::erase(Cell& cell, const Object* object) {
    std::erase_if(cell, [object](const auto& entry) { return entry.get() == object; });
}

template <class Object>
bool FloorMap<Object>::listsOnly(const Cell& cell, const Object* object) {
    return std::all_of(cell.begin(), cell.end(),
                       [object](const auto& entry) { return entry.get() == object; });
}

template <class Object>
bool FloorMap<Object>::lists(const Cell& cell, const Object* object) {
    return std::any_of(cell.begin(), cell.end(),
                       [object](const auto& entry) { return entry.get() == object; });
}

}  // namespace boutique
