#pragma once
// A floor that only keeps what a floor archives (its number, lock, size, tiles, walls and
// placed objects) and hands it back, so stores and saves work before the store simulation
// brings the real floors. Archived under the real floor's class name, "Level".

#include <vector>

#include "game/data/StoreFloor.h"

namespace boutique {

class PlaceholderFloor : public StoreFloor {
public:
    PlaceholderFloor() = default;
    explicit PlaceholderFloor(int number) : floor_(number) {}

    int floor() const override { return floor_; }
    bool isUnlocked() const override { return unlocked_; }
    void unlock() override { unlocked_ = true; }
    void setBackgroundType(int type) override { backgroundType_ = type; }
    int backgroundType() const { return backgroundType_; }
    bool isReachable() const override { return reachable_; }
    void setIsReachable(bool reachable) override { reachable_ = reachable; }
    bool checkForBlockedDoors() const override { return hasUsableDoor_; }
    bool hasElevators() const override { return hasElevator_; }
    bool hasDownStairs() const override { return hasDownStairs_; }
    Earnings calculateEarnings() override { return {}; }
    int possibleEarnings() const override { return 0; }
    int numSavedObjects() const override { return numSavedObjects_; }
    int mapWidth() const override { return width_; }
    int mapHeight() const override { return height_; }
    std::vector<PlacedObject> placedObjects() const override { return objects_; }
    std::vector<int> tileData() const override { return tiles_; }
    std::vector<int> wallData() const override { return walls_; }

    // Setting up a floor's content (tests, and the stand-in's own new floors).
    void setMap(int width, int height, std::vector<int> tiles, std::vector<int> walls);
    void setObjects(std::vector<PlacedObject> objects) { objects_ = std::move(objects); }
    void setHasUsableDoor(bool value) { hasUsableDoor_ = value; }
    void setHasElevator(bool value) { hasElevator_ = value; }
    void setHasDownStairs(bool value) { hasDownStairs_ = value; }

    std::string className() const override { return "Level"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    // The largest floor a save may describe; anything bigger is a damaged or hostile save.
    static constexpr int kMaxMapSide = 256;
    static constexpr std::size_t kMaxObjects = 100000;

private:
    int floor_ = 0;
    bool unlocked_ = false;
    int backgroundType_ = 0;
    bool reachable_ = true;
    bool hasUsableDoor_ = true;
    bool hasElevator_ = false;
    bool hasDownStairs_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<int> tiles_;
    std::vector<int> walls_;
    std::vector<PlacedObject> objects_;
    mutable int numSavedObjects_ = 0;
};

class PlaceholderFloorFactory : public StoreFloorFactory {
public:
    std::shared_ptr<StoreFloor> makeFloor(int number, const ItemKeys& keys) override;
    std::shared_ptr<StoreFloor> makeTutorialFloor() override;
    void addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) override;
};

}  // namespace boutique
