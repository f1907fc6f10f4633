/*
 * Keeps a changing room's picture in step with whether someone is inside it. take and untake set
 * isTaken_ and redraw the current direction, and both init paths set tag 113 after the Trier
 * setup.
 */
#include "game/store/ChangingRoom.h"

namespace boutique {

void ChangingRoom::initWithId(int id) {
    Trier::initWithId(id);
    setTag(kTag);
}

void ChangingRoom::initWithCoder(KeyedUnarchiver& coder) {
    Trier::initWithCoder(coder);
    setTag(kTag);
}

void ChangingRoom::take() {
    isTaken_ = true;
    setSprite(currentDir());
}

void ChangingRoom::untake() {
    isTaken_ = false;
    setSprite(currentDir());
}

void ChangingRoom::setSprite(int direction) {
    if (sprite()) showFrameForDirection(*sprite(), isTaken_ ? "full" : "standing", direction);
}

void ChangingRoom::describeForStore(StoreFloor::PlacedObject& placed) const {
    Trier::describeForStore(placed);
    placed.kind = StoreFloor::PlacedObject::Kind::ChangingRoom;
}

}  // namespace boutique
