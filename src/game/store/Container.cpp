/*
 * Manages the stock batch a container shows. setNewContainedItem links the batch back to the
 * container, sets its threshold, then aligns it and lifts it above the picture. removeItem unlinks
 * the batch, refreshes the label and calls changeState. Saving writes the batch under "merch".
 * Restoring links it again with its saved threshold, or records an unknown id and leaves the
 * container empty. takes decides which batches may go on.
 */
#include "game/store/Container.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemProfile.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique {

void Container::encodeWithCoder(KeyedArchiver& coder) const {
    Item::encodeWithCoder(coder);
    coder.encodeObject(containedItem_, "merch");
}

void Container::initWithCoder(KeyedUnarchiver& coder) {
    Item::initWithCoder(coder);
    if (!decodedWhole(coder)) return;
    auto batch = coder.decodeObjectOfClass<Merchandise>("merch");
    if (coder.failed() || !batch) return;
    // The container stays empty and only keeps the id, so its floor can name what it left out.
    if (batch->unknownSavedId()) {
        unknownMerchandise_ = batch->unknownSavedId();
        return;
    }
    // A restored batch keeps the threshold it was saved with, not the one worked out anew.
    int threshold = batch->threshold();
    setNewContainedItem(batch);
    batch->setCont(std::static_pointer_cast<Container>(shared_from_this()));
    batch->setThreshold(threshold);
    alignContainedItem();
}

Size Container::floorTileSize() const {
    if (Level* level = getLevel()) return level->tileSize();
    // With no floor, 64x32 is used on Retina screens and 128x64 otherwise.
    return ScreenProfile::isRetina() ? Size(64, 32) : Size(128, 64);
}

bool Container::takes(const Merchandise& batch) const {
    auto record = batch.merchandiseObject();
    if (!record || record->type() != type()) return false;
    // A perfume stand that holds perfume A still takes perfume B, as long as B's record is of type
    // 2.
    return !containedItem_ || containedItem_->objectId() == batch.objectId() ||
           type() == kPerfumeStandType;
}

void Container::setNewContainedItem(const std::shared_ptr<Merchandise>& batch) {
    // The old batch is unlinked first, so changeState also fires when one batch replaces another.
    removeItem();
    if (!batch) return;
    containedItem_ = batch;
    batch->setCont(std::static_pointer_cast<Container>(shared_from_this()));
    int area = tile_width_X() * tile_height_Y();
    // A 2x2 container with 40 pieces gets 40 / 16 = 2; with 10 pieces the 0 is raised to 1. An
    // area of 0 leaves the threshold as it was.
    if (area > 0) batch->setThreshold(std::max(1, batch->available() / (4 * area)));
    alignContainedItem();
    float height = 0;
    if (const auto& p = profile()) height = float(p->height());
    float F = ScreenProfile::getRetinaScaleFactor();
    // A rack lifts the batch by 75 and other containers by 26, divided by the Retina factor: a
    // height of 100 on a rack with F = 2 gives 87.5.
    float lift = type() == kRackType ? 75.0f : 26.0f;
    batch->setPosition(0, (height + lift) / F);
    addChild(batch, 1);
    refreshLabel();
}

void Container::removeItem() {
    if (!containedItem_) return;
    // The batch is moved out first, so containedItem_ is already empty when refreshLabel and
    // changeState run.
    auto batch = std::move(containedItem_);
    containedItem_.reset();
    batch->setCont(nullptr);
    batch->removeFromParent(true);
    refreshLabel();
    changeState();
}

void Container::alignContainedItem() {
    if (!containedItem_) return;
    auto record = containedItem_->merchandiseObject();
    // Batches on perfume stands are left where they are.
    if (record && record->type() == kPerfumeStandType) return;
    Size tile = floorTileSize();
    // The container is passed as twice its tile counts with half a tile's size: a 2x1 container
    // passes 4 by 2.
    containedItem_->alignWithContSizeTileSizeAndDirection(
        2.0f * float(tile_width_X()), 2.0f * float(tile_height_Y()),
        Size(tile.width / 2, tile.height / 2), currentDir());
}

void Container::setDirection(int direction) {
    Item::setDirection(direction);
    alignContainedItem();
}

void Container::showArrow() {
    float R = ScreenProfile::getReducingScaleFactor();
    // The arrow is made once and reused; when the file fails to load, no arrow is shown.
    if (!arrowSprite_) {
        arrowSprite_ = Sprite::createWithFile("arrow.png");
        if (!arrowSprite_) return;
        arrowSprite_->setScale(Level::loosePictureScale());
        arrowSprite_->setPosition(0, 190 * R);
        addChild(arrowSprite_);
    }
    arrowSprite_->setVisible(true);
    // Earlier bobbing is stopped so repeated calls do not stack. The arrow then moves between 200
    // R and 180 R, 0.5 s each way.
    arrowSprite_->stopAllActions();
    arrowSprite_->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(0.5f, Point(0, 200 * R)), MoveTo::create(0.5f, Point(0, 180 * R))})));
}

void Container::hideArrow() {
    if (!arrowSprite_) return;
    arrowSprite_->stopAllActions();
    arrowSprite_->setVisible(false);
}

void Container::describeForStore(StoreFloor::PlacedObject& placed) const {
    Item::describeForStore(placed);
    placed.kind = StoreFloor::PlacedObject::Kind::Container;
    // The batch id is filled in only when a batch is held.
    if (containedItem_) placed.containedItem = containedItem_->objectId();
}

}  // namespace boutique
