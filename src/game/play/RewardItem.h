#pragma once
// A dropped collection piece: it pops in on a free tile next to a newly placed object, waits
// there for "rewardItemDuration" seconds and fades away; a tap collects it into the player's
// pieces. Pieces are not saved.

#include <memory>

#include "engine/Node.h"

namespace boutique {

class Level;
class MenuItem;

class RewardItem : public Node {
public:
    explicit RewardItem(int itemId);
    // A piece of `itemId`, visible and popping in; none when its picture is missing.
    static std::shared_ptr<RewardItem> create(int itemId);

    void update(float dt = 0);
    void appear();
    void disappear();
    void remove();
    void destroy();
    void collectItem();
    // Depth among the floor's objects, from its place on the floor.
    void setZ();
    // The floor the piece lies on, if any.
    std::shared_ptr<Level> getLevel() const;

    int getItemId() const { return itemId_; }
    double getExpirationTimeInterval() const { return expirationTimeInterval_; }
    const std::shared_ptr<MenuItem>& getMenuItem() const { return menuItem_; }

    // Drops one piece of a random open collection next to `tile` on `level` (the store view
    // calls it when an object has been placed). Answers the piece, none when no collection is
    // open, the drawn collection has fewer than three pieces, or the piece has no picture.
    static std::shared_ptr<RewardItem> dropRewardItemNearTile(Level& level, Point tile);

private:
    bool init();

    int itemId_;
    std::shared_ptr<MenuItem> menuItem_;
    int duration_ = 0;
    double expirationTimeInterval_ = 0;
    bool leaving_ = false;
};

}  // namespace boutique
