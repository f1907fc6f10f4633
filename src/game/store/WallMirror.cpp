/*
 * Initialises a mirror as a wall item and then sets its tag, for new and archived mirrors alike,
 * and describes itself to the store floor as a mirror.
 */
#include "game/store/WallMirror.h"

namespace boutique {

void WallMirror::initWithId(int id) {
    WallItem::initWithId(id);
    setTag(kTag);
}

void WallMirror::initWithCoder(KeyedUnarchiver& coder) {
    WallItem::initWithCoder(coder);
    setTag(kTag);
}

Point WallMirror::getForwardPosition() {
    auto points = getAccessPoints();
    // A missing access list and an empty one both give a default Point.
    return points && !points->empty() ? points->front() : Point();
}

void WallMirror::describeForStore(StoreFloor::PlacedObject& placed) const {
    WallItem::describeForStore(placed);
    placed.kind = StoreFloor::PlacedObject::Kind::WallMirror;
}

}  // namespace boutique
