/*
 * Reads a tile or wallpaper's frame from the dictionary's "frame" entry and halves x, y, width and
 * height, so a 200 by 100 frame becomes 100 by 50.
 */
#include "game/data/TileWallObject.h"

namespace boutique {

TileWallObject::TileWallObject(const Value& dict) : ProfileObject(dict) {
    const Value& frame = dict["frame"];
    frame_ = {static_cast<float>(frame.getDouble("x") * 0.5),
              static_cast<float>(frame.getDouble("y") * 0.5),
              static_cast<float>(frame.getDouble("width") * 0.5),
              static_cast<float>(frame.getDouble("height") * 0.5)};
}

}  // namespace boutique
