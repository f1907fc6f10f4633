#pragma once
// A store expansion: the floor size it gives and what it asks of the player.

#include "game/data/ProfileObject.h"

namespace boutique {

struct FloorSize {
    float width = 0;
    float height = 0;
    bool operator==(const FloorSize&) const = default;
};

class ExpandObject : public ProfileObject {
public:
    explicit ExpandObject(const Value& dict);

    int minLevel() const { return minLevel_; }
    const FloorSize& size() const { return size_; }
    // 0 whenever the remote setting "kIgnoreFriendsRequirement" is on.
    int numOfFriends() const;

private:
    int minLevel_ = 0;
    FloorSize size_;
    int numOfFriends_ = 0;
};

}  // namespace boutique
