#pragma once
// A walkable grid drawn as text for path-finding tests and benchmarks: one string per row
// (y), one character per column (x); '#' is blocked, anything else free.

#include <random>
#include <string>
#include <vector>

#include "game/store/AStarDelegate.h"

namespace boutique::test {

class GridMap : public AStarDelegate {
public:
    explicit GridMap(std::vector<std::string> rows) : rows_(std::move(rows)) {}

    // A w x h grid whose tiles are blocked with the given chance.
    static GridMap random(int w, int h, double blocked, std::mt19937& rng) {
        std::bernoulli_distribution wall(blocked);
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (auto& row : rows) {
            for (char& c : row) c = wall(rng) ? '#' : '.';
        }
        return GridMap(std::move(rows));
    }

    int width() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    void setFree(int x, int y) { rows_[y][x] = '.'; }

    bool checkBounds(Point tile) const override {
        return tile.x >= 0 && tile.y >= 0 && tile.x < width() && tile.y < height();
    }
    bool isWall(Point tile) const override {
        return !checkBounds(tile) ||
               rows_[static_cast<int>(tile.y)][static_cast<int>(tile.x)] == '#';
    }

private:
    std::vector<std::string> rows_;
};

}  // namespace boutique::test
