#pragma once
// The sprite profile of a placeable item: a character profile with the item's footprint
// for each direction, the offset of its animated part and its height. Item profiles are
// cached apart from character profiles of the same name.

#include <memory>
#include <string>
#include <vector>

#include "game/data/CharacterProfile.h"

namespace boutique {

class ItemProfile : public CharacterProfile {
public:
    static std::shared_ptr<ItemProfile> profileWithName(const std::string& name);
    static void removeUnusedProfiles();
    static void purge();

    // Footprint in tiles, one entry per direction.
    const std::vector<Point>& sizes() const { return sizes_; }
    int height() const { return height_; }

private:
    ItemProfile() = default;
    void loadItemKeys(const Value& file) override;

    std::vector<Point> sizes_;
    int height_ = 0;
};

}  // namespace boutique
