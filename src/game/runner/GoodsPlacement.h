#pragma once
// Whether the goods on the store's floor hang on, or stand on, the picture of what holds them,
// measured on the frame the game's renderer draws. A piece hangs from the top middle of its
// picture and stands on the bottom middle: that point is where it meets its holder. The
// holder's pictures are found as the pixels that change when they are hidden, with its goods
// and everything else on the screen hidden so that nothing stands in front of them; the meeting
// point lies on the holder
// when one of those pixels lies within a few pixels of it. `goods FILE` in a runner script
// writes the measures as JSON.

#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

struct GoodsPlacementMeasure {
    // The holder's kind and catalogue id.
    std::string holder;
    int holderId = 0;
    int goodsId = 0;
    // Where the piece meets its holder, in script points (origin top left).
    Point contact;
    bool hanging = false;
    bool onHolder = false;
};

class GoodsPlacement {
public:
    // How far (pixels at 1x) the meeting point may lie from the holder's picture.
    static constexpr int kReach = 3;

    // Every piece on the running scene whose meeting point is on the screen, holder by holder;
    // none without a renderer.
    static std::vector<GoodsPlacementMeasure> measureScreen();
    static std::string json(const std::vector<GoodsPlacementMeasure>& measures);
    // Writes the screen's measures; false (logged) when it cannot.
    static bool write(const std::string& path);
};

}  // namespace boutique
