#pragma once
// A floor tile or a wallpaper: where its picture lies in the tile or wallpaper atlas.

#include "game/data/ProfileObject.h"

namespace boutique {

struct AtlasFrame {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const AtlasFrame&) const = default;
};

class TileWallObject : public ProfileObject {
public:
    explicit TileWallObject(const Value& dict);

    // The file gives the frame in the large atlas; the game draws from one of half size.
    const AtlasFrame& frame() const { return frame_; }

private:
    AtlasFrame frame_;
};

}  // namespace boutique
