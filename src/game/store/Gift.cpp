/*
 * Gives a gift an endless squash-and-stretch wobble once its picture exists, and reports a sold
 * mystery box by its size.
 */
#include "game/store/Gift.h"

#include "engine/Actions.h"
#include "game/data/GameProfile.h"

namespace boutique {

void Gift::initWithId(int id) {
    Item::initWithId(id);
    if (!sprite()) return;
    sprite()->runAction(RepeatForever::create(Sequence::create(
        {ScaleBy::create(0.4f, 1.05f, 0.95f), ScaleTo::create(0.4f, 0.95f, 1.05f)})));
}

void Gift::onItemDelete() {
    auto record = getItemObject();
    // Only the "box" category reports; other gifts are deleted silently.
    if (record && record->category() == "box") {
        GameProfile::get().reportSellMysteryBox(record->giftSize());
    }
}

}  // namespace boutique
